#pragma once
// The player's piles and the drawing state, and what the pile viewer shows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cards/card.hpp"
#include "platform/rt/rt_array.hpp"

namespace tw {

struct PileState {
    // Element 0 of each stays empty; as the duel window's load leaves them.
    rt::Array<Card> DeckCards{60};  // element 1 is the top
    rt::Array<Card> HandCards{0};   // element i + 1 is item i of the hand list
    rt::Array<Card> TrashCards{0};  // graveyard and removed-from-game pile
    rt::Array<Card> ExtraDeckCards{0};
    std::int32_t DrawnCount = 0;
    std::int32_t DeckRemaining = 0;
    bool DeckFaceUp = false;
    bool DeckLoaded = false;
    Card LastDrawnCard;
    bool PlayedOffline = false;

    // What the pile viewer shows; "" while no look is open.
    std::string PileViewMode;

    // Every pile empty and nothing drawn, the deck with its 60 blank places: as the duel
    // window's load leaves them.
    void Empty() {
        EmptyDecksAndHand();
        EmptyTrash();
    }
    void EmptyDecksAndHand() {
        DrawnCount = 0;
        ExtraDeckCards.redim(0);
        HandCards.redim(0);
        DeckCards.redim(60);
    }
    void EmptyTrash() { TrashCards.redim(0); }
    // A new duel: the piles empty, no deck taken to the table, nothing played without an opponent.
    void Reset() {
        Empty();
        PlayedOffline = false;
        DeckLoaded = false;
    }
    // A play at a table without a connection: the piles are the player's own business from then
    // on, and a connection needs a reset first.
    void NotePlay(bool connected) {
        if (!connected) PlayedOffline = true;
    }
    // The deck handed over from the deck editor, each pile from element 1 on. The main deck ends
    // with its last card; the extra deck only grows (the load and both resets have emptied it).
    void TakeDeck(std::vector<Card> deck, std::vector<Card> extra) {
        const int n = static_cast<int>(deck.size());
        DeckCards.redim_preserve(n);
        for (int i = 0; i < n; ++i) DeckCards.at(i + 1) = std::move(deck[static_cast<std::size_t>(i)]);
        const int x = static_cast<int>(extra.size());
        if (ExtraDeckCards.ubound() < x) ExtraDeckCards.redim_preserve(x);
        for (int i = 0; i < x; ++i) ExtraDeckCards.at(i + 1) = std::move(extra[static_cast<std::size_t>(i)]);
        DeckLoaded = true;
    }
};

}  // namespace tw
