#pragma once
// What both plain references of the card benchmarks (bench/plain_cards.hpp and
// bench/tight_cards.hpp) do alike: the program's letter-case tables, the whole-file read with
// "&amp;" undone, and the name pattern of the search box ("%" between pieces).
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// The byte each byte lower-cases and upper-cases to, by the program's own rule.
struct CaseTables {
    std::array<unsigned char, 256> lower{}, upper{};
    CaseTables();
};
const CaseTables& cases();

// The file's bytes with "&amp;" undone.
std::string read_set_file(const std::filesystem::path& file);

struct Pattern {
    bool on = false;
    bool pieces_mode = false;
    std::vector<std::string> pieces;  // lower-cased
};
Pattern make_pattern(const std::string& box);
bool matches(std::string_view text, const Pattern& p);

// Where the lower-cased piece (not empty) first occurs in text from `from`, letter case of text
// aside.
std::size_t find_ci(std::string_view text, std::string_view piece, std::size_t from);

}  // namespace reference
