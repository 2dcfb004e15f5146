#include "cards/card_lookup.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cards/helpers.hpp"
#include "cards/keyed_hash.hpp"
#include "cards/token_files.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

Card bad_card() {
    Card c;
    c.Name = kBadCard;
    return c;
}

const CardLookupIndex* usable_index(const Tablewright& tw) {
    const auto* ix = tw.cards.CardDatabaseIndex.get();
    if (!ix || ix->data != &tw.cards.CardDatabase || ix->generation != tw.cards.CardDatabase.generation())
        return nullptr;
    return ix;
}

// Calls found(position) for every database entry of this name, letter case aside, lowest
// position first, until it returns true; returns whether one did.
template <class F>
bool each_entry_named(const Tablewright& tw, std::string_view name, F found) {
    const auto& db = tw.cards.CardDatabase;
    if (const auto* ix = usable_index(tw)) {
        const std::size_t n = ix->slots.size();
        const std::uint64_t h = ix->hash(name);
        const std::uint8_t tag = CardLookupIndex::tag(h);
        for (std::size_t s = ix->home(h); ix->tags[s] != 0; s = s + 1 == n ? 0 : s + 1) {
            if (ix->tags[s] != tag || !ix->equals_ci(db.name(ix->slots[s]), name)) continue;
            for (std::uint32_t at = ix->slots[s]; at != CardLookupIndex::kNoMore; at = ix->next[at])
                if (found(at)) return true;
            return false;
        }
        return false;
    }
    for (std::size_t i = 0; i < db.size(); ++i)
        if (rt::equals_ci(db.name(i), name) && found(static_cast<std::uint32_t>(i))) return true;
    return false;
}

// The first hit of this name. Many hits (a full search caches the whole database, and a deck
// check looks up every line) are found through the database's index.
std::optional<std::uint32_t> find_in_hits(const Tablewright& tw, std::string_view name) {
    const auto& hits = tw.editor.SearchResults.positions();
    constexpr std::size_t kScanned = 64;
    if (hits.size() <= kScanned || !tw.editor.SearchResults.ascending() || !usable_index(tw)) {
        for (std::uint32_t at : hits)
            if (rt::equals_ci(tw.cards.CardDatabase.name(at), name)) return at;
        return std::nullopt;
    }
    std::optional<std::uint32_t> first;
    each_entry_named(tw, name, [&](std::uint32_t at) {
        if (!std::binary_search(hits.begin(), hits.end(), at)) return false;
        first = at;
        return true;
    });
    return first;
}

// Far beyond any card's name or set code, and little enough for a label and a log line.
constexpr std::size_t kLongestPeerName = 256;
constexpr std::size_t kLongestPeerSet = 64;
// A long duel against many tokens must not grow the list for ever.
constexpr std::size_t kRememberedPeerCards = 64;

std::string PlainPeerText(const std::string& text, std::size_t longest) {
    std::string out = text.substr(0, longest);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// The token file's "fusion" value means minus one as a number, blanks around it allowed.
bool is_minus_one(const std::string& value) {
    if (!rt::is_number(value)) return false;
    double v = 0;
    if (!rt::try_step([&] { v = rt::to_double(value); })) return false;
    return v == -1.0;
}

}  // namespace

std::uint64_t CardLookupIndex::hash(std::string_view name) const {
    return KeyedHash(key, name, [this](std::uint64_t w) {
        // Names are nearly all ASCII: eight bytes lower-cased at once; any other byte by the table.
        if ((w & 0x8080808080808080ull) == 0) return LowerAsciiWord(w);
        std::uint64_t out = 0;
        for (int k = 0; k < 64; k += 8) out |= std::uint64_t{lower[(w >> k) & 0xFF]} << k;
        return out;
    });
}

void IndexCardDatabase(Tablewright& tw) {
    auto ix = std::make_shared<CardLookupIndex>();
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    const std::string lowered = rt::lcase(bytes);
    for (int b = 0; b < 256; ++b)
        ix->lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(lowered[static_cast<std::size_t>(b)]);
    ix->key = FreshHashKey();
    const auto& db = tw.cards.CardDatabase;
    ix->data = &db;
    ix->generation = db.generation();
    // At most two thirds full, so that probe sequences stay short.
    const std::size_t n = db.size() + db.size() / 2 + 1;
    ix->tags.assign(n, 0);
    ix->slots.resize(n);
    ix->next.resize(db.size());
    std::vector<std::uint64_t> hashes(db.size());
    for (std::size_t i = 0; i < db.size(); ++i) hashes[i] = ix->hash(db.name(i));
    // While filling, the latest position of each name, kept at its lowest: a new entry of the
    // name goes in after the latest in one step, however many came before it.
    std::vector<std::uint32_t> latest(db.size());
    // The slots are larger than the nearer caches: they are fetched some entries ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (i + kAhead < hashes.size()) __builtin_prefetch(&ix->slots[ix->home(hashes[i + kAhead])], 1);
        const auto at = static_cast<std::uint32_t>(i);
        const std::uint8_t tag = CardLookupIndex::tag(hashes[i]);
        // The same name: the whole hash first, then the same piece of the text (the printings
        // of one record), and only then the text itself.
        auto same_name = [&](std::uint32_t other) {
            if (hashes[other] != hashes[i]) return false;
            const CardStore::Span a = db.entry(other).name, b = db.entry(i).name;
            return (a.at == b.at && a.size == b.size) || ix->equals_ci(db.piece(a), db.piece(b));
        };
        std::size_t s = ix->home(hashes[i]);
        while (ix->tags[s] != 0 && (ix->tags[s] != tag || !same_name(ix->slots[s]))) s = s + 1 == n ? 0 : s + 1;
        ix->next[at] = CardLookupIndex::kNoMore;
        if (ix->tags[s] == 0) {
            ix->tags[s] = tag;
            ix->slots[s] = at;
            latest[at] = at;
        } else {
            const std::uint32_t lowest = ix->slots[s];
            ix->next[latest[lowest]] = at;
            latest[lowest] = at;
        }
    }
    tw.cards.CardDatabaseIndex = std::move(ix);
}

Card LookupCard(Tablewright& tw, const std::string& set, const std::string& name) {
    if (rt::equals_ci(set, kTokenSet)) return LoadTokenCard(tw, set, name);

    const CardView first_hit = tw.editor.SearchResults[0];
    if (!first_hit.Name.empty() && rt::equals_ci(first_hit.SetCode, set)) {
        if (const auto at = find_in_hits(tw, name)) return tw.cards.CardDatabase[*at].card();
    }

    std::optional<std::uint32_t> found;
    const CardLookupIndex* ix = usable_index(tw);
    each_entry_named(tw, name, [&](std::uint32_t at) {
        const std::string_view code = tw.cards.CardDatabase.set_code(at);
        if (!(ix ? ix->equals_ci(code, set) : rt::equals_ci(code, set))) return false;
        found = at;
        return true;
    });
    if (!found) return bad_card();
    Card c = tw.cards.CardDatabase[*found].card();
    if (IsExtraDeckGroup(c.Group)) c.Fusion = true;
    return c;
}

Card LoadTokenCard(Tablewright& tw, const std::string& set, const std::string& name) {
    if (name == kFaceDownCard) {
        Card c;
        c.Name = kFaceDownCard;
        return c;
    }
    const auto file = tw.path_of(set + ".ptcg");
    if (!FileExists(file)) return bad_card();

    // The file is read once for all the keys, and kept until it changes.
    const auto section = TokenSection(tw, file, name);
    auto value = [&](const char* key) { return section ? TokenValue(*section, key) : std::string(); };
    Card c;
    c.Fusion = is_minus_one(value("fusion"));
    c.Group = value("group");
    if (c.Group.empty()) {
        c.Name = kBadCard;
        return c;
    }
    c.Name = name;
    c.SetCode = set;
    c.Attribute = value("type");
    c.Atk = value("atk");
    c.Icon = value("icon");
    c.Def = value("def");
    c.Desc = value("desc");
    c.Level = value("level");
    return c;
}

Card PeerNamedCard(Tablewright& tw, const std::string& set, const std::string& name) {
    Card found = LookupCard(tw, set, name);
    if (found.Name != kBadCard) return found;
    Card card;
    card.Name = PlainPeerText(name, kLongestPeerName);
    card.SetCode = PlainPeerText(set, kLongestPeerSet);
    if (card.Name.empty()) return card;
    auto& known = tw.cards.OpponentsOwnCards;
    std::erase_if(known, [&](const Card& c) { return c.Name == card.Name && c.SetCode == card.SetCode; });
    if (known.size() >= kRememberedPeerCards) known.erase(known.begin());
    known.push_back(card);
    return card;
}

Card LookupShownCard(Tablewright& tw, const std::string& set, const std::string& name) {
    Card found = LookupCard(tw, set, name);
    if (found.Name != kBadCard) return found;
    const auto& known = tw.cards.OpponentsOwnCards;
    for (auto it = known.rbegin(); it != known.rend(); ++it)
        if (rt::equals_ci(it->Name, name) && rt::equals_ci(it->SetCode, set)) return *it;
    return found;
}

}  // namespace tw
