/*
 * Keeps the player's deck, hand and graveyard arrays, held in the Tablewright's piles, in a shape
 * every move can rely on: entries from element 1 on, each holding a card name or the tombstone
 * kDrawn. RecountDeck packs the live deck cards to the front and recomputes DeckRemaining and
 * DrawnCount. ShuffleDeck, DrawCard, PutCardInDeck and UpdateStats run it first, so they can treat
 * deck[1] to deck[DeckRemaining] as the cards left. A draw copies deck[1] into HandCards and the
 * hand list together, tombstones the deck entry, recounts and writes a chat line. UpdateStats
 * fills the count grid and sends the same five counts as a PileCounts command.
 */
#include "table/piles.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/hand.hpp"
#include "table/pile_viewer.hpp"

namespace tw {

// Names made only of blanks count as live here, while HoldsCard trims them and does not count
// them.
bool IsLiveEntry(const Card& c) { return !c.Name.empty() && c.Name != kDrawn; }

void RecountDeck(Tablewright& tw) {
    auto& deck = tw.piles.DeckCards;
    // The loops start at 1, so element 0 is never moved or counted; the max below keeps a negative
    // ubound from reaching reserve.
    const int n = deck.ubound();
    // Every duel-log line recounts the deck, so the records are moved, never copied.
    std::vector<Card> live;
    std::vector<Card> dead;
    live.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        if (IsLiveEntry(deck[i])) {
            live.push_back(std::move(deck[i]));
        } else {
            dead.push_back(std::move(deck[i]));
        }
    }
    // Example: A, DRAWN, B, "", C becomes A, B, C, DRAWN, DRAWN with DeckRemaining 3 and
    // DrawnCount 2; the dead records keep their order and their other fields.
    const int l = static_cast<int>(live.size());
    if (l >= 1) {
        for (int i = 1; i <= l; ++i) deck[i] = std::move(live[static_cast<std::size_t>(i - 1)]);
        for (int i = l + 1; i <= n; ++i) {
            deck[i] = std::move(dead[static_cast<std::size_t>(i - l - 1)]);
            // An empty name in the tail also becomes a tombstone, so only the no-live-card case
            // below leaves an empty entry behind.
            deck[i].Name = kDrawn;
        }
        tw.piles.DeckRemaining = l;
        tw.piles.DrawnCount = n - l;
    } else if (n >= 1) {
        for (int i = 1; i <= n; ++i) deck[i] = std::move(dead[static_cast<std::size_t>(i - 1)]);
        // The empty top entry stands for "no card"; the draw and the counts know it.
        deck[1] = Card{};
        tw.piles.DeckRemaining = 1;
        if (n >= 2) {
            deck[2].Name = kDrawn;
            tw.piles.DrawnCount = 1;
        } else {
            tw.piles.DrawnCount = 0;
        }
    } else {
        // There is no element 1 at all (ubound below 1).
        tw.piles.DeckRemaining = 0;
        tw.piles.DrawnCount = 0;
    }
}

void UpdateStats(Tablewright& tw) {
    auto& duel = tw.FormA();
    auto& grid = duel.Counts.Stats;

    const std::int16_t hand = rt::cint16(duel.Hand.hand.list_count());
    grid.set_text_matrix(1, 1, rt::cstr(hand));

    // Recounted first so DeckRemaining is current. The count shown is of live entries, so the
    // empty top entry of a deck with no card shows 0 here while DeckRemaining says 1.
    RecountDeck(tw);
    std::int16_t deck = 0;
    for (int i = 1; i <= tw.piles.DeckCards.ubound(); ++i)
        if (IsLiveEntry(tw.piles.DeckCards[i])) rt::inc16(deck);
    grid.set_text_matrix(2, 1, rt::cstr(deck));

    std::int16_t graveyard = 0;
    std::int16_t removed = 0;
    for (int i = 1; i <= tw.piles.TrashCards.ubound(); ++i) {
        const Card& c = tw.piles.TrashCards[i];
        if (!IsLiveEntry(c)) continue;
        // Each live trash entry goes to one of the two counters, chosen by its flag.
        rt::inc16(c.RemovedFromGame ? removed : graveyard);
    }
    grid.set_text_matrix(3, 1, rt::cstr(graveyard));
    grid.set_text_matrix(4, 1, rt::cstr(removed));

    std::int16_t extra = 0;
    for (int i = 1; i <= tw.piles.ExtraDeckCards.ubound(); ++i)
        if (IsLiveEntry(tw.piles.ExtraDeckCards[i])) rt::inc16(extra);
    grid.set_text_matrix(5, 1, rt::cstr(extra));

    SendCommand(tw, cmd::PileCounts(hand, deck, graveyard, removed, extra));
}

std::string CardMarkup(const Card& c) { return "{card='" + c.Name + "' set='" + c.SetCode + "'}"; }

bool HoldsCard(const Card& c) { return c.Name != kDrawn && !rt::trim(c.Name).empty(); }

void AppendToTrash(Tablewright& tw, Card card) {
    auto& trash = tw.piles.TrashCards;
    // The card always goes after the current upper bound, and tombstones already in the trash are
    // not reused.
    const int at = trash.ubound() + 1;
    trash.redim_preserve(at);
    trash[at] = std::move(card);
}

void AppendToHand(Tablewright& tw, Card card) {
    auto& list = tw.FormA().Hand.hand;
    // The index follows the hand list, not HandCards.ubound, so HandCards[at] stands for list item
    // at - 1 even when HandCards was longer.
    const int at = list.list_count() + 1;
    tw.piles.HandCards.redim_preserve(at);
    // The name is added before the move, which may leave card.Name empty.
    list.add_item(card.Name);
    tw.piles.HandCards[at] = std::move(card);
}

namespace {

// 0 to n: the integer part of a fraction in [0, 1) times (n + 1).
int RandomIndex(Tablewright& tw, int n) { return static_cast<int>(static_cast<double>(tw.random.rnd()) * (n + 1)); }

}  // namespace

void ShuffleDeck(Tablewright& tw) {
    RecountDeck(tw);
    auto& deck = tw.piles.DeckCards;
    // After the recount this is 0 only when there is no element 1; a deck with no card counts its
    // empty top entry as 1 and is shuffled anyway.
    const int n = tw.piles.DeckRemaining;
    if (n == 0) {
        ShowMessage(tw, "There are no cards left in the deck");
        return;
    }
    const int ub = deck.ubound();
    tw.random.randomize(tw.app.clock().time_of_day_s());
    // The 121 passes walk j through 1..n in turn (1, 2, 3, 1, ... for n = 3), each swapped with a
    // random entry; r = 0 is skipped because element 0 lies outside the deck.
    for (int i = 0; i <= 120; ++i) {
        const int j = (i % n) + 1;
        const int r = RandomIndex(tw, n);
        if (r != 0) std::swap(deck[j], deck[r]);
    }
    tw.random.randomize(tw.app.clock().time_of_day_s());
    // n + 1 may be the first tombstone: the next recount moves the card swapped with it to the
    // bottom of the live part.
    for (int k = 0; k <= 2500; ++k) {
        const int a = RandomInt(tw, 0, n + 1);
        const int b = RandomIndex(tw, n);
        // The checks skip element 0, self-swaps and indexes past the array's end.
        if (a > 0 && b > 0 && a != b && a <= ub && b <= ub) std::swap(deck[a], deck[b]);
    }
}

void DrawCard(Tablewright& tw, bool show) {
    if (!tw.piles.DeckLoaded) {
        ShowMessage(tw, "Please goto file then to deck and make or load a deck");
        return;
    }
    RecountDeck(tw);
    auto& duel = tw.FormA();
    auto& hand = tw.piles.HandCards;
    // The hand grows before the deck is checked, so a draw that finds no card still leaves one
    // empty HandCards element.
    const int last = duel.Hand.hand.list_count() + 1;
    hand.redim_preserve(last);

    auto& deck = tw.piles.DeckCards;
    // A deck array with no element 1 holds no card either.
    if (deck.ubound() < 1 || !IsLiveEntry(deck[1])) return;

    // Read before it is cleared: a card lying face up inside the deck is named in the log whatever
    // show says.
    const bool face_up_inside = deck[1].Flipped;
    deck[1].Flipped = false;
    hand[last] = deck[1];
    // Taken before Horizontal and PictureDrawn are cleared, so LastDrawnCard keeps those two flags
    // as the deck held them.
    tw.piles.LastDrawnCard = hand[last];
    // The recount below moves this tombstone behind the live cards, so deck[1] becomes the next
    // card.
    deck[1].Name = kDrawn;
    duel.Hand.hand.add_item(hand[last].Name);
    hand[last].Flipped = false;
    hand[last].Horizontal = false;
    hand[last].PictureDrawn = false;
    RecountDeck(tw);

    const Card drawn = hand[last];
    std::string next;
    // After the last card the top entry is no card: naming it would show an empty reference.
    if (tw.piles.DeckFaceUp && IsLiveEntry(deck[1])) next = ". The next card in the deck is " + CardMarkup(deck[1]);

    std::string line;
    // A face-up card takes precedence over show; with neither, only the player's name and the draw
    // are logged.
    if (face_up_inside)
        line = tw.prefs.UserName + " drew a FACE UP " + CardMarkup(drawn) + next;
    else if (show)
        line = tw.prefs.UserName + " drew a " + CardMarkup(drawn) + next;
    else
        line = tw.prefs.UserName + " drew a card";
    AddChat(tw, line, "Game", true);
    RefreshPileViewerForDeck(tw);
}

void CompactHand(Tablewright& tw) {
    auto& hand = tw.piles.HandCards;
    std::vector<Card> kept;
    // This loop starts at element 0, so a live entry there is kept too; the kept cards land at
    // element 1 onward.
    for (int i = 0; i <= hand.ubound(); ++i)
        if (IsLiveEntry(hand[i])) kept.push_back(hand[i]);
    rt::Array<Card> fresh(static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) fresh[static_cast<int>(i) + 1] = kept[i];
    hand = std::move(fresh);

    auto& list = tw.FormA().Hand.hand;
    // Refilled so that list item i - 1 names HandCards[i].
    list.clear();
    for (int i = 1; i <= hand.ubound(); ++i) list.add_item(hand[i].Name);
}

int FreePileEntry(rt::Array<Card>& pile, int from, bool empty_is_free) {
    for (int i = from; i <= pile.ubound(); ++i) {
        const std::string& name = pile[i].Name;
        if (name == kDrawn || (empty_is_free && name.empty())) return i;
    }
    const int grown = pile.ubound() + 1;
    pile.redim_preserve(grown);
    // Named DRAWN so the new entry stays a tombstone until the caller fills it.
    pile[grown].Name = kDrawn;
    return grown;
}

void PutCardInDeck(Tablewright& tw, const Card& card, DeckEnd end) {
    RecountDeck(tw);
    auto& deck = tw.piles.DeckCards;
    const int ub = deck.ubound();
    // After the recount any free entry lies behind the live cards, so the last one is free
    // whenever one is: the shift to the top overwrites it.
    const int free = FreePileEntry(deck, 1, true);
    // A grown deck gained a tombstone; counting it here means the decrement below leaves
    // DrawnCount unchanged. DeckRemaining is left for the next recount.
    if (deck.ubound() > ub) ++tw.piles.DrawnCount;
    if (end == DeckEnd::Top) {
        // Example: A, B, DRAWN with card X on top gives X, A, B, so the free entry at the end is
        // overwritten by B. At the bottom X simply takes deck[3].
        for (int j = deck.ubound() - 1; j >= 1; --j) deck[j + 1] = deck[j];
        deck[1] = card;
    } else {
        deck[free] = card;
    }
    --tw.piles.DrawnCount;
}

}  // namespace tw

namespace tw {

void HandPanel::drawcard_Click() {
    window_.Trapped("DrawCard", [&] {
        // Without a deck this button returns silently, while DrawAndShow lets DrawCard show its
        // message.
        if (!tw_.piles.DeckLoaded) return;
        tw_.piles.NotePlay(window_.Connection.Connected());
        // The card is named in the log only when the deck is face up.
        DrawCard(tw_, tw_.piles.DeckFaceUp);
    });
}

void HandPanel::DrawAndShow_Click() {
    window_.Trapped("DrawAndShow", [&] {
        tw_.piles.NotePlay(window_.Connection.Connected());
        DrawCard(tw_, true);
    });
}

}  // namespace tw
