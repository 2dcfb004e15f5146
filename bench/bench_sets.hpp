#pragma once
// The generated 100,000-entry set files the card benchmarks read, in program folders of their
// own (removed at the end).
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scratch_folder.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"

namespace tw::bench {

inline constexpr int kEntries = 100'000;

// 80,000 records: every fourth printed in two sets, so 100,000 entries, and the empty last one.
inline std::string make_set_text() {
    std::string text;
    text.reserve(kEntries * 140);
    const char* sets[] = {"ALP1", "BRV", "CSK7", "DWN"};
    int records = 0;
    for (int entries = 0; entries < kEntries; ++records) {
        const bool twice = records % 4 == 0;
        const std::string name = "Bench Card " + std::to_string(records);
        text += std::to_string(records) + "|" + name + "|" + std::to_string(records % 900 + 1);
        text += twice ? ";7|" : "|";
        text += sets[records % 4];
        if (twice) text += std::string(";") + sets[(records + 1) % 4];
        text += records % 3 ? "|Drake/Effect|EMBER|4||1800|1200|" : "|Magic Card|Magic||Field|||";
        text += "When this card is put on the table, you may draw 1 card.|\r\n";
        entries += twice ? 2 : 1;
    }
    return text;
}

// For the search: varied names (capitals, small letters, digits first), every printing in one
// of twelve sets, monsters of each attribute and level, spells and traps with their properties;
// 100,000 records of one printing each, and the empty last entry.
inline std::string make_search_set_text() {
    const char* first[] = {"Blue", "dark",    "Ancient", "Flame",  "Silent", "7 Star",
                           "Iron", "crystal", "Storm",   "Shadow", "Golden", "Wild"};
    const char* second[] = {"Dragon", "Mage",   "Knight", "Beast",  "Serpent",
                            "Golem",  "Archer", "Spirit", "Warden", "Phoenix"};
    const char* groups[] = {"Dragon", "Spellcaster/Effect", "Warrior/Fusion", "Beast/Synchro/Effect",
                            "Fiend",  "Machine/Effect",     "Spell Card",     "Trap Card"};
    const char* attributes[] = {"DARK", "EARTH", "FIRE", "LIGHT", "WATER", "WIND"};
    const char* icons[] = {"", "Continuous", "Equip", "Field", "Quick-Play", "Counter"};
    std::mt19937 gen(7);
    std::string text;
    text.reserve(kEntries * 150);
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = std::string(first[gen() % 12]) + " " + second[gen() % 10] + " " +
                                 std::to_string(i / 3);
        const std::string set = "S" + std::to_string(gen() % 12);
        const std::string group = groups[gen() % 8];
        const std::string desc = "When this card is put on the table, you may draw " + std::to_string(gen() % 3 + 1) +
                                 " cards and look at your opponent's hand.";
        std::string attribute, level, icon, atk, def;
        if (group == "Spell Card" || group == "Trap Card") {
            attribute = group == "Spell Card" ? "Spell" : "Trap";
            icon = icons[gen() % 6];
        } else {
            attribute = attributes[gen() % 6];
            level = std::to_string(gen() % 12 + 1);
            atk = std::to_string(gen() % 31 * 100);
            def = std::to_string(gen() % 31 * 100);
        }
        text += std::to_string(i) + "|" + name + "|" + std::to_string(i % 900 + 1) + "|" + set + "|" + group + "|" +
                attribute + "|" + level + "|" + icon + "|" + atk + "|" + def + "|" + desc + "|\r\n";
    }
    return text;
}

// A program folder holding a set file.
struct SetFolder : ScratchFolder {
    SetFolder(const std::string& tag, const std::string& text) : ScratchFolder(tag) {
        platform::write_file_atomic(path / "zqm.set", text);
    }
};

inline SetFolder& load_folder() {
    static SetFolder f("tw-bench", make_set_text());
    return f;
}

inline SetFolder& search_folder() {
    static SetFolder f("tw-bench-search", make_search_set_text());
    return f;
}

// A set file that is one card line copied 200,000 times (23 MB), as a damaged or hostile list
// from another player may be.
inline constexpr int kCopiesOfOneLine = 200'000;
inline std::string make_one_line_text() {
    const std::string line =
        "1|Ember Drake|1|SET-001|Drake/Effect|EMBER|4||1800|1200|"
        "When this card is put on the table, you may draw 1 card.|\r\n";
    std::string text;
    text.reserve(line.size() * kCopiesOfOneLine);
    for (int i = 0; i < kCopiesOfOneLine; ++i) text += line;
    return text;
}

inline SetFolder& one_line_folder() {
    static SetFolder f("tw-bench-one-line", make_one_line_text());
    return f;
}

// Names of 16 bytes, all of one hash under the card index's former unkeyed hash, as someone who
// read that hash could write them: for any first eight bytes the second eight are worked out
// backwards from the one hash wanted, and the name is kept when they are bytes a name may hold.
// Beside them, as many names of the same length and bytes drawn at random.
inline constexpr int kHostileNames = 200'000;

// The bytes a name may hold that lower-case to themselves: printable, and neither "|" nor a
// capital.
inline std::vector<unsigned char> name_bytes() {
    std::vector<unsigned char> out;
    for (int b = 0x20; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        if (b != '|' && b != 0x7F && rt::lcase(one) == one) out.push_back(static_cast<unsigned char>(b));
    }
    return out;
}

// The former hash's state after a name's first eight bytes, for a name of 16 bytes.
inline std::uint64_t former_hash_head(std::uint64_t first_word) {
    std::uint64_t h = (0x9E3779B97F4A7C15ull ^ 16) ^ first_word;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

// The former hash of a 16-byte name already in lower case.
inline std::uint64_t former_hash(std::string_view name) {
    std::uint64_t first = 0, second = 0;
    std::memcpy(&first, name.data(), 8);
    std::memcpy(&second, name.data() + 8, 8);
    std::uint64_t h = (former_hash_head(first) ^ second) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// The names' lines, each of one printing, in a set file of its own.
inline std::string names_set_text(const std::vector<std::string>& names) {
    std::string text;
    text.reserve(names.size() * 120);
    int i = 0;
    for (const std::string& name : names) {
        text += std::to_string(i) + "|" + name + "|" + std::to_string(i % 900 + 1) +
                "|BRV|Drake/Effect|EMBER|4||1800|1200|";
        text += "When this card is put on the table, you may draw 1 card.|\r\n";
        ++i;
    }
    return text;
}

inline std::vector<std::string> colliding_names() {
    const std::vector<unsigned char> bytes = name_bytes();
    std::array<bool, 256> allowed{};
    for (unsigned char b : bytes) allowed[b] = true;
    // The state every name's second word must bring the hash to, before the last mix.
    constexpr std::uint64_t kMeet = 0x5EED5EED5EED5EEDull;
    std::vector<std::string> names;
    names.reserve(kHostileNames);
    // The first words in turn, as numbers written in the allowed bytes: only a name that fits is
    // ever made a string.
    std::array<std::size_t, 8> digit{};
    while (names.size() < kHostileNames) {
        std::uint64_t first = 0;
        for (std::size_t k = 0; k < 8; ++k) first |= std::uint64_t{bytes[digit[k]]} << (8 * k);
        for (std::size_t k = 0; k < 8 && ++digit[k] == bytes.size(); ++k) digit[k] = 0;
        const std::uint64_t second = former_hash_head(first) ^ kMeet;
        bool fits = true;
        for (std::size_t k = 0; k < 8 && fits; ++k) fits = allowed[(second >> (8 * k)) & 0xFF];
        if (!fits) continue;
        std::string name(16, ' ');
        std::memcpy(name.data(), &first, 8);
        std::memcpy(name.data() + 8, &second, 8);
        names.push_back(std::move(name));
    }
    return names;
}

inline std::vector<std::string> random_names() {
    const std::vector<unsigned char> bytes = name_bytes();
    std::vector<std::string> names;
    names.reserve(kHostileNames);
    std::mt19937_64 gen(12);
    while (names.size() < kHostileNames) {
        std::string name(16, ' ');
        for (char& c : name) c = static_cast<char>(bytes[gen() % bytes.size()]);
        names.push_back(std::move(name));
    }
    return names;
}

inline SetFolder& colliding_names_folder() {
    static SetFolder f("tw-bench-colliding", names_set_text(colliding_names()));
    return f;
}

inline SetFolder& random_names_folder() {
    static SetFolder f("tw-bench-random-names", names_set_text(random_names()));
    return f;
}

}  // namespace tw::bench
