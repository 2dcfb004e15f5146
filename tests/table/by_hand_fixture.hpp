#pragma once
// A table with the sample slot frames on which cards are put by name, with the piles set up by
// name, and a census of where every card lies, so that a move can be checked for losing or
// doubling a card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "duel/forma.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_pictures.hpp"
#include "table/pile_viewer.hpp"
#include "table/piles.hpp"
#include "tests/table/field_fixture.hpp"
#include "tests/table/piles_fixture.hpp"

namespace tw::test {

using Lines = std::vector<std::string>;

// Where each card lies: "deck", "hand", "graveyard", "rfg", "extra", "field", one entry per copy.
using Census = std::map<std::string, std::vector<std::string>>;

struct ByHandTable {
    FieldFixture fx;
    Tablewright& tw = fx.tw();
    win::FormA& duel = fx.duel();

    // A row that no pile holds: the pile viewer's refresh rebuilds its list, so the row goes
    // with one.
    static constexpr const char* kStaleRow = "(stale)";
    // The real pile viewer, loaded on PileViewMode and shown or hidden, its rows marked stale.
    void OpenViewer(bool shown) {
        auto& v = tw.view();
        if (shown)
            v.show(&duel);
        else
            v.hide();
        MarkViewerStale();
    }
    void MarkViewerStale() { tw.view().List2.add_item(kStaleRow); }
    // Whether the viewer was refreshed since it was marked; one never opened, since its load.
    bool ViewerRefreshed() {
        const auto* v = tw.view.peek();
        if (!v || !v->loaded()) return false;
        const auto rows = v->List2.items();
        return std::find(rows.begin(), rows.end(), kStaleRow) == rows.end();
    }

    // Puts the card on the table and forgets what the placement sent and wrote. owner 0 is the
    // player's own seat; a card of another owner takes `slot`, as a peer's card does.
    int Put(Card card, std::int32_t owner = 0, int slot = 0) {
        card.Slot = slot;
        const int s = PutCardOnField(tw, card, owner);
        EXPECT_NE(s, 0) << card.Name << " was not placed";
        Quiet();
        return s;
    }
    void Quiet() {
        tw.net.SentCommands.clear();
        duel.Chat.chat.set_text("");
    }

    void GiveHand(const std::vector<std::string>& names) {
        tw.piles.HandCards = PileOf(names);
        duel.Hand.hand.clear();
        for (const auto& n : names) duel.Hand.hand.add_item(n);
    }

    Lines Sent() const { return fx.sent(); }
    Lines Log() { return LogLines(duel); }
    // What was sent, less the pile counts.
    Lines SentCommands() const {
        Lines out;
        for (const auto& c : Sent())
            if (c.rfind("us~", 0) != 0) out.push_back(c);
        return out;
    }

    Census Where() {
        Census where;
        auto count = [&](const rt::Array<Card>& pile, auto place) {
            for (int i = 1; i <= pile.ubound(); ++i)
                if (HoldsCard(pile[i])) where[pile[i].Name].push_back(place(pile[i]));
        };
        count(tw.piles.DeckCards, [](const Card&) { return "deck"; });
        count(tw.piles.HandCards, [](const Card&) { return "hand"; });
        count(tw.piles.TrashCards, [](const Card& c) { return c.RemovedFromGame ? "rfg" : "graveyard"; });
        count(tw.piles.ExtraDeckCards, [](const Card&) { return "extra"; });
        for (int s = kFirstFieldSlot; s <= kLastFieldSlot; ++s)
            if (duel.Field.cardstencil.exists(s)) where[tw.field.FieldCards[s].Name].push_back("field");
        // The hand list must still follow HandCards, item for item.
        std::vector<std::string> listed;
        for (int i = 1; i <= tw.piles.HandCards.ubound(); ++i)
            if (!tw.piles.HandCards[i].Name.empty()) listed.push_back(tw.piles.HandCards[i].Name);
        EXPECT_EQ(duel.Hand.hand.items(), listed) << "the hand list no longer follows HandCards";
        return where;
    }
    int CardsInPlay() {
        int n = 0;
        for (const auto& [name, places] : Where()) n += static_cast<int>(places.size());
        return n;
    }

    // A procedure of one of the window's table panels, run on that panel.
    void Click(void (FieldSlots::*handler)()) { Run(duel.Field, handler); }
    void Click(void (HandPanel::*handler)()) { Run(duel.Hand, handler); }
    void Click(void (PileMoves::*handler)()) { Run(duel.Moves, handler); }
    void Click(void (PileLooks::*handler)()) { Run(duel.Looks, handler); }
    template <class Panel>
    static void Run(Panel& panel, void (Panel::*handler)()) {
        Panel* p = &panel;
        (p->*handler)();
    }
};

struct ByHand : ::testing::Test, ByHandTable {};

}  // namespace tw::test
