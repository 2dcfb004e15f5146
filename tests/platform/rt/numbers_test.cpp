/*
 * Exercises the runtime's text-to-number parsers, rounding rules and checked integer conversions
 * and arithmetic. Out-of-range results raise error 6 and malformed text raises error 13, both read
 * back through error_of. Case tables pair each input with its expected value, or with std::nullopt
 * where parse_digits refuses the text.
 */
#include <gtest/gtest.h>
#include "tests/platform/rt/error_of.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/rt/rt.hpp"

namespace {

using rt::test::error_of;

// The formats' counts and codes: digits and nothing else, within a bound.
TEST(Numbers, ParseDigitsTakesDigitsOnlyUpToItsBound) {
    // With the bound at the largest uint64_t, only the characters themselves and 64-bit overflow
    // can reject a case.
    constexpr auto kAny = UINT64_MAX;
    const struct Case {
        const char* text;
        std::uint64_t max;
        int base;
        // parse_digits refuses a sign, a blank, a dot, an exponent and any non-digit, as well as
        // any value above max. Leading zeros are allowed in any number, so 23 characters still
        // give 255. "18446744073709551616" is one past UINT64_MAX and must be refused rather than
        // wrapped. Base 16 takes either letter case but no 0x prefix.
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"0", kAny, 10, 0},
        {"0072", kAny, 10, 72},
        {"255", 255, 10, 255},
        {"256", 255, 10, std::nullopt},
        {"", kAny, 10, std::nullopt},
        {"+1", kAny, 10, std::nullopt},
        {"-1", kAny, 10, std::nullopt},
        {"-0", kAny, 10, std::nullopt},
        {" 1", kAny, 10, std::nullopt},
        {"1 ", kAny, 10, std::nullopt},
        {"1.0", kAny, 10, std::nullopt},
        {"1e3", kAny, 10, std::nullopt},
        {"9999999999999999999", kAny, 10, 9999999999999999999u},
        {"9999999999999999999", 255, 10, std::nullopt},
        {"00000000000000000000255", 255, 10, 255},
        {"0000000000000000000x", kAny, 10, std::nullopt},
        {"/", kAny, 10, std::nullopt},
        {":", kAny, 10, std::nullopt},
        {"\xB9", kAny, 10, std::nullopt},
        {"18446744073709551615", kAny, 10, UINT64_MAX},
        {"18446744073709551616", kAny, 10, std::nullopt},
        {"99999999999999999999999999", kAny, 10, std::nullopt},
        {"1F", kAny, 16, 31},
        {"ff", kAny, 16, 255},
        {"0x1F", kAny, 16, std::nullopt},
        {"1g", kAny, 16, std::nullopt},
        {"1F", kAny, 10, std::nullopt},
    };
    // The streamed text names the failing input in quotes, so leading or trailing blanks show.
    for (const Case& c : cases) EXPECT_EQ(rt::parse_digits(c.text, c.max, c.base), c.value) << '"' << c.text << '"';
}

TEST(Numbers, RoundHalfEven) {
    struct Case {
        double in, out;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 0.5 and -0.5 both give 0.
    // Anything off the half rounds normally, so 2.5000001 gives 3. 4503599627370495.5 is exact
    // just below 2^52 and goes to the even 4503599627370496.
    const std::vector<Case> cases = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {187.5, 188},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {7, 7},
        {2.5000001, 3},
        {1e16 + 2, 1e16 + 2},
        {4503599627370495.5, 4503599627370496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(rt::round_half_even(c.in), c.out);
    }
    // NaN is returned as NaN rather than raising an error.
    EXPECT_TRUE(std::isnan(rt::round_half_even(std::nan(""))));
}

TEST(Numbers, IntFixAndCheckedConversions) {
    // Halving life points with Int(lp / 2 + 0.5): -5 gives -2, -6 gives -3 (floor, not truncation).
    EXPECT_EQ(rt::int_floor(-5 / 2.0 + 0.5), -2);
    // int_floor rounds down, so -6 / 2.0 + 0.5 = -2.5 gives -3 where truncation would give -2. fix
    // truncates toward zero instead, so -2.9 gives -2.
    EXPECT_EQ(rt::int_floor(-6 / 2.0 + 0.5), -3);
    EXPECT_EQ(rt::int_floor(-2.5), -3);
    EXPECT_EQ(rt::int_floor(2.9), 2);
    EXPECT_EQ(rt::fix(-2.9), -2);
    EXPECT_EQ(rt::fix(2.9), 2);

    // cint16 and clng round half to even before the range check. -32768.5 rounds to -32768, which
    // fits, while 32767.5 rounds to 32768 and raises.
    EXPECT_EQ(rt::cint16(2.5), 2);
    EXPECT_EQ(rt::cint16(32767.4), 32767);
    EXPECT_EQ(rt::cint16(-32768.5), -32768);  // rounds to even, inside the range
    EXPECT_EQ(rt::clng(-2147483648.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(rt::clng(1e9 + 0.5), 1000000000);

    // Values that round outside the 16-bit range, NaN and infinity all raise error 6.
    for (double bad : {32767.5, 32768.0, -32769.0, 1e300, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(error_of([&] { rt::cint16(bad); }), 6);
    }
    for (double bad : {2147483647.5, 2147483648.0, -2147483649.0, std::nan(""), -HUGE_VAL}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(error_of([&] { rt::clng(bad); }), 6);
    }
}

TEST(Numbers, IsNumberAndToLong) {
    struct Case {
        std::string text;
        bool number;
        std::int32_t value;  // when number
        int error;           // of to_long otherwise
    };
    // Each case gives whether is_number accepts the text, the to_long result when it does, and the
    // error to_long raises otherwise. Outer spaces and one sign are allowed, but tabs, exponents,
    // separators and a space after the sign give 13. Well-formed text whose value exceeds 32 bits
    // is not a number to is_number, and to_long raises 6 for it. -2147483648.5 rounds to the even
    // -2147483648 and fits.
    const std::vector<Case> cases = {
        {"12", true, 12, 0},
        {" 12 ", true, 12, 0},
        {"-12", true, -12, 0},
        {"+7", true, 7, 0},
        {"007", true, 7, 0},
        {"1.5", true, 2, 0},
        {"2.5", true, 2, 0},
        {"3.5", true, 4, 0},
        {"-2.5", true, -2, 0},
        {"2.50001", true, 3, 0},
        {"2.4999999999999999999", true, 2, 0},  // exact, not through a double
        {".5", true, 0, 0},
        {"5.", true, 5, 0},
        {"2147483647", true, 2147483647, 0},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min(), 0},
        {"-2147483648.5", true, std::numeric_limits<std::int32_t>::min(), 0},
        {"00000000000000000000000000000001", true, 1, 0},
        {"2147483648", false, 0, 6},
        {"2147483647.5", false, 0, 6},
        {"99999999999", false, 0, 6},
        {"99999999999999999999999999999999", false, 0, 6},
        {"18446744073709551621", false, 0, 6},  // 2^64 + 5 must not wrap round to 5
        {"", false, 0, 13},
        {"   ", false, 0, 13},
        {"-", false, 0, 13},
        {".", false, 0, 13},
        {"12a", false, 0, 13},
        {"1e3", false, 0, 13},
        {"1,000", false, 0, 13},
        {"&H10", false, 0, 13},
        {"1.2.3", false, 0, 13},
        {"- 5", false, 0, 13},
        {"\t5", false, 0, 13},
        {"?", false, 0, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(rt::is_number(c.text), c.number);
        if (c.number)
            EXPECT_EQ(rt::to_long(c.text), c.value);
        else
            EXPECT_EQ(error_of([&] { rt::to_long(c.text); }), c.error);
    }
}

// The same rules apply with the 16-bit range: 4.5 rounds to the even 4, and 32767.5 rounds to
// 32768, which overflows.
TEST(Numbers, ToInt16UsesTheSixteenBitRange) {
    EXPECT_EQ(rt::to_int16(" 32767 "), 32767);
    EXPECT_EQ(rt::to_int16("-32768"), -32768);
    EXPECT_EQ(rt::to_int16("4.5"), 4);
    EXPECT_EQ(error_of([] { rt::to_int16("32768"); }), 6);
    EXPECT_EQ(error_of([] { rt::to_int16("32767.5"); }), 6);
    EXPECT_EQ(error_of([] { rt::to_int16("x"); }), 13);
}

TEST(Numbers, ToDoubleAndVal) {
    // Outer spaces, a sign and a bare leading dot are accepted. A value too small to represent
    // becomes 0, a 401-digit integer overflows with error 6, and empty or non-numeric text raises
    // 13.
    EXPECT_EQ(rt::to_double(" 2.5 "), 2.5);
    EXPECT_EQ(rt::to_double("-.25"), -0.25);
    EXPECT_EQ(rt::to_double("+3"), 3);
    EXPECT_EQ(rt::to_double("99999999999"), 99999999999.0);
    EXPECT_EQ(rt::to_double("0." + std::string(400, '0') + "1"), 0);
    EXPECT_EQ(error_of([] { rt::to_double("abc"); }), 13);
    EXPECT_EQ(error_of([] { rt::to_double(""); }), 13);
    EXPECT_EQ(error_of([] { rt::to_double("1" + std::string(400, '0')); }), 6);

    struct Case {
        std::string text;
        double value;
    };
    // val reads the numeric prefix after leading blanks, tabs included, and ignores what follows.
    // With no digits it gives 0, and it takes no exponent, so "1e3" gives 1.
    const std::vector<Case> cases = {
        {"3 Stone Golem", 3}, {"  12abc", 12}, {"\t-4.5x", -4.5}, {"abc", 0}, {"", 0}, {"-", 0},
        {".5 ", 0.5},         {"2|name", 2},   {"+8", 8},         {"1e3", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rt::val(c.text), c.value);
    }
}

TEST(Numbers, CheckedArithmeticRaisesOverflowAndKeepsTheValue) {
    // Results that fit are returned exactly, the minimum value included. Those that do not raise
    // error 6: 256 * 128 and -32768 * -1 are both 32768.
    EXPECT_EQ(rt::add16(32766, 1), 32767);
    EXPECT_EQ(rt::sub16(-32767, 1), -32768);
    EXPECT_EQ(rt::mul16(-128, 256), -32768);
    EXPECT_EQ(error_of([] { rt::add16(32767, 1); }), 6);
    EXPECT_EQ(error_of([] { rt::sub16(-32768, 1); }), 6);
    EXPECT_EQ(error_of([] { rt::mul16(256, 128); }), 6);
    EXPECT_EQ(error_of([] { rt::mul16(-32768, -1); }), 6);

    std::int16_t counter = 32766;
    rt::inc16(counter);
    EXPECT_EQ(counter, 32767);
    // The failed increment leaves counter at 32767 instead of wrapping it.
    EXPECT_EQ(error_of([&] { rt::inc16(counter); }), 6);
    EXPECT_EQ(counter, 32767);

    EXPECT_EQ(rt::add32(2147483646, 1), 2147483647);
    EXPECT_EQ(rt::mul32(8000, 2), 16000);
    EXPECT_EQ(error_of([] { rt::add32(2147483647, 1); }), 6);
    EXPECT_EQ(error_of([] { rt::sub32(std::numeric_limits<std::int32_t>::min(), 1); }), 6);
    // 1 << 30 is 1073741824, and doubled it is 2^31, one past the 32-bit maximum.
    EXPECT_EQ(error_of([] { rt::mul32(1 << 30, 2); }), 6);
}

}  // namespace
