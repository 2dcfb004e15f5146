/*
 * Filters the card database for the deck editor's search. PrepareSearch turns the filter boxes
 * once into a PreparedSearch: a byte lower-casing table, split name and description patterns,
 * numeric ranges and flags saying which test groups apply. test_card then judges each record as
 * Skip, Accept or List, reading it through a CardView adapter or straight from a database entry.
 * SearchCards runs every record through it and stores the Accepted positions in the editor's
 * SearchResults. It returns the positions to show, optionally without copies of a name.
 */
#include "deckeditor/search.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cards/helpers.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

using Lower = std::array<unsigned char, 256>;

// Empty or only spaces, so a box holding just spaces counts as not filled in.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A card's fields as the record test reads them: from a view, or straight from a database
// entry, each field only when a test asks for it.
struct ViewFields {
    const CardView& c;
    std::string_view name() const { return c.Name; }
    std::string_view set_code() const { return c.SetCode; }
    std::string_view desc() const { return c.Desc; }
    std::string_view group() const { return c.Group; }
    std::string_view level() const { return c.Level; }
    std::string_view attribute() const { return c.Attribute; }
    std::string_view icon() const { return c.Icon; }
    std::string_view atk() const { return c.Atk; }
    std::string_view def() const { return c.Def; }
    CardKind kind() const { return c.Kind; }
};

struct EntryFields {
    const CardStore& db;
    const CardStore::Entry& e;
    std::string_view name() const { return db.piece(e.name); }
    std::string_view set_code() const { return db.piece(e.set_code); }
    std::string_view desc() const { return db.piece(e.desc); }
    std::string_view group() const { return db.piece(e.group); }
    std::string_view level() const { return db.piece(e.level); }
    std::string_view attribute() const { return db.piece(e.attribute); }
    std::string_view icon() const { return db.piece(e.icon); }
    std::string_view atk() const { return db.piece(e.atk); }
    std::string_view def() const { return db.piece(e.def); }
    CardKind kind() const { return e.kind; }
};

template <class Fields>
bool is_spell(const Fields& c) {
    return c.kind() == CardKind::Spell;
}
template <class Fields>
bool is_trap(const Fields& c) {
    return c.kind() == CardKind::Trap;
}

unsigned char low(const Lower& lower, char c) { return lower[static_cast<unsigned char>(c)]; }

// Whether text, lower-cased, equals the lower-cased word.
bool equals_lower(std::string_view text, std::string_view word, const Lower& lower) {
    // Only text goes through the table, so word must already be lower-case.
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (low(lower, text[i]) != static_cast<unsigned char>(word[i])) return false;
    return true;
}

// Where the lower-cased piece (not empty) first occurs in the lower-cased text from `from`.
std::size_t find_lower(std::string_view text, std::string_view piece, std::size_t from, const Lower& lower) {
    if (piece.size() > text.size()) return std::string_view::npos;
    const unsigned char first = static_cast<unsigned char>(piece[0]);
    const std::size_t last = text.size() - piece.size();
    // A start beyond the last place the piece could fit leaves the loop empty and gives npos.
    for (std::size_t i = from; i <= last; ++i) {
        if (low(lower, text[i]) != first) continue;
        std::size_t k = 1;
        while (k < piece.size() && low(lower, text[i + k]) == static_cast<unsigned char>(piece[k])) ++k;
        if (k == piece.size()) return i;
    }
    return std::string_view::npos;
}

PreparedSearch::Pattern prepare_pattern(const std::string& box) {
    PreparedSearch::Pattern p;
    // A blank box leaves the test off; the '%' check looks at the box as typed, before trimming.
    if (blank(box)) return p;
    p.on = true;
    const std::string pattern = rt::lcase(rt::trim(box));
    p.pieces_mode = box.find('%') != std::string::npos;
    if (p.pieces_mode) {
        // Each '%' ends a piece: "dark%magician" gives "dark" and "magician", and "%dragon" gives
        // an empty piece and "dragon". ubound() is the last index, hence the <=.
        const auto pieces = rt::split(pattern, "%");
        for (int i = 0; i <= pieces.ubound(); ++i) p.pieces.push_back(pieces.at(i));
    } else {
        p.pieces.push_back(pattern);
    }
    return p;
}

// The "%" rule of MatchesPattern over pieces split once, on the lower-cased text: each piece
// searched from one character after where the previous one began; an empty piece is found
// where its search starts, as long as the text is not empty.
bool pattern_matches(std::string_view text, const PreparedSearch::Pattern& p, const Lower& lower) {
    if (!p.pieces_mode) return find_lower(text, p.pieces.front(), 0, lower) != std::string_view::npos;
    std::size_t start = 0;
    for (const std::string& piece : p.pieces) {
        if (start > text.size()) return false;
        std::size_t at = start;
        if (piece.empty()) {
            if (text.empty()) return false;
        } else {
            at = find_lower(text, piece, start, lower);
            if (at == std::string_view::npos) return false;
        }
        // Example: pieces "" and "dragon" on "blue-eyes white dragon" take 0 for the empty piece,
        // then search from 1 and find "dragon" at 16.
        start = at + 1;
    }
    return true;
}

PreparedSearch::Range prepare_range(const std::string& box, int compare) {
    PreparedSearch::Range r;
    // A box that is not a number leaves the range off, so that level, attack or defence test is
    // not applied.
    if (!IsNumber(box)) return r;
    r.on = true;
    r.value = rt::to_long(box);
    r.compare = compare;
    return r;
}

// Plain digits, as nearly every printed value is, read without the general number rule.
bool read_plain_digits(std::string_view text, std::int32_t& out) {
    // Nine digits at most always fit in an int32 (999999999 is below 2147483647); longer text or
    // anything else falls through to IsNumber and to_long.
    const auto v = text.size() <= 9 ? rt::parse_digits(text) : std::nullopt;
    if (!v) return false;
    out = static_cast<std::int32_t>(*v);
    return true;
}

// A record whose own value is no number is kept out while the test is on.
bool range_keeps(std::string_view value, const PreparedSearch::Range& r) {
    if (!r.on) return true;
    std::int32_t v = 0;
    if (!read_plain_digits(value, v)) {
        const std::string text(value);
        if (!IsNumber(text)) return false;
        v = rt::to_long(text);
    }
    // compare 0 keeps values up to the box, 1 keeps values from it upward, 2 keeps only equal
    // ones, and any other value keeps nothing. For example, attack "2000" with 1 keeps 2500 and
    // 2000 and drops 1900.
    switch (r.compare) {
        case 0: return v <= r.value;
        case 1: return v >= r.value;
        case 2: return v == r.value;
        default: return false;
    }
}

template <class Fields>
bool spell_type_keeps(const Fields& c, const std::string& type, const Lower& lower) {
    if (type.empty()) return true;
    auto icon_is = [&](std::string_view word) { return equals_lower(c.icon(), word, lower); };
    // Only Normal and Continuous also require a spell. The other kinds go by the icon word alone,
    // and an unknown type name rejects every card.
    if (type == "Normal") return is_spell(c) && c.icon().empty();
    if (type == "Continuous") return icon_is("continuous") && is_spell(c);
    if (type == "Equip") return icon_is("equip");
    if (type == "Field") return icon_is("field");
    if (type == "Quick-Play") return icon_is("quick-play");
    if (type == "Ritual") return icon_is("ritual");
    return false;
}

template <class Fields>
bool trap_type_keeps(const Fields& c, const std::string& type, const Lower& lower) {
    if (type.empty()) return true;
    // Counter goes by the icon alone; Normal and Continuous also require a trap.
    if (type == "Normal") return is_trap(c) && c.icon().empty();
    if (type == "Continuous") return equals_lower(c.icon(), "continuous", lower) && is_trap(c);
    if (type == "Counter") return equals_lower(c.icon(), "counter", lower);
    return false;
}

template <class Fields>
bool attribute_keeps(const Fields& c, const PreparedSearch& s) {
    if (s.filter.attrib.empty()) return true;
    if (s.attribute.empty()) return false;  // not one of the six
    return equals_lower(c.attribute(), s.attribute, s.lower);
}

// On the type line, letter case aside.
bool monster_kind_keeps(std::string_view group, const PreparedSearch& s) {
    const std::string& kind = s.filter.type_icon;
    if (kind.empty()) return true;
    if (kind == "Normal") {
        const auto slash = group.find('/');
        // Normal means no '/' in the type line, or one only at its start: "Spellcaster" passes,
        // while "Dragon/Effect" passes only Effect.
        return slash == std::string_view::npos || slash == 0;
    }
    if (kind == "Effect") return group.find('/') != std::string_view::npos;
    // A kind name that PrepareSearch did not recognise leaves kind_word empty and rejects every
    // monster.
    if (s.kind_word.empty()) return false;
    return find_lower(group, s.kind_word, 0, s.lower) != std::string_view::npos;
}

// The lower-cased type line without the kinds that are not monster types, in this order; any
// other word after "/" stays. Built in the search's own buffer.
bool monster_type_keeps(std::string_view group, const PreparedSearch& s) {
    // The same buffer serves every record, even though s is const.
    std::string& rest = s.scratch;
    rest.resize(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) rest[i] = static_cast<char>(low(s.lower, group[i]));
    for (std::string_view kind :
         {"/effect", "/synchro", "/fusion", "/ritual", "/tuner", "/gemini", "/union", "/spirit"}) {
        std::size_t out = 0, in = 0;
        while (in < rest.size()) {
            if (rest.compare(in, kind.size(), kind) == 0) {
                in += kind.size();
            } else {
                // Compacts in place over the removed kind; out never passes in, so no character is
                // overwritten before it is read.
                rest[out++] = rest[in++];
            }
        }
        rest.resize(out);
    }
    // "Dragon/Fusion/Effect" becomes "dragon/fusion/effect", then "dragon/fusion", then "dragon",
    // and so matches a type box of "Dragon".
    return rest == s.monster_type;
}

}  // namespace

PreparedSearch PrepareSearch(const SearchFilter& f) {
    PreparedSearch s;
    s.filter = f;
    // Built through rt::lcase one byte at a time, so that every later comparison agrees with the
    // patterns lower-cased by rt::lcase.
    for (int b = 0; b < 256; ++b) {
        const std::string low = rt::lcase(std::string(1, static_cast<char>(b)));
        s.lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(low[0]);
    }
    s.all_sets = rt::trim(f.set) == "All";
    s.name = prepare_pattern(f.name);
    s.desc = prepare_pattern(f.desc);
    // A lone "%" would split into two empty pieces, which still refuse an empty description;
    // turning the test off keeps those cards too.
    if (f.desc == "%") s.desc.on = false;
    // True only when nothing but the name can narrow the list; test_card then returns List
    // straight after the name test.
    s.unfiltered = blank(f.desc) && blank(f.trap_type) && blank(f.spell_type) && blank(f.attrib) &&
                   blank(f.type_icon) && blank(f.level) && blank(f.atk) && blank(f.def) && blank(f.monster_type) &&
                   f.monsters == 1 && f.spells == 1 && f.traps == 1 && f.name.empty() && s.all_sets;
    s.kind_tests = !blank(f.spell_type) || !blank(f.trap_type) || !blank(f.attrib) || !blank(f.type_icon);
    s.stat_tests = !blank(f.level) || !blank(f.monster_type) || !blank(f.atk) || !blank(f.def);
    if (!blank(f.monster_type)) s.monster_type = rt::lcase(f.monster_type);
    // The attribute and kind word are set only on an exact-case match of the known names. Anything
    // else stays empty and rejects every monster under that test.
    for (const char* known : {"Wind", "Water", "Dark", "Light", "Earth", "Fire"})
        if (f.attrib == known) s.attribute = rt::lcase(known);
    for (const char* word : {"Ritual", "Synchro", "Gemini", "Tuner", "Fusion", "Spirit", "Toon", "Union"})
        if (f.type_icon == word) s.kind_word = rt::lcase(word);
    s.level = prepare_range(f.level, f.level_compare);
    s.atk = prepare_range(f.atk, f.atk_compare);
    s.def = prepare_range(f.def, f.def_compare);
    return s;
}

namespace {

template <class Fields>
SearchVerdict test_card(const Fields& c, const PreparedSearch& s) {
    const SearchFilter& f = s.filter;
    // Records without a name are never listed, whatever the filter.
    if (c.name().empty()) return SearchVerdict::Skip;
    if (!s.all_sets && c.set_code() != f.set) return SearchVerdict::Skip;
    // Before the filter lists are filled, every named record of the chosen set is accepted without
    // further tests.
    if (!f.lists_filled) return SearchVerdict::Accept;

    if (is_spell(c)) {
        if (f.spells == 0) return SearchVerdict::Skip;
    } else if (is_trap(c)) {
        if (f.traps == 0) return SearchVerdict::Skip;
    } else if (f.monsters == 0) {
        return SearchVerdict::Skip;
    }

    if (s.name.on && !pattern_matches(c.name(), s.name, s.lower)) return SearchVerdict::Skip;
    if (s.unfiltered) return SearchVerdict::List;

    if (s.desc.on && !pattern_matches(c.desc(), s.desc, s.lower)) return SearchVerdict::Skip;

    if (s.kind_tests) {
        // With a kind test on, a record with no level, attribute or icon is dropped.
        if (c.level().empty() && c.attribute().empty() && c.icon().empty()) return SearchVerdict::Skip;
        if (!spell_type_keeps(c, f.spell_type, s.lower)) return SearchVerdict::Skip;
        if (!trap_type_keeps(c, f.trap_type, s.lower)) return SearchVerdict::Skip;
        // Spells and traps stop here: the attribute, monster kind and stat tests apply to monsters
        // only.
        if (is_spell(c) || is_trap(c)) return SearchVerdict::Accept;
        if (!attribute_keeps(c, s)) return SearchVerdict::Skip;
        if (!monster_kind_keeps(c.group(), s)) return SearchVerdict::Skip;
    }

    if (s.stat_tests && !is_spell(c) && !is_trap(c)) {
        if (!s.monster_type.empty() && !monster_type_keeps(c.group(), s)) return SearchVerdict::Skip;
        if (!range_keeps(c.level(), s.level)) return SearchVerdict::Skip;
        if (!range_keeps(c.atk(), s.atk)) return SearchVerdict::Skip;
        if (!range_keeps(c.def(), s.def)) return SearchVerdict::Skip;
    }
    return SearchVerdict::Accept;
}

}  // namespace

SearchVerdict TestCard(const CardView& c, const PreparedSearch& s) { return test_card(ViewFields{c}, s); }

SearchVerdict TestCard(const Card& card, const PreparedSearch& search) { return TestCard(CardView(card), search); }

// Rebuilds the whole PreparedSearch, lower-case table included, on each call; the PreparedSearch
// overload does that work once for many cards.
SearchVerdict TestCard(const Card& card, const SearchFilter& filter) {
    return TestCard(CardView(card), PrepareSearch(filter));
}

std::vector<std::uint32_t> SearchCards(Tablewright& tw, const SearchFilter& filter, bool hide_copies) {
    const PreparedSearch search = PrepareSearch(filter);
    const CardStore& db = tw.cards.CardDatabase;
    std::vector<std::uint32_t> cached, shown;
    shown.reserve(db.size());
    // Per name (by its group number): whether a database record passed so far has it, and
    // whether a cached one has. The duplicate test looks at the first until something is
    // cached, then at the cache.
    const std::vector<std::uint32_t>* groups = hide_copies ? &db.NameGroups() : nullptr;
    // Example: for two Accepted records of one name, the first comes while one record is cached,
    // checks in_database and is shown. The second comes with two cached, finds in_cache set and is
    // hidden.
    std::vector<unsigned char> in_database(hide_copies ? db.size() : 0), in_cache(in_database.size());
    for (std::size_t i = 0; i < db.size(); ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        const SearchVerdict v = test_card(EntryFields{db, db.entry(i)}, search);
        if (v != SearchVerdict::Skip) {
            // Only Accept goes to SearchResults; a List record is shown but not cached.
            if (v == SearchVerdict::Accept) cached.push_back(at);
            bool duplicate = false;
            if (groups) {
                const std::uint32_t g = (*groups)[i];
                duplicate = cached.size() > 1 ? in_cache[g] : in_database[g];
                if (v == SearchVerdict::Accept) in_cache[g] = 1;
            }
            if (!duplicate) shown.push_back(at);
        }
        // Every record marks its name here, whatever its verdict, until a second record is cached.
        if (groups && cached.size() <= 1) in_database[(*groups)[i]] = 1;
    }
    tw.editor.SearchResults.assign(std::move(cached));
    return shown;
}

// Ranks come out ascending because the walk follows NameOrder, and a position given twice appears
// once. Example: order [2, 0, 1] with positions [0, 2] gives ranks [0, 1].
std::vector<std::uint32_t> RanksInNameOrder(const CardStore& db, const std::vector<std::uint32_t>& positions) {
    std::vector<unsigned char> listed(db.size());
    for (std::uint32_t at : positions) listed[at] = 1;
    const auto& order = db.NameOrder();
    std::vector<std::uint32_t> out;
    out.reserve(positions.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        if (listed[order[k]]) out.push_back(static_cast<std::uint32_t>(k));
    return out;
}

std::string SearchDoneText(std::uint32_t start_tick, std::uint32_t end_tick) {
    // Unsigned difference: right across a wrap of the tick count.
    const std::uint32_t took = end_tick - start_tick;
    return "Search Done!\r\nIt took " + rt::cstr(took) + " mil/sec";
}

}  // namespace tw
