/*
 * Matches search patterns that use "%" as a wildcard, and reads a card's allowed copy count from
 * the ban list. MatchesPattern looks for the pieces between the "%" signs in order, using
 * rt::instr's positions, which count from 1 and give 0 for "not found". GetBanStatus compares
 * names with quotes, blanks and hyphens removed, on both sides.
 */
#include "cards/patterns.hpp"

#include <algorithm>
#include <cctype>

#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    const auto pieces = rt::split(pattern, "%");
    // Example: for pattern "ab%b" and text "ab", the piece "ab" is found at 1 and the next search
    // starts at 2, where "b" is found, so the text matches.
    int start = 1;
    for (int i = 0; i <= pieces.ubound(); ++i) {
        const int at = rt::instr(start, text, pieces.at(i));
        if (at == 0) return false;
        // From one past where the piece began, so pieces may overlap.
        start = at + 1;
    }
    return true;
}

std::string NormaliseBanName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '\'' && c != '`' && c != ' ' && c != '-') out += c;
    return out;
}

std::int16_t GetBanStatus(Tablewright& tw, const std::string& name) {
    try {
        const std::string wanted = NormaliseBanName(name);
        for (auto& entry : tw.editor.BanList) {
            // Each entry is written back in its normalised form, so the list itself changes on the
            // first call.
            entry = NormaliseBanName(entry);
            if (!rt::equals_ci(rt::mid(entry, 3), wanted)) continue;
            const unsigned char first = entry.empty() ? 0 : static_cast<unsigned char>(entry[0]);
            // No list allows more than the three copies every deck may hold.
            if (std::isdigit(first)) return static_cast<std::int16_t>(std::min(first - '0', 3));
        }
    } catch (const std::exception&) {
    }
    // The result is 3 when no entry matches, when the matching entry does not start with a digit,
    // or when a step throws.
    return 3;
}

}  // namespace tw
