#pragma once
// A second reference, tighter than bench/plain_cards.hpp, for the same work and the same results
// as the program: the set file is read once into one buffer and cut in a single pass (the entry
// list reserved from the file's size); an entry is nine pieces of that buffer. Lookups go
// through an open-addressing table of the lower-cased names. Names are ranked once after the
// load on keys that skip the bytes every name shares. A search reads only the fields its filter
// uses, straight from the entry, and appends the grid rows to one text buffer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.hpp"

namespace tight {

struct Span {
    std::uint32_t at = 0, size = 0;
};

enum class Kind : std::uint8_t { Monster, Spell, Trap };

struct Entry {
    Span name, def, atk, desc, group, level, attribute, icon, set_code;
    std::int16_t set_number = 0;
    bool fusion = false;
    Kind kind = Kind::Monster;
};

struct Database {
    std::string text;  // the set file, "&amp;" undone, "Magic" rewritten
    std::vector<Entry> cards;
    std::vector<std::uint32_t> by_name_hash;  // open addressing: position + 1, 0 empty
    std::vector<std::uint32_t> by_name;       // every entry in name order, equal names by position
    // The names laid out in name order, and each ranked entry's set code (in capitals) as a
    // number into set_upper, so that a grid in name order reads them one after the other.
    std::string ranked_names;
    std::vector<std::uint32_t> ranked_at;  // where each ranked name starts, and the end
    std::vector<std::uint32_t> ranked_set;
    std::vector<std::string> set_upper;

    std::string_view piece(Span s) const { return {text.data() + s.at, s.size}; }
    std::string_view name(std::size_t i) const { return piece(cards[i].name); }
};

// Reads the set file, cuts it into entries as the program does, and builds the lookup table and
// the name order. progress is called with each new whole percentage.
Database Load(const std::filesystem::path& file, const std::function<void(int)>& progress);

// The same from a text already read (with "&amp;" undone).
Database Parse(std::string text, const std::function<void(int)>& progress);

// The entry of this set and name, letter case aside (lowest position), as the program's lookup
// returns it, or "bad card".
tw::Card Lookup(const Database& db, std::string_view set, std::string_view name);

// The filters of the benchmarks, read as the deck editor reads its boxes: set, name pattern
// ("%" pieces), kind boxes, attribute (one of the six, as the list shows it), level, attack and
// defence with their comparisons (0 "<=", 1 ">=", 2 "=").
struct Filter {
    std::string set = "All";
    std::string name;
    bool monsters = true, spells = true, traps = true;
    std::string attribute;
    std::string level, atk, def;
    int level_compare = 0, atk_compare = 0, def_compare = 0;
};

// One search: the hits in database order, and the grid's rows in name order, their texts (set
// code in capitals, then name) one after the other in one buffer.
struct Search {
    std::vector<std::uint32_t> hits;
    std::string grid_text;
    std::vector<std::uint32_t> grid_at;  // row k: set [2k, 2k+1), name [2k+1, 2k+2)

    std::size_t rows() const { return grid_at.empty() ? 0 : (grid_at.size() - 1) / 2; }
    std::string_view set(std::size_t k) const { return cell(2 * k); }
    std::string_view name(std::size_t k) const { return cell(2 * k + 1); }

private:
    std::string_view cell(std::size_t i) const { return {grid_text.data() + grid_at[i], grid_at[i + 1] - grid_at[i]}; }
};
void RunSearch(const Database& db, const Filter& f, Search& out);

}  // namespace tight
