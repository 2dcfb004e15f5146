/*
 * Converts text between cp1252 bytes and UTF-8, using one 32-entry table for the bytes 0x80..0x9F,
 * the only bytes whose code point differs from their value. Decoding maps each byte to a code
 * point and encodes it. Encoding parses each UTF-8 sequence, turns malformed ones into '?', and
 * maps the code point back through the same table.
 */
#include "platform/rt/ansi.hpp"

#include <cstdint>

namespace rt {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the upper half equals its code point.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Writes at most three bytes, because every code point passed in is a byte value or a table entry,
// and all of these are below U+10000. Example: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
// 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Bytes 0x00..0x7F and 0xA0..0xFF are their own code points. Any other code point is found by a
// linear scan of the table, where entry i stands for byte 0x80 + i. A code point that is in
// neither range becomes '?'.
char to_byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        append_utf8(out, b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

// Each step decodes one sequence: the lead byte fixes the number of continuation bytes and the
// smallest code point that length may carry. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which
// is output as byte 0xE9.
std::string utf8_to_cp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            out.push_back('?');  // a stray continuation byte or a lead byte that never occurs
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // Stops at the first byte that is not a continuation, so a cut-off sequence uses only its
        // valid bytes and leaves the next lead byte for the following step.
        while (j < utf8.size() && j <= i + static_cast<std::size_t>(extra) &&
               (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
            ++j;
        }
        const bool complete = j == i + 1 + static_cast<std::size_t>(extra);
        // A cut-off sequence, an overlong form, a surrogate or a value past U+10FFFF is one '?'.
        if (!complete || cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            out.push_back('?');
        else
            out.push_back(to_byte(cp));
        i = j;
    }
    return out;
}

}  // namespace rt
