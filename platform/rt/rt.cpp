/*
 * Implements the runtime functions the programs call, raising numbered RuntimeErrors through three
 * small helpers. Text functions work on byte strings and turn 1-based positions into string_view
 * offsets. One Decimal parser serves is_number, to_long, to_int16 and to_double. Integers are
 * rounded half to even on the digit text itself, and cint16 and clng round half to even on
 * doubles. Checked arithmetic widens both operands to long long and narrows the result through one
 * range check. Skipped steps are counted in one function-local record shared by the whole process.
 */
#include "platform/rt/rt.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rt {

namespace {

// Each helper throws, so nothing after a call to one of them runs.
[[noreturn]] void invalid_call() { throw RuntimeError(ErrInvalidCall); }
[[noreturn]] void overflow() { throw RuntimeError(ErrOverflow); }
[[noreturn]] void type_mismatch() { throw RuntimeError(ErrTypeMismatch); }

// The programs pass positions and lengths as int, so sizes are compared as int.
int size_of(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

// ---- Text ----

int len(std::string_view s) { return size_of(s); }

// Position start is offset start - 1. Example: mid("abc", 3) gives "c", and mid("abc", 4) gives
// "".
std::string mid(std::string_view s, int start) {
    if (start < 1) invalid_call();
    if (start > size_of(s)) return {};
    return std::string(s.substr(static_cast<std::size_t>(start - 1)));
}

// substr clamps the length to what remains, so mid("abc", 2, 10) gives "bc".
std::string mid(std::string_view s, int start, int length) {
    if (start < 1 || length < 0) invalid_call();
    if (start > size_of(s)) return {};
    return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

// substr clamps here too, so a length past the end gives the whole text.
std::string left(std::string_view s, int length) {
    if (length < 0) invalid_call();
    return std::string(s.substr(0, static_cast<std::size_t>(length)));
}

// The early return keeps the offset from going below zero. Example: right("abc", 2) takes offset 3
// - 2 = 1 and gives "bc".
std::string right(std::string_view s, int length) {
    if (length < 0) invalid_call();
    if (length >= size_of(s)) return std::string(s);
    return std::string(s.substr(s.size() - static_cast<std::size_t>(length)));
}

int instr(std::string_view s, std::string_view find) { return instr(1, s, find); }

// The order of the checks matters. The empty-text case comes first, so instr(1, "", "") is 0. The
// empty-find case comes before the start-past-end check, because an empty find may sit at len + 1.
// Example: instr(3, "abcabc", "bc") searches from offset 2, finds offset 4, and returns 5.
int instr(int start, std::string_view s, std::string_view find) {
    if (start < 1) invalid_call();
    if (s.empty()) return 0;
    if (find.empty()) return start <= size_of(s) + 1 ? start : 0;
    if (start > size_of(s)) return 0;
    const auto p = s.find(find, static_cast<std::size_t>(start - 1));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Example: instr_rev("abcabc", "bc", 4) searches back from offset 4 - 2 = 2 and finds offset 1, so
// it returns 2. The match at offset 4 ends past position 4 and is not considered.
int instr_rev(std::string_view s, std::string_view find, int start) {
    if (start == 0 || start < -1) invalid_call();
    if (s.empty()) return 0;
    if (start == -1) start = size_of(s);
    if (start > size_of(s)) return 0;
    if (find.empty()) return start;
    // Without this check, the subtraction in the rfind call would wrap around as size_t.
    if (find.size() > static_cast<std::size_t>(start)) return 0;
    // The match must end within the first `start` characters.
    const auto p = s.rfind(find, static_cast<std::size_t>(start) - find.size());
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// The search resumes in the source just past each match, never in the output, so inserted text is
// not searched again. Example: replace_all("aa", "a", "aa") gives "aaaa".
std::string replace_all(std::string_view s, std::string_view find, std::string_view repl) {
    if (find.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        const auto p = s.find(find, from);
        if (p == std::string_view::npos) break;
        out.append(s.substr(from, p - from));
        out.append(repl);
        from = p + find.size();
    }
    out.append(s.substr(from));
    return out;
}

// A separator at either end yields an empty element, because the piece after the last separator is
// always appended. Example: split("a,", ",") gives "a" and "".
Array<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> parts;
    if (!s.empty()) {
        if (sep.empty()) {
            parts.emplace_back(s);
        } else {
            std::size_t from = 0;
            for (;;) {
                const auto p = s.find(sep, from);
                if (p == std::string_view::npos) break;
                parts.emplace_back(s.substr(from, p - from));
                from = p + sep.size();
            }
            parts.emplace_back(s.substr(from));
        }
    }
    return Array<std::string>::from(std::move(parts));
}

namespace {
// The first flag puts sep only between elements, so an empty range gives "" and one element gives
// just that element.
template <class Range>
std::string join_range(const Range& parts, std::string_view sep) {
    std::string out;
    bool first = true;
    for (const auto& p : parts) {
        if (!first) out.append(sep);
        out.append(p);
        first = false;
    }
    return out;
}
}  // namespace

std::string join(const Array<std::string>& parts, std::string_view sep) { return join_range(parts, sep); }
std::string join(const std::vector<std::string>& parts, std::string_view sep) { return join_range(parts, sep); }

// npos means the text is empty or all blanks, and both give "".
std::string ltrim(std::string_view s) {
    const auto p = s.find_first_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}

std::string rtrim(std::string_view s) {
    const auto p = s.find_last_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p + 1));
}

// Once b is found, e also exists and is at least b, so the length e - b + 1 is positive.
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

namespace {

// Capitals are shifted by fixed offsets: by 0x20 for ASCII and for 0xC0..0xDE, and by 0x10 for the
// three listed letters. Each change is exactly the inverse of one in upper_byte.
unsigned char lower_byte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);  // Š Œ Ž
    if (c == 0x9F) return 0xFF;                                                            // Ÿ
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);  // not ×
    return c;
}

unsigned char upper_byte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
    if (c == 0xFF) return 0x9F;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);  // not ÷
    return c;
}

// Copies the text and maps it byte for byte in place, so the length never changes.
template <class Map>
std::string map_bytes(std::string_view s, Map map) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(map(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string lcase(std::string_view s) { return map_bytes(s, lower_byte); }
std::string ucase(std::string_view s) { return map_bytes(s, upper_byte); }

// Both sides go through lower_byte, so texts that differ only in the case pairs above compare
// equal. Because the mapping is byte for byte, texts of different lengths can return false at
// once.
bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_byte(static_cast<unsigned char>(a[i])) != lower_byte(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Makes two lowered copies on each call.
bool contains_ci(std::string_view s, std::string_view find) { return instr(lcase(s), lcase(find)) > 0; }

// The cast through unsigned char turns codes 128..255 into the byte of that value whether char is
// signed or not.
std::string chr(int code) {
    if (code < 0 || code > 255) invalid_call();
    return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

// Reading through unsigned char keeps the result in 0..255.
int asc(std::string_view s) {
    if (s.empty()) invalid_call();
    return static_cast<unsigned char>(s[0]);
}

std::string space(int n) { return string_of(n, ' '); }

std::string string_of(int n, char ch) {
    if (n < 0) invalid_call();
    return std::string(static_cast<std::size_t>(n), ch);
}

// ---- Numbers ----

bool detail::parse_digits_any(std::string_view s, std::uint64_t max, int base, std::uint64_t& value) {
    // from_chars reports a value beyond 2^64 - 1 as an error, and the result is then rejected. An
    // empty text is refused outright. Example: "FF" in base 16 gives 255.
    value = 0;
    // For an unsigned type from_chars takes no sign; it takes no blank or prefix either.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && value <= max;
}

namespace {

// A plain decimal text: [blanks][sign]digits[.digits][blanks], at least one digit.
struct Decimal {
    bool negative = false;
    std::string_view int_digits;
    std::string_view frac_digits;
};

// Only ' ' counts as a blank. Example: " -12.50 " gives negative, "12" and "50". "5." and ".5" are
// accepted, while "." and "-" are rejected because they have no digit.
std::optional<Decimal> parse_decimal(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    Decimal d;
    std::size_t i = 0;
    // s is not empty here, since a non-blank character was found.
    if (s[i] == '+' || s[i] == '-') d.negative = s[i++] == '-';
    const auto digits_from = [&](std::size_t from) {
        std::size_t j = from;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        return j;
    };
    std::size_t e = digits_from(i);
    d.int_digits = s.substr(i, e - i);
    i = e;
    if (i < s.size() && s[i] == '.') {
        e = digits_from(++i);
        d.frac_digits = s.substr(i, e - i);
        i = e;
    }
    if (i != s.size() || (d.int_digits.empty() && d.frac_digits.empty())) return std::nullopt;
    return d;
}

// The value rounded half to even, or nullopt when it leaves [lo, hi].
std::optional<long long> round_decimal(const Decimal& d, long long lo, long long hi) {
    // Magnitudes past this cannot fit any range we check; stop counting there.
    constexpr unsigned long long cap = 1ULL << 40;
    // mag * 10 stays far below 2^64 while mag <= cap, so the loop cannot overflow before it
    // returns.
    unsigned long long mag = 0;
    for (char c : d.int_digits) {
        mag = mag * 10 + static_cast<unsigned>(c - '0');
        if (mag > cap) return std::nullopt;
    }
    if (!d.frac_digits.empty()) {
        const int first = d.frac_digits[0] - '0';
        const bool rest = d.frac_digits.find_first_not_of('0', 1) != std::string_view::npos;
        // Only the first fraction digit and whether any later digit is non-zero decide the
        // rounding. Example: "2.5" gives 2, "3.5" gives 4 and "2.51" gives 3. The sign is applied
        // afterwards, so "-2.5" gives -2.
        if (first > 5 || (first == 5 && (rest || mag % 2 == 1))) ++mag;
    }
    // mag is at most cap + 1, so it fits in long long.
    const long long v = d.negative ? -static_cast<long long>(mag) : static_cast<long long>(mag);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

template <class Int>
Int to_int(std::string_view s) {
    // Rounding happens before the range check: "32767.4" gives 32767, while "32767.5" rounds to
    // the even 32768 and raises 6 for int16.
    const auto d = parse_decimal(s);
    if (!d) type_mismatch();
    const auto v = round_decimal(*d, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
    if (!v) overflow();
    return static_cast<Int>(*v);
}

// from_chars takes neither a '+' nor a bare "5." or ".5" reliably: give it one canonical form.
double decimal_to_double(const Decimal& d) {
    // Rewrites the text in one form, for example "+.5" as "0.5", "5." as "5.0" and "-.25" as
    // "-0.25".
    std::string text = d.negative ? "-" : "";
    text.append(d.int_digits.empty() ? std::string_view("0") : d.int_digits);
    text.push_back('.');
    text.append(d.frac_digits.empty() ? std::string_view("0") : d.frac_digits);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Out of range with a non-zero whole part means too large, so 6 is raised. Otherwise the value
    // is a tiny fraction, which becomes a zero with the text's sign.
    if (r.ec == std::errc::result_out_of_range) {
        // Without an exponent only a whole part can be too large; otherwise it is too small.
        if (d.int_digits.find_first_not_of('0') != std::string_view::npos) overflow();
        return d.negative ? -0.0 : 0.0;
    }
    return v;
}

template <class Int>
Int checked_round(double x) {
    // NaN fails both comparisons, so the negated test also catches it, along with infinities.
    // Example: clng(2147483647.5) rounds to the even 2147483648 and raises 6.
    const double r = round_half_even(x);
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r <= static_cast<double>(std::numeric_limits<Int>::max())))
        overflow();
    return static_cast<Int>(r);
}

template <class Int>
Int checked(long long v) {
    // The operands are widened to long long, where any sum, difference or product of two int32
    // values fits, so the range check sees the exact result.
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) overflow();
    return static_cast<Int>(v);
}

}  // namespace

// Accepts the same texts as to_long, but answers false instead of raising.
bool is_number(std::string_view s) {
    const auto d = parse_decimal(s);
    return d && round_decimal(*d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::int32_t to_long(std::string_view s) { return to_int<std::int32_t>(s); }
std::int16_t to_int16(std::string_view s) { return to_int<std::int16_t>(s); }

double to_double(std::string_view s) {
    const auto d = parse_decimal(s);
    if (!d) type_mismatch();
    return decimal_to_double(*d);
}

// Unlike parse_decimal, this skips tabs as well as blanks and stops at the first character that
// cannot continue the number instead of rejecting the text. Example: val(" -3.5x") gives -3.5, and
// val("abc") and val("-") give 0.
double val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    Decimal d;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
    std::size_t e = i;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
    d.int_digits = s.substr(i, e - i);
    if (e < s.size() && s[e] == '.') {
        i = ++e;
        while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
        d.frac_digits = s.substr(i, e - i);
    }
    if (d.int_digits.empty() && d.frac_digits.empty()) return 0;
    return decimal_to_double(d);
}

// Works on the distance above the floor. Example: 2.5 has floor 2, which is even, so it gives 2.
// For -2.5 the floor is -3 and fmod gives -1, which is odd, so it gives -2. Infinities and NaN are
// returned unchanged.
double round_half_even(double x) {
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    const double diff = x - f;  // exact for every finite double
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double int_floor(double x) { return std::floor(x); }
double fix(double x) { return std::trunc(x); }

std::int16_t cint16(double x) { return checked_round<std::int16_t>(x); }
std::int32_t clng(double x) { return checked_round<std::int32_t>(x); }

std::int16_t add16(std::int16_t a, std::int16_t b) { return checked<std::int16_t>(static_cast<long long>(a) + b); }
std::int16_t sub16(std::int16_t a, std::int16_t b) { return checked<std::int16_t>(static_cast<long long>(a) - b); }
std::int16_t mul16(std::int16_t a, std::int16_t b) { return checked<std::int16_t>(static_cast<long long>(a) * b); }
// v is assigned only after add16 returns, so an overflow at 32767 leaves v as it was.
std::int16_t& inc16(std::int16_t& v) { return v = add16(v, 1); }
std::int32_t add32(std::int32_t a, std::int32_t b) { return checked<std::int32_t>(static_cast<long long>(a) + b); }
std::int32_t sub32(std::int32_t a, std::int32_t b) { return checked<std::int32_t>(static_cast<long long>(a) - b); }
std::int32_t mul32(std::int32_t a, std::int32_t b) { return checked<std::int32_t>(static_cast<long long>(a) * b); }

// ---- Number to text ----

std::string cstr(long long n) { return std::to_string(n); }

namespace {

// Rounds once through scientific form, then rebuilds plain or E notation from the digits and the
// exponent. Example: 1234.5 with 7 digits gives "1.234500e+03". The mantissa trims to "12345" with
// exponent 3, giving "1234.5".
std::string format_significant(double x, int digits) {
    if (!std::isfinite(x)) overflow();
    if (x == 0) return "0";
    // Scientific form with `digits` significant digits does the rounding once, locale-free.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const bool negative = sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    const auto epos = sci.find('e');
    int exponent = 0;
    // The exponent's '+' is stepped over by hand because from_chars for integers accepts '-' but
    // not '+'.
    std::from_chars(sci.data() + epos + (sci[epos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    std::string mantissa;
    for (char c : sci.substr(0, epos))
        if (c != '.') mantissa.push_back(c);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string out = negative ? "-" : "";
    // Example: 1e16 with 15 digits has exponent 16 >= 15, so the result is "1E+16".
    if (exponent >= digits || exponent < -4) {
        out.push_back(mantissa[0]);
        if (mantissa.size() > 1) {
            out.push_back('.');
            out.append(mantissa, 1);
        }
        out.append(exponent < 0 ? "E-" : "E+");
        const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        // Pads the exponent to two digits, so 7 is written as "07".
        if (e.size() < 2) out.push_back('0');
        out.append(e);
    } else if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(mantissa);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        // Whole numbers with fewer digits than their size are padded with zeros. Example: 1200 has
        // mantissa "12" and exponent 3, which gives "1200".
        if (mantissa.size() <= whole) {
            out.append(mantissa);
            out.append(whole - mantissa.size(), '0');
        } else {
            out.append(mantissa, 0, whole);
            out.push_back('.');
            out.append(mantissa, whole);
        }
    }
    return out;
}

}  // namespace

std::string cstr_single(double x) { return format_significant(x, 7); }
std::string cstr_double(double x) { return format_significant(x, 15); }

// ---- Colours ----

std::uint32_t rgb(int r, int g, int b) {
    // Negatives are rejected before any clamping. Example: rgb(300, 0, 1) = 255 + 65536 = 65791.
    if (r < 0 || g < 0 || b < 0) invalid_call();
    const auto part = [](int v) { return static_cast<std::uint32_t>(v > 255 ? 255 : v); };
    return part(r) + 256u * part(g) + 65536u * part(b);
}

// ---- Dates ----

std::string log_stamp(const std::tm& t) {
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
    return std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday) + "-" + std::to_string(t.tm_year + 1900) +
           "_" + std::to_string(t.tm_hour) + "-" + std::to_string(t.tm_min);
}

std::string log_stamp_peer(const std::tm& t) {
    return std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday) + "_" + std::to_string(t.tm_hour) + "_" +
           std::to_string(t.tm_min);
}

std::string time_12h(const std::tm& t) {
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
    const int h = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    return std::to_string(h) + ":" + two(t.tm_min) + ":" + two(t.tm_sec) + (t.tm_hour < 12 ? " AM" : " PM");
}

// ---- Errors ----

void SkipRecord::note(const SourcePlace& where, int number, std::string what, bool fault) {
    // The counts cover every note, including those whose text was dropped. At kNotesKept the
    // oldest note is removed before the new one is added, so the deque never holds more than
    // kNotesKept notes.
    ++skipped_;
    if (fault) ++faults_;
    if (notes_.size() == kNotesKept) notes_.pop_front();
    notes_.push_back({where, number, std::move(what), fault});
}

SkipRecord& skipped_steps() {
    // A function-local static, built on the first call and shared by every caller in the process.
    static SkipRecord record;
    return record;
}

}  // namespace rt
