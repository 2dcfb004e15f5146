/*
 * Checks the runtime's string functions, which count positions from 1, treat every byte including
 * NUL as one character, and raise error 5 for an out-of-range argument. Covers substrings, forward
 * and reverse search, single-pass replacement, split and join, trimming, case folding and
 * character codes.
 */
#include <gtest/gtest.h>
#include "tests/platform/rt/error_of.hpp"

#include <string>
#include <vector>

#include "platform/rt/rt.hpp"

namespace {

using namespace std::string_literals;

using rt::test::error_of;

TEST(Text, MidLeftRightClampAndRaise) {
    EXPECT_EQ(rt::mid("abcdef", 3), "cdef");
    EXPECT_EQ(rt::mid("abcdef", 2, 3), "bcd");
    // A length that runs past the end is cut there, and a start past the end gives an empty string
    // rather than an error.
    EXPECT_EQ(rt::mid("abcdef", 5, 10), "ef");
    EXPECT_EQ(rt::mid("abcdef", 6, 1), "f");
    EXPECT_EQ(rt::mid("abcdef", 7), "");
    EXPECT_EQ(rt::mid("abcdef", 100, 2), "");
    EXPECT_EQ(rt::mid("abcdef", 3, 0), "");
    EXPECT_EQ(rt::left("abc", 5), "abc");
    EXPECT_EQ(rt::left("abc", 0), "");
    EXPECT_EQ(rt::right("abc", 2), "bc");
    EXPECT_EQ(rt::right("abc", 9), "abc");

    // A start below 1 or a negative length raises error 5, even on an empty string.
    EXPECT_EQ(error_of([] { rt::mid("abc", 0); }), 5);
    EXPECT_EQ(error_of([] { rt::mid("abc", -1, 2); }), 5);
    EXPECT_EQ(error_of([] { rt::mid("", 0, 1); }), 5);
    EXPECT_EQ(error_of([] { rt::mid("abc", 2, -1); }), 5);
    EXPECT_EQ(error_of([] { rt::left("abc", -1); }), 5);
    EXPECT_EQ(error_of([] { rt::right("abc", -1); }), 5);
}

TEST(Text, BytesAreCharactersIncludingNul) {
    // The s suffix keeps the embedded NUL, so the string holds four bytes; a plain literal would
    // stop at the NUL.
    const std::string s = "a\0b\xE9"s;
    EXPECT_EQ(rt::len(s), 4);
    EXPECT_EQ(rt::mid(s, 2, 1), "\0"s);
    EXPECT_EQ(rt::instr(s, "b"), 3);
    // asc reads the byte as unsigned, so the high byte gives 0xE9 rather than a negative value.
    EXPECT_EQ(rt::asc(rt::mid(s, 4)), 0xE9);
}

TEST(Text, InstrCases) {
    struct Case {
        int start;
        std::string s, find;
        int expected;
    };
    // instr returns the 1-based position of the first match at or after start, or 0. Matching is
    // byte-exact, and a start past the end gives 0 rather than raising.
    const std::vector<Case> cases = {
        {1, "stone golem", "golem", 7},
        {1, "stone golem", "Golem", 0},  // exact case
        {7, "stone golem", "golem", 7},
        {8, "stone golem", "golem", 0},
        {2, "abab", "ab", 3},
        {5, "abab", "ab", 0},
        {99, "abab", "b", 0},
        // An empty search text is found at the start inside a non-empty text...
        {1, "abc", "", 1},
        {3, "abc", "", 3},
        // ...and just past its end, so a pattern ending in an empty piece still matches.
        {4, "abc", "", 4},
        {5, "abc", "", 0},
        {1, "", "", 0},
        {1, "", "a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s + " / " + c.find + " from " + std::to_string(c.start));
        EXPECT_EQ(rt::instr(c.start, c.s, c.find), c.expected);
    }
    EXPECT_EQ(rt::instr("a<b>c", ">"), 4);
    EXPECT_EQ(error_of([] { rt::instr(0, "abc", "a"); }), 5);
}

TEST(Text, InstrRevFindsLastOccurrenceWithinStart) {
    // instr_rev returns where the last match begins. Its third argument is the last position a
    // match may end at, so with 5 the second "abc" (4 to 6) is excluded and 1 is returned. An
    // empty search text gives the length, and a start past the end gives 0.
    EXPECT_EQ(rt::instr_rev("a\r\nb\r\nc", "\r\n"), 5);
    EXPECT_EQ(rt::instr_rev("x (800 LP) y (1200 LP)", " LP)"), 19);
    EXPECT_EQ(rt::instr_rev("abcabc", "abc", 5), 1);  // the second "abc" ends past 5
    EXPECT_EQ(rt::instr_rev("abcabc", "abc", 6), 4);
    EXPECT_EQ(rt::instr_rev("abc", "z"), 0);
    EXPECT_EQ(rt::instr_rev("ab", "abc"), 0);
    EXPECT_EQ(rt::instr_rev("abcabc", "abca", 3), 0);  // longer than the searched part
    EXPECT_EQ(rt::instr_rev("", "a"), 0);
    EXPECT_EQ(rt::instr_rev("abc", ""), 3);
    EXPECT_EQ(rt::instr_rev("abc", "a", 9), 0);
    EXPECT_EQ(error_of([] { rt::instr_rev("abc", "a", 0); }), 5);
    EXPECT_EQ(error_of([] { rt::instr_rev("abc", "a", -2); }), 5);
}

TEST(Text, ReplaceIsOnePassNonOverlapping) {
    struct Case {
        std::string s, find, repl, expected;
    };
    // The scan runs left to right once and resumes after each replacement, so "aaa" with "aa"
    // replaced by "b" gives "ba". "&amp;amp;" yields "&amp;" because there is no second pass. An
    // empty search text leaves the string unchanged.
    const std::vector<Case> cases = {
        {"&amp;amp;", "&amp;", "&", "&amp;"},
        {"a &amp; b &amp; c", "&amp;", "&", "a & b & c"},
        {"\r\n\r\n\r\n", "\r\n\r\n", "\r\n", "\r\n\r\n"},
        {"aaa", "aa", "b", "ba"},
        {"aaa", "a", "aa", "aaaaaa"},  // replacement text is not searched again
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
        {"abc", "b", "", "ac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(rt::replace_all(c.s, c.find, c.repl), c.expected);
    }
}

TEST(Text, SplitAndJoin) {
    // An empty string splits into an allocated array with ubound -1, so reading element 0 raises
    // error 9.
    const auto none = rt::split("", "|");
    EXPECT_TRUE(none.allocated());
    EXPECT_EQ(none.ubound(), -1);
    EXPECT_EQ(error_of([&] { (void)none.at(0); }), 9);

    const auto one = rt::split("abc", "|");
    ASSERT_EQ(one.ubound(), 0);
    EXPECT_EQ(one[0], "abc");

    // Empty pieces between and after delimiters are kept, so joining with the same delimiter
    // rebuilds the original exactly.
    const auto parts = rt::split("a||b|", "|");
    EXPECT_EQ(parts.to_vector(), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(rt::join(parts, "|"), "a||b|");

    EXPECT_EQ(rt::split("1~^~2~^~3", "~^~").to_vector(), (std::vector<std::string>{"1", "2", "3"}));
    // Delimiters match case-sensitively, and an empty delimiter leaves the whole string as one
    // piece.
    EXPECT_EQ(rt::split("aXbxc", "x").to_vector(), (std::vector<std::string>{"aXb", "c"}));
    EXPECT_EQ(rt::split("a|b", "").to_vector(), (std::vector<std::string>{"a|b"}));
    EXPECT_EQ(rt::join(std::vector<std::string>{}, ","), "");
    EXPECT_EQ(rt::join(std::vector<std::string>{"x", "y"}, ", "), "x, y");
}

TEST(Text, TrimRemovesBlanksOnly) {
    // Only spaces are trimmed; tabs, carriage returns and newlines stay, so " \t a \n " loses just
    // its outer spaces.
    EXPECT_EQ(rt::trim("  a b  "), "a b");
    EXPECT_EQ(rt::ltrim("  a  "), "a  ");
    EXPECT_EQ(rt::rtrim("  a  "), "  a");
    EXPECT_EQ(rt::trim("   "), "");
    EXPECT_EQ(rt::trim(""), "");
    EXPECT_EQ(rt::trim("\ta\r\n"), "\ta\r\n");
    EXPECT_EQ(rt::trim(" \t a \n "), "\t a \n");
}

TEST(Text, CaseFoldsAsciiAndCp1252Letters) {
    EXPECT_EQ(rt::ucase("Stone golem 12!"), "STONE GOLEM 12!");
    EXPECT_EQ(rt::lcase("STONE Golem"), "stone golem");
    // é/É, š/Š, œ/Œ, ž/Ž, ÿ/Ÿ fold; × ÷ ß µ stay as they are.
    EXPECT_EQ(rt::ucase("\xE9\x9A\x9C\x9E\xFF"), "\xC9\x8A\x8C\x8E\x9F");
    EXPECT_EQ(rt::lcase("\xC9\x8A\x8C\x8E\x9F"), "\xE9\x9A\x9C\x9E\xFF");
    EXPECT_EQ(rt::ucase("\xF7\xDF\xB5"), "\xF7\xDF\xB5");
    EXPECT_EQ(rt::lcase("\xD7"), "\xD7");

    EXPECT_TRUE(rt::equals_ci("Game", "gAME"));
    EXPECT_TRUE(rt::equals_ci("\xC9t\xE9", "\xE9T\xC9"));
    EXPECT_FALSE(rt::equals_ci("game", "games"));
    // Folding by flipping bit 0x20 would turn '[' into '{', so these must compare unequal.
    EXPECT_FALSE(rt::equals_ci("[", "{"));  // not folded by a bare bit flip

    EXPECT_TRUE(rt::contains_ci("Synchro/Effect", "synchro"));
    EXPECT_FALSE(rt::contains_ci("Fusion", "synchro"));
    EXPECT_TRUE(rt::contains_ci("abc", ""));
    // An empty needle is found in a non-empty string but not in an empty one, in line with instr
    // from position 1.
    EXPECT_FALSE(rt::contains_ci("", ""));
}

TEST(Text, ChrAscSpaceStringOf) {
    EXPECT_EQ(rt::chr(0), "\0"s);
    EXPECT_EQ(rt::chr(255), "\xFF");
    EXPECT_EQ(rt::asc("\xFF"), 255);  // unsigned
    EXPECT_EQ(rt::asc("AB"), 65);
    EXPECT_EQ(rt::space(3), "   ");
    EXPECT_EQ(rt::space(0), "");
    EXPECT_EQ(rt::string_of(4, '-'), "----");
    // chr takes only 0 to 255, asc needs at least one byte, and space rejects a negative count;
    // each raises error 5 otherwise.
    EXPECT_EQ(error_of([] { rt::chr(256); }), 5);
    EXPECT_EQ(error_of([] { rt::chr(-1); }), 5);
    EXPECT_EQ(error_of([] { rt::asc(""); }), 5);
    EXPECT_EQ(error_of([] { rt::space(-1); }), 5);
}

}  // namespace
