/*
 * Builds a card database whose entries are views into one buffer holding the set file, and answers
 * lookups and searches over it. Load splits the text into records that end at "|" plus a line end,
 * cuts each record into "|" fields, and gives each set code of a record an entry of its own. It
 * then builds a sorted (hash, index) list and a name order. Lookup binary-searches that list by a
 * case-blind hash of set and name and confirms each candidate byte by byte. RunSearch tests every
 * entry in place and fills the grid in name order, using the load's order when ranked.
 */
#include "bench/plain_cards.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "bench/reference_text.hpp"
#include "platform/rt/rt.hpp"

namespace plain {

using reference::cases;

namespace {

// Every piece is kept, empty ones included: "a||b" gives "a", "", "b", and an empty s gives one
// empty piece.
void split(std::string_view s, char sep, std::vector<std::string_view>& out) {
    out.clear();
    for (;;) {
        const std::size_t at = s.find(sep);
        if (at == std::string_view::npos) {
            out.push_back(s);
            return;
        }
        out.push_back(s.substr(0, at));
        s.remove_prefix(at + 1);
    }
}

// Plain decimal text inside the int16 range is taken by from_chars. A leading space, a plus sign
// or a value such as 40000 fails that test and goes to the program's rule below, where the answer
// is what rt::try_step returns for the conversion.
bool parse_int16(std::string_view s, std::int16_t& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && end == s.data() + s.size() && v >= -32768 && v <= 32767) {
        out = static_cast<std::int16_t>(v);
        return true;
    }
    // Anything else by the program's number rule.
    if (!rt::is_number(s)) return false;
    return rt::try_step([&] { out = rt::to_int16(s); });
}

// Only s is lower-cased through the table, so lower_word must already be in lower case; each start
// position is tried in turn.
bool contains_lower(std::string_view s, std::string_view lower_word) {
    const auto& lo = cases().lower;
    if (lower_word.size() > s.size()) return false;
    for (std::size_t i = 0; i + lower_word.size() <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < lower_word.size() &&
               lo[static_cast<unsigned char>(s[i + k])] == static_cast<unsigned char>(lower_word[k]))
            ++k;
        if (k == lower_word.size()) return true;
    }
    return false;
}

// A byte-at-a-time xor-and-multiply hash of the lower-cased bytes; the 0xFF mixed in between keeps
// ("ab", "c") apart from ("a", "bc"), which would otherwise feed the same bytes.
std::uint64_t hash_ci(std::string_view set, std::string_view name) {
    const auto& lo = cases().lower;
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](unsigned char b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (unsigned char b : set) mix(lo[b]);
    mix(0xFF);
    for (unsigned char b : name) mix(lo[b]);
    return h;
}

// Both sides go through the same lower-case table, so "DARK" equals "dark"; strings of different
// lengths never match.
bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto& lo = cases().lower;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lo[static_cast<unsigned char>(a[i])] != lo[static_cast<unsigned char>(b[i])]) return false;
    return true;
}

// A view of the field with every `from` replaced by `to`; a rewritten text is kept in the
// database.
std::string_view rewritten(Database& db, std::string_view field, std::string_view from, std::string_view to) {
    // A field without `from` is returned as the view into the file text, so only changed fields
    // cost a string.
    if (field.find(from) == std::string_view::npos) return field;
    std::string s;
    for (;;) {
        const std::size_t at = field.find(from);
        if (at == std::string_view::npos) break;
        s.append(field.substr(0, at)).append(to);
        field.remove_prefix(at + from.size());
    }
    s.append(field);
    // Adding to the back of a deque leaves earlier strings where they are, so views handed out for
    // earlier records stay valid.
    return db.rewritten.emplace_back(std::move(s));
}

}  // namespace

// Records and fields are never copied: each Card field is a view into db.text or into one of
// db.rewritten's strings.
Database Load(const std::filesystem::path& file, const std::function<void(int)>& progress) {
    Database db;
    db.text = reference::read_set_file(file);
    const std::string_view text = db.text;
    // An empty file gives a database with no entries and empty indexes.
    if (text.empty()) return db;

    // Records end at "|" and a line end: CR LF, LF or CR; the line ends are found with memchr.
    std::vector<std::string_view> records;
    records.reserve(text.size() / 64);
    // Returns text.size() when c does not occur again, so the min in the loop below reaches the
    // end only when neither line-end byte is left.
    auto next_of = [&](char c, std::size_t from) {
        const void* at = from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
    };
    std::size_t start = 0;
    // lf and cr hold the next position of each byte and are searched again only once passed. A
    // line end not preceded by "|" stays inside the record: "a\nb|\r\nc" gives the records "a\nb"
    // and "c". For CR LF, next steps past both bytes, and the LF already found is then passed
    // over.
    for (std::size_t lf = next_of('\n', 0), cr = next_of('\r', 0), at; (at = std::min(lf, cr)) < text.size();) {
        std::size_t next = at + 1;
        if (text[at] == '\r' && next < text.size() && text[next] == '\n') ++next;
        // at > start keeps text[at - 1] inside the current record, so a line end at the file's
        // first byte does not read before the buffer.
        if (at > start && text[at - 1] == '|') {
            records.push_back(text.substr(start, at - 1 - start));
            start = next;
        }
        if (lf < next) lf = next_of('\n', next);
        if (cr < next) cr = next_of('\r', next);
    }
    // Whatever follows the last separator is the last record, empty when the file ends in "|" and
    // a line end, so there is one record more than there are separators.
    records.push_back(text.substr(start));
    const std::size_t separators = records.size() - 1;

    db.cards.reserve(records.size() + records.size() / 4);
    std::vector<std::string_view> fields, codes, numbers;
    int shown = 0;
    // With four separators, records 1 to 4 report 25, 50, 75 and 100. shown starts at 0, so 0
    // itself is never reported, and a file with no separator reports nothing.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            const int percent = static_cast<int>(
                std::nearbyint(100.0 * static_cast<double>(i) / static_cast<double>(separators)));
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
        // Each record adds an entry first, so an empty or too-short record leaves an entry with an
        // empty name, which RunSearch passes over.
        const std::size_t first = db.cards.size();
        db.cards.emplace_back();
        if (records[i].empty()) continue;
        split(records[i], '|', fields);
        // Field 1 is the name, field 2 the ";"-separated set numbers and field 3 the set codes; a
        // record without codes keeps its blank entry.
        if (fields.size() < 4 || fields[3].empty()) continue;
        split(fields[3], ';', codes);
        if (fields[2].empty())
            numbers.clear();
        else
            split(fields[2], ';', numbers);
        std::string_view group, attribute;
        if (fields.size() > 4) group = rewritten(db, fields[4], "Magic Card", "Spell Card");
        if (fields.size() > 5) attribute = rewritten(db, fields[5], "Magic", "Spell");
        // The j-th code pairs with the j-th number; an entry whose number is missing or unreadable
        // keeps only its name.
        for (std::size_t j = 0; j < codes.size(); ++j) {
            if (j > 0) db.cards.emplace_back();
            Card& c = db.cards[first + j];
            c.name = fields[1];
            if (j >= numbers.size() || !parse_int16(numbers[j], c.set_number)) continue;
            c.set_code = codes[j];
            if (fields.size() < 5) continue;
            c.group = group;
            if (fields.size() < 6) continue;
            c.attribute = attribute;
            // Fields 6 to 10 fill these in order. The flag is set only when all five are present,
            // that is, with at least eleven fields.
            std::string_view* rest[] = {&c.level, &c.icon, &c.atk, &c.def, &c.desc};
            std::size_t f = 6;
            for (; f <= 10 && f < fields.size(); ++f) *rest[f - 6] = fields[f];
            if (f <= 10) continue;
            c.fusion = contains_lower(c.group, "fusion") || contains_lower(c.group, "synchro");
        }
    }

    db.by_hash.reserve(db.cards.size());
    for (std::uint32_t i = 0; i < db.cards.size(); ++i)
        db.by_hash.emplace_back(hash_ci(db.cards[i].set_code, db.cards[i].name), i);
    // Pairs sort by hash, then by index, so entries with equal hashes lie in index order.
    std::sort(db.by_hash.begin(), db.by_hash.end());

    db.by_name.resize(db.cards.size());
    for (std::uint32_t i = 0; i < db.by_name.size(); ++i) db.by_name[i] = i;
    // Byte order with case; the stable sort keeps equal names in index order.
    std::stable_sort(db.by_name.begin(), db.by_name.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return db.cards[a].name < db.cards[b].name; });
    return db;
}

tw::Card Lookup(const Database& db, std::string_view set, std::string_view name) {
    const std::uint64_t h = hash_ci(set, name);
    // Searching for index 0 lands on the first pair with this hash, and so on its lowest index.
    auto it = std::lower_bound(db.by_hash.begin(), db.by_hash.end(), std::pair<std::uint64_t, std::uint32_t>{h, 0});
    for (; it != db.by_hash.end() && it->first == h; ++it) {
        const Card& c = db.cards[it->second];
        // Different set and name pairs can share a hash, so each candidate is compared without
        // regard to case.
        if (!equals_ci(c.name, name) || !equals_ci(c.set_code, set)) continue;
        tw::Card out;
        out.Name = c.name;
        out.Def = c.def;
        out.Atk = c.atk;
        out.Desc = c.desc;
        out.Group = c.group;
        out.Level = c.level;
        out.Attribute = c.attribute;
        out.Icon = c.icon;
        out.SetCode = c.set_code;
        out.SetNumber = c.set_number;
        // The group is looked at again here, so an entry with fewer than eleven fields but a
        // fusion or synchro group still counts.
        out.Fusion = c.fusion || contains_lower(c.group, "fusion") || contains_lower(c.group, "synchro");
        return out;
    }
    // No match gives a card with only its name set.
    tw::Card bad;
    bad.Name = tw::kBadCard;
    return bad;
}

namespace {

struct Range {
    bool on = false;
    int value = 0, compare = 0;
};

// Only the whole string as a plain decimal int counts: " 5", "+5" and "5x" are rejected.
bool read_int(std::string_view s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The box "2000" with compare 1 keeps values of 2000 and more; a box that is not a number leaves
// the range off, and an off range passes every value.
Range make_range(const std::string& box, int compare) {
    Range r;
    r.on = read_int(box, r.value);
    r.compare = compare;
    return r;
}

// With the range on, a value that is not a plain integer, such as "?", fails, and a compare
// outside 0 to 2 fails every value.
bool keeps(std::string_view value, const Range& r) {
    if (!r.on) return true;
    int v = 0;
    if (!read_int(value, v)) return false;
    switch (r.compare) {
        case 0: return v <= r.value;
        case 1: return v >= r.value;
        case 2: return v == r.value;
        default: return false;
    }
}

}  // namespace

void RunSearch(const Database& db, const Filter& f, bool ranked, Search& out) {
    // The set box counts as "All" after trimming, but any other set is matched exactly, with case
    // and without trimming.
    const bool all_sets = rt::trim(f.set) == "All";
    const reference::Pattern name = reference::make_pattern(f.name);
    const Range level = make_range(f.level, f.level_compare), atk = make_range(f.atk, f.atk_compare),
                def = make_range(f.def, f.def_compare);
    const bool stats = level.on || atk.on || def.on;

    out.hits.clear();
    std::vector<unsigned char> hit(ranked ? db.cards.size() : 0);
    for (std::uint32_t i = 0; i < db.cards.size(); ++i) {
        const Card& c = db.cards[i];
        if (c.name.empty()) continue;
        if (!all_sets && c.set_code != f.set) continue;
        // Kinds come from the group after the "Magic Card" rewrite; every other group, a blank one
        // included, counts as a monster, and only monsters meet the attribute and stats tests.
        const bool spell = c.group == "Spell Card", trap = c.group == "Trap Card";
        if (spell ? !f.spells : trap ? !f.traps : !f.monsters) continue;
        if (name.on && !reference::matches(c.name, name)) continue;
        if (!f.attribute.empty() && !spell && !trap && !equals_ci(c.attribute, f.attribute)) continue;
        if (stats && !spell && !trap && (!keeps(c.level, level) || !keeps(c.atk, atk) || !keeps(c.def, def))) continue;
        out.hits.push_back(i);
        if (ranked) hit[i] = 1;
    }

    std::vector<std::uint32_t> order;
    // Both branches give the same order: by_name holds equal names in index order and the hits are
    // in index order, as the stable sort would leave them.
    if (ranked) {
        order.reserve(out.hits.size());
        for (std::uint32_t i : db.by_name)
            if (hit[i]) order.push_back(i);
    } else {
        order = out.hits;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return db.cards[a].name < db.cards[b].name; });
    }

    // Rows left from an earlier search are overwritten rather than rebuilt, and set codes are
    // upper-cased through the program's table.
    const auto& up = cases().upper;
    out.grid.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Card& c = db.cards[order[k]];
        Row& row = out.grid[k];
        row.set.assign(c.set_code);
        for (char& ch : row.set) ch = static_cast<char>(up[static_cast<unsigned char>(ch)]);
        row.name.assign(c.name);
    }
}

}  // namespace plain
