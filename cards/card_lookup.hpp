#pragma once
// Finding the full card record for a set code and a card name, and token cards, which live in
// the token file beside the program instead of the card database.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card.hpp"
#include "cards/card_store.hpp"
#include "cards/keyed_hash.hpp"

namespace tw {

class Tablewright;

inline constexpr std::string_view kTokenSet = "token";

// Letter case never matters. The set "token" (any case) is a token; then the last search's hits
// when their first hit is of this set (matched by name alone); then the first database entry
// of this name and set. A card found nowhere comes back named "bad card".
Card LookupCard(Tablewright& tw, const std::string& set, const std::string& name);

// The token of that name from the file "<set>.ptcg" of the program folder; "bad card" when the
// file or the token's type line is missing. "Face Down Card" is answered without the file.
Card LoadTokenCard(Tablewright& tw, const std::string& set, const std::string& name);

// A card the opponent names as it puts it on the table or shows what it is. One that LookupCard
// does not find is the opponent's own (a token of its file, a card of a set we lack): a card of
// that name and set with nothing else known, remembered so that the duel log and the card panel
// show it as any card. The name and set are the peer's, so they are cut to a card name's length
// and their control characters become blanks.
Card PeerNamedCard(Tablewright& tw, const std::string& set, const std::string& name);

// LookupCard, else a card the opponent named that our card data lacks; "bad card" when neither
// has it.
Card LookupShownCard(Tablewright& tw, const std::string& set, const std::string& name);

// The database entries by a hash of their lower-cased name, for a database that is not changed
// after the load: both the lookup by set and name and the lookup among the last search's hits
// (by name alone) find their candidates here. An open-addressing table with linear probing that
// holds each name once, at its lowest position; from there the entries of that name follow one
// another, lowest position first. So a set file of many entries of one name costs one slot, and
// neither the load nor a look-up of another name walks past its copies. It remembers the
// database and the state it was built for; a database changed since is searched entry by entry,
// as is one never indexed.
// A set file is anyone's text, so the names are hashed under a key drawn for each index
// (cards/keyed_hash.hpp).
struct CardLookupIndex {
    static constexpr std::uint32_t kNoMore = UINT32_MAX;
    const CardStore* data = nullptr;
    std::uint64_t generation = 0;
    std::array<unsigned char, 256> lower{};  // the byte each byte lower-cases to
    // Per slot: a tag of eight bits of the name's hash, never 0 (0: an empty slot), and the
    // lowest position of the name. The tags alone stay in the nearer caches: most slots of a
    // probe sequence are passed over without reading the entry.
    std::vector<std::uint8_t> tags;
    std::vector<std::uint32_t> slots;
    // Per position: the next position of the same name, kNoMore after the last.
    std::vector<std::uint32_t> next;
    HashKey key{};  // drawn when the index is built
    // The lower-cased name's keyed hash.
    std::uint64_t hash(std::string_view name) const;
    // As rt::equals_ci, through the table.
    bool equals_ci(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower[static_cast<unsigned char>(a[i])] != lower[static_cast<unsigned char>(b[i])]) return false;
        return true;
    }
    // From the low bits: the high ones choose the home slot, so neighbours share them.
    static std::uint8_t tag(std::uint64_t hash) {
        return static_cast<std::uint8_t>((hash & 0xFF) | ((hash & 0xFF) == 0));
    }
    // The first slot of a name's probe sequence.
    std::size_t home(std::uint64_t hash) const {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * slots.size()) >> 64);
    }
};

// Builds the index for the database as it is now; the set load calls it once.
void IndexCardDatabase(Tablewright& tw);

}  // namespace tw
