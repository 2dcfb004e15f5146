/*
 * Builds the same card database as the plain reference in a more compact layout and answers the
 * same lookups and searches. Parse owns the set text, rewrites "Magic" in place, and records each
 * entry as Spans (offset and size) into it. It then fills an open-addressed table keyed by name
 * alone and calls rank. rank sorts entries by name with a byte radix sort and lays out the ranked
 * names and upper-cased set codes end to end. RunSearch walks these to write its grid into one
 * string with offsets. Lookup probes the table by name hash and confirms name and set without
 * regard to case.
 */
#include "bench/tight_cards.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/reference_text.hpp"
#include "cards/helpers.hpp"
#include "platform/rt/rt.hpp"

namespace tight {

using reference::cases;

namespace {

// Plain digits, as nearly every set number is; anything else by the program's number rule.
std::optional<std::int16_t> set_number(std::string_view s) {
    // At most five plain digits are read directly: "007" gives 7, and "40000" gives nothing
    // without trying the program's rule. Text such as "-1" or "" goes to that rule.
    if (!s.empty() && s.size() <= 5) {
        int v = 0;
        std::size_t i = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
        if (i == s.size()) {
            if (v <= 32767) return static_cast<std::int16_t>(v);
            return std::nullopt;
        }
    }
    if (!rt::is_number(s)) return std::nullopt;
    std::optional<std::int16_t> n;
    rt::try_step([&] { n = rt::to_int16(s); });
    return n;
}

// ASCII letters only: no other byte lower-cases into the words looked for.
bool contains_ascii_ci(std::string_view s, std::string_view lower_word) {
    // Only 'A' to 'Z' are folded, by adding 32, so lower_word must be in lower case.
    if (lower_word.size() > s.size()) return false;
    for (std::size_t i = 0; i + lower_word.size() <= s.size(); ++i) {
        std::size_t k = 0;
        for (; k < lower_word.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
            if (c != static_cast<unsigned char>(lower_word[k])) break;
        }
        if (k == lower_word.size()) return true;
    }
    return false;
}

// Bytes are overwritten in place and the span keeps its size, so to must be as long as from, as
// both rewrites here are. The search resumes after each replaced piece.
void rewrite(std::string& text, Span s, std::string_view from, std::string_view to) {
    if (s.size < from.size()) return;
    const std::string_view piece(text.data() + s.at, s.size);
    for (std::size_t at = piece.find(from); at != std::string_view::npos; at = piece.find(from, at + from.size()))
        std::memcpy(text.data() + s.at + at, to.data(), to.size());
}

// Called on the group after its rewrite, so "Magic Card" counts as a spell.
Kind kind_of(std::string_view group) {
    if (group == "Spell Card") return Kind::Spell;
    if (group == "Trap Card") return Kind::Trap;
    return Kind::Monster;
}

// Cuts [begin, end) at sep into at most `most` pieces (the last runs to the end).
void cut(const char* base, std::uint32_t begin, std::uint32_t end, char sep, std::vector<Span>& out, std::size_t most) {
    // Once most - 1 pieces are cut, the rest goes into the last piece, and an empty range gives
    // one empty span. Fields are cut into at most 12 pieces and set numbers into one more than the
    // codes.
    out.clear();
    std::uint32_t start = begin;
    while (out.size() + 1 < most) {
        const void* at = std::memchr(base + start, sep, end - start);
        if (!at) break;
        const auto p = static_cast<std::uint32_t>(static_cast<const char*>(at) - base);
        out.push_back({start, p - start});
        start = p + 1;
    }
    out.push_back({start, end - start});
}

// Hashes the lower-cased name only, eight bytes at a time as little-endian words, with the
// leftover 0 to 7 bytes as a last word. The length seeds the hash, because missing bytes in the
// last word read as zero.
std::uint64_t name_hash(std::string_view name) {
    const auto& lo = cases().lower;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t w = 0;
        for (std::size_t k = 0; k < 8; ++k) w |= std::uint64_t{lo[static_cast<unsigned char>(name[i + k])]} << (8 * k);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    for (std::size_t k = 0; i + k < name.size(); ++k)
        w |= std::uint64_t{lo[static_cast<unsigned char>(name[i + k])]} << (8 * k);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto& lo = cases().lower;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lo[static_cast<unsigned char>(a[i])] != lo[static_cast<unsigned char>(b[i])]) return false;
    return true;
}

// ---- name order ----

struct Key {
    // Big-endian, so comparing heads as integers compares the bytes in order.
    std::uint64_t head;  // eight name bytes from the current depth, big-endian, padded with 0
    std::uint32_t at;
};

// Orders keys[from, to) by name from byte `depth` on (the bytes before are equal): a stable
// radix sort of eight bytes, passes over bytes that every key shares skipped, then each run
// sharing them ordered by the bytes after. Equal names keep their order.
void order_names(const Database& db, std::vector<Key>& keys, std::vector<Key>& spare, std::size_t from, std::size_t to,
                 std::size_t depth) {
    // Few keys: by insertion, which keeps equal names in order.
    auto insertion = [&](std::size_t a, std::size_t b) {
        // A key moves only past strictly greater names, so equal names keep their order.
        for (std::size_t i = a + 1; i < b; ++i) {
            const Key k = keys[i];
            const std::string_view n = db.name(k.at);
            std::size_t j = i;
            for (; j > a && n < db.name(keys[j - 1].at); --j) keys[j] = keys[j - 1];
            keys[j] = k;
        }
    };
    if (to - from < 2) return;
    // Below 48 keys insertion is used instead of counting passes.
    if (to - from < 48) return insertion(from, to);
    // One pass over the keys fills the counts for all eight byte positions.
    std::array<std::array<std::uint32_t, 256>, 8> count{};
    std::size_t longest = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::string_view n = db.name(keys[i].at);
        longest = std::max(longest, n.size());
        std::uint64_t h = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            // Bytes past a name's end count as 0, so "ab" sorts before "abc"; a real 0 byte looks
            // the same and is sorted out below.
            const unsigned char c = depth + b < n.size() ? static_cast<unsigned char>(n[depth + b]) : 0;
            h = h << 8 | c;
            ++count[b][c];
        }
        keys[i].head = h;
    }
    const std::size_t n = to - from;
    // Least significant byte first: each pass is a stable counting sort, so after all eight passes
    // the keys are ordered by head.
    for (std::size_t b = 8; b-- > 0;) {
        auto& c = count[b];
        const unsigned shift = static_cast<unsigned>(8 * (7 - b));
        // If all n keys share the first key's byte at this position, the pass would move nothing
        // and is skipped.
        if (c[(keys[from].head >> shift) & 0xFF] == n) continue;
        // Prefix sums start at from, so the counts become absolute slots in spare.
        std::uint32_t sum = static_cast<std::uint32_t>(from);
        for (auto& v : c) {
            const std::uint32_t here = v;
            v = sum;
            sum += here;
        }
        for (std::size_t i = from; i < to; ++i) spare[c[(keys[i].head >> shift) & 0xFF]++] = keys[i];
        std::copy(spare.begin() + static_cast<std::ptrdiff_t>(from), spare.begin() + static_cast<std::ptrdiff_t>(to),
                  keys.begin() + static_cast<std::ptrdiff_t>(from));
    }
    // Runs of equal heads still need ordering by the bytes after them.
    for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        while (j < to && keys[j].head == keys[i].head) ++j;
        if (j - i > 1) {
            // While some name in the range reaches beyond these eight bytes, the run is sorted
            // again from the next eight.
            if (longest > depth + 8)
                order_names(db, keys, spare, i, j, depth + 8);
            else if (!std::all_of(keys.begin() + static_cast<std::ptrdiff_t>(i),
                                  keys.begin() + static_cast<std::ptrdiff_t>(j),
                                  [&](const Key& k) { return db.name(k.at).size() == db.name(keys[i].at).size(); })) {
                // One length within the eight bytes is one name, in order; else only a 0 byte differs.
                if (j - i < 48)
                    insertion(i, j);
                else
                    std::stable_sort(keys.begin() + static_cast<std::ptrdiff_t>(i),
                                     keys.begin() + static_cast<std::ptrdiff_t>(j),
                                     [&](const Key& a, const Key& b) { return db.name(a.at) < db.name(b.at); });
            }
        }
        i = j;
    }
}

// order_names needs the bytes before depth to be equal for every key, so the prefix all names
// share is measured first and the sort starts past it. Names that all start with "Card " start at
// depth 5. The loop stops once nothing is shared.
void rank(Database& db) {
    const std::size_t n = db.cards.size();
    std::size_t common = n ? db.name(0).size() : 0;
    for (std::size_t i = 1; i < n && common; ++i) {
        const std::string_view a = db.name(0), b = db.name(i);
        std::size_t k = 0;
        const std::size_t most = std::min({common, b.size()});
        while (k < most && a[k] == b[k]) ++k;
        common = k;
    }
    std::vector<Key> keys(n), spare(n);
    for (std::size_t i = 0; i < n; ++i) keys[i].at = static_cast<std::uint32_t>(i);
    order_names(db, keys, spare, 0, n, common);
    db.by_name.resize(n);
    for (std::size_t k = 0; k < n; ++k) db.by_name[k] = keys[k].at;

    // Set codes are few and come in runs: each distinct one gets a number.
    const auto& up = cases().upper;
    std::vector<std::string_view> codes;
    std::vector<std::uint32_t> code_of(n);
    std::uint32_t last = UINT32_MAX;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view code = db.piece(db.cards[i].set_code);
        // The list of known codes is searched only when the code differs from the previous
        // entry's. set_upper grows in step with that list, so both share indexes.
        if (last == UINT32_MAX || codes[last] != code) {
            last = static_cast<std::uint32_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
            if (last == codes.size()) {
                codes.push_back(code);
                std::string u(code);
                for (char& ch : u) ch = static_cast<char>(up[static_cast<unsigned char>(ch)]);
                db.set_upper.push_back(std::move(u));
            }
        }
        code_of[i] = last;
    }
    std::size_t bytes = 0;
    for (const Entry& e : db.cards) bytes += e.name.size;
    db.ranked_names.reserve(bytes);
    // n + 1 offsets bound n names: with names "Bo" and "Al", ranked_names is "AlBo" and ranked_at
    // is {0, 2, 4}. ranked_set holds each ranked entry's set code number.
    db.ranked_at.resize(n + 1);
    db.ranked_set.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        db.ranked_at[k] = static_cast<std::uint32_t>(db.ranked_names.size());
        db.ranked_names.append(db.name(db.by_name[k]));
        db.ranked_set[k] = code_of[db.by_name[k]];
    }
    db.ranked_at[n] = static_cast<std::uint32_t>(db.ranked_names.size());
}

}  // namespace

Database Parse(std::string text, const std::function<void(int)>& progress) {
    Database db;
    // Spans are 32-bit, so an empty text or one over UINT32_MAX bytes gives an empty database.
    if (text.empty() || text.size() > UINT32_MAX) return db;
    db.text = std::move(text);
    std::string& t = db.text;
    const char* base = t.data();
    const auto size = static_cast<std::uint32_t>(t.size());

    // The record ends ("|" and CR LF, LF or CR) and where the records after them begin, from the
    // line feeds and carriage returns.
    std::vector<std::uint32_t> ends, begins{0};
    ends.reserve(size / 96 + 16);
    begins.reserve(size / 96 + 16);
    auto next_of = [&](char c, std::uint32_t from) {
        const void* at = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return at ? static_cast<std::uint32_t>(static_cast<const char*>(at) - base) : size;
    };
    // Finds the same record ends as the plain reference: earliest keeps the look-back inside the
    // current record, and for CR LF next steps past both bytes. begins starts with 0, so it has
    // one entry more than ends.
    for (std::uint32_t lf = next_of('\n', 0), cr = next_of('\r', 0), i, earliest = 0; (i = std::min(lf, cr)) < size;) {
        const std::uint32_t next = i + 1 + (base[i] == '\r' && i + 1 < size && base[i + 1] == '\n');
        if (i > earliest && base[i - 1] == '|') {
            ends.push_back(i - 1);
            begins.push_back(next);
            earliest = next;
        }
        if (lf < next) lf = next_of('\n', next);
        if (cr < next) cr = next_of('\r', next);
    }
    const std::size_t separators = ends.size();

    db.cards.reserve(size / 112 + 16);
    std::vector<Span> fields, codes, numbers;
    int shown = 0;
    // The last record runs to the end of the text; unlike the plain reference, an empty progress
    // function is allowed.
    for (std::size_t r = 0; r <= separators; ++r) {
        if (r > 0 && progress) {
            const int percent = static_cast<int>(
                std::nearbyint(100.0 * static_cast<double>(r) / static_cast<double>(separators)));
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
        const std::uint32_t begin = begins[r];
        const std::uint32_t end = r < separators ? ends[r] : size;
        const std::size_t first = db.cards.size();
        // Each record adds a blank entry first, so empty and short records still leave one.
        db.cards.emplace_back();
        if (begin == end) continue;
        cut(base, begin, end, '|', fields, 12);
        const std::size_t nf = fields.size();
        if (nf < 4 || fields[3].size == 0) continue;
        cut(base, fields[3].at, fields[3].at + fields[3].size, ';', codes, SIZE_MAX);
        numbers.clear();
        // Set numbers beyond the codes stay together in one last piece, which is never read.
        if (fields[2].size > 0) cut(base, fields[2].at, fields[2].at + fields[2].size, ';', numbers, codes.size() + 1);
        // The rewrites come before group is viewed, so the kind and the flag see "Spell".
        if (nf > 4) rewrite(t, fields[4], "Magic Card", "Spell Card");
        if (nf > 5) rewrite(t, fields[5], "Magic", "Spell");
        const std::string_view group = nf > 4 ? db.piece(fields[4]) : std::string_view();
        // Computed once per record, and only with at least eleven fields, matching the flag in the
        // plain reference.
        const bool extra_deck = nf > 10 && (contains_ascii_ci(group, "fusion") || contains_ascii_ci(group, "synchro"));
        const Kind kind = kind_of(group);
        for (std::size_t j = 0; j < codes.size(); ++j) {
            if (j > 0) db.cards.emplace_back();
            Entry& e = db.cards[first + j];
            e.name = fields[1];
            // A missing or unreadable number leaves the entry with its name only.
            const auto number = j < numbers.size() ? set_number(db.piece(numbers[j])) : std::nullopt;
            if (!number) continue;
            e.set_number = *number;
            e.set_code = codes[j];
            if (nf <= 4) continue;
            e.kind = kind;
            // Fields 4 to 10 fill these in order; only an eleventh field lets the extra-deck flag
            // through.
            Span* in_order[] = {&e.group, &e.attribute, &e.level, &e.icon, &e.atk, &e.def, &e.desc};
            std::size_t f = 4;
            for (; f <= 10 && f < nf; ++f) *in_order[f - 4] = fields[f];
            if (f > 10) e.fusion = extra_deck;
        }
    }

    // The lookup table: linear probing, entries put in by position, so the first match met on a
    // name's probe sequence is the lowest position of that name.
    std::size_t slots = 16;
    while (slots < db.cards.size() * 2) slots *= 2;
    // The table has at least twice as many slots as entries, and a power of two, so a mask
    // replaces the modulo and half or more of the slots stay empty: 1000 entries get 2048. A slot
    // value of 0 means empty, so each entry is stored as its index plus one.
    db.by_name_hash.assign(slots, 0);
    // The slots are fetched a few entries ahead: the table is larger than the nearer caches.
    std::vector<std::uint32_t> home(db.cards.size());
    for (std::size_t i = 0; i < home.size(); ++i)
        home[i] = static_cast<std::uint32_t>(name_hash(db.name(i)) & (slots - 1));
    for (std::size_t i = 0; i < home.size(); ++i) {
        if (i + 16 < home.size()) __builtin_prefetch(&db.by_name_hash[home[i + 16]], 1);
        std::size_t s = home[i];
        while (db.by_name_hash[s]) s = (s + 1) & (slots - 1);
        db.by_name_hash[s] = static_cast<std::uint32_t>(i + 1);
    }

    // rank runs last, and the ranked tables it fills are what RunSearch's grid reads.
    rank(db);
    return db;
}

Database Load(const std::filesystem::path& file, const std::function<void(int)>& progress) {
    return Parse(reference::read_set_file(file), progress);
}

tw::Card Lookup(const Database& db, std::string_view set, std::string_view name) {
    const std::size_t slots = db.by_name_hash.size();
    // A default Database has no slots and finds nothing.
    if (slots) {
        for (std::size_t s = name_hash(name) & (slots - 1); db.by_name_hash[s]; s = (s + 1) & (slots - 1)) {
            const Entry& e = db.cards[db.by_name_hash[s] - 1];
            // Entries of the same name in other sets, and other names on the probe path, are
            // passed over; an empty slot ends the search.
            if (!equals_ci(db.piece(e.name), name) || !equals_ci(db.piece(e.set_code), set)) continue;
            tw::Card out;
            out.Name = db.piece(e.name);
            out.Def = db.piece(e.def);
            out.Atk = db.piece(e.atk);
            out.Desc = db.piece(e.desc);
            out.Group = db.piece(e.group);
            out.Level = db.piece(e.level);
            out.Attribute = db.piece(e.attribute);
            out.Icon = db.piece(e.icon);
            out.SetCode = db.piece(e.set_code);
            out.SetNumber = e.set_number;
            // As in the plain reference, the group is checked again for entries that lack the
            // flag.
            out.Fusion = e.fusion || contains_ascii_ci(out.Group, "fusion") || contains_ascii_ci(out.Group, "synchro");
            return out;
        }
    }
    tw::Card bad;
    bad.Name = tw::kBadCard;
    return bad;
}

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

struct Range {
    bool on = false;
    std::int32_t value = 0;
    int compare = 0;
};

// The box is judged by the program's number test and converted with rt::to_long.
Range make_range(const std::string& box, int compare) {
    Range r;
    if (!tw::IsNumber(box)) return r;
    r.on = true;
    r.value = rt::to_long(box);
    r.compare = compare;
    return r;
}

bool keeps(std::string_view value, const Range& r) {
    std::int32_t v = 0;
    // Up to nine plain digits are read directly, which fits int32. Anything else, empty text
    // included, goes through the program's number test and fails if it is not a number.
    bool digits = !value.empty() && value.size() <= 9;
    for (std::size_t i = 0; digits && i < value.size(); ++i) {
        digits = value[i] >= '0' && value[i] <= '9';
        v = v * 10 + (value[i] - '0');
    }
    if (!digits) {
        const std::string text(value);
        if (!tw::IsNumber(text)) return false;
        v = rt::to_long(text);
    }
    switch (r.compare) {
        case 0: return v <= r.value;
        case 1: return v >= r.value;
        case 2: return v == r.value;
        default: return false;
    }
}

}  // namespace

void RunSearch(const Database& db, const Filter& f, Search& out) {
    const bool all_sets = rt::trim(f.set) == "All";
    const reference::Pattern name = reference::make_pattern(f.name);
    // Any non-blank attribute box switches on the kind tests, but only an exact match of one of
    // these six names, with case, fills attribute. Any other value leaves it empty and so drops
    // every monster.
    const bool kind_tests = !blank(f.attribute);
    std::string attribute;
    for (const char* known : {"Wind", "Water", "Dark", "Light", "Earth", "Fire"})
        if (f.attribute == known) attribute = rt::lcase(known);
    const Range level = make_range(f.level, f.level_compare), atk = make_range(f.atk, f.atk_compare),
                def = make_range(f.def, f.def_compare);
    const bool stats = level.on || atk.on || def.on;
    const auto& lo = cases().lower;
    auto equals_lower = [&](std::string_view text, std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (lo[static_cast<unsigned char>(text[i])] != static_cast<unsigned char>(word[i])) return false;
        return true;
    };

    out.hits.clear();
    std::vector<unsigned char> hit(db.cards.size());
    for (std::uint32_t i = 0; i < db.cards.size(); ++i) {
        const Entry& e = db.cards[i];
        if (e.name.size == 0) continue;
        if (!all_sets && db.piece(e.set_code) != f.set) continue;
        if (e.kind == Kind::Spell ? !f.spells : e.kind == Kind::Trap ? !f.traps : !f.monsters) continue;
        if (name.on && !reference::matches(db.piece(e.name), name)) continue;
        const bool monster = e.kind == Kind::Monster;
        if (kind_tests) {
            // With the box set, entries with no level, attribute or icon are dropped whatever
            // their kind.
            if (e.level.size == 0 && e.attribute.size == 0 && e.icon.size == 0) continue;
            if (monster && (attribute.empty() || !equals_lower(db.piece(e.attribute), attribute))) continue;
        }
        // Only monsters are held to the ranges, and only to the ranges that are on.
        if (stats && monster &&
            ((level.on && !keeps(db.piece(e.level), level)) || (atk.on && !keeps(db.piece(e.atk), atk)) ||
             (def.on && !keeps(db.piece(e.def), def))))
            continue;
        out.hits.push_back(i);
        hit[i] = 1;
    }

    // grid_at holds two offsets per row after a leading 0: row k's set code is [grid_at[2k],
    // grid_at[2k+1]) and its name is [grid_at[2k+1], grid_at[2k+2]).
    out.grid_text.clear();
    out.grid_at.clear();
    out.grid_at.reserve(2 * out.hits.size() + 1);
    out.grid_at.push_back(0);
    // Walking by_name gives the rows in name order, and k indexes the ranked tables directly, so
    // nothing is sorted per search.
    for (std::size_t k = 0; k < db.by_name.size(); ++k) {
        if (!hit[db.by_name[k]]) continue;
        out.grid_text.append(db.set_upper[db.ranked_set[k]]);
        out.grid_at.push_back(static_cast<std::uint32_t>(out.grid_text.size()));
        out.grid_text.append(db.ranked_names, db.ranked_at[k], db.ranked_at[k + 1] - db.ranked_at[k]);
        out.grid_at.push_back(static_cast<std::uint32_t>(out.grid_text.size()));
    }
}

}  // namespace tight
