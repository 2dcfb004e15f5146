// An own card leaving the table for a pile: each way's order of what it sends and writes, where
// the card lands, and that no card is lost or doubled on the way.
#include <gtest/gtest.h>

#include <string>

#include "table/field_slots.hpp"
#include "tests/table/by_hand_fixture.hpp"

namespace tw {
namespace {

using test::ByHand;
using test::ByHandTable;
using test::Census;
using test::Lines;
using test::Monster;
using test::PileOf;

// The card's reference in the form the chat lines quote it; the expected "ch~" lines below are
// built from it.
const std::string kCard = "{card='Jarrow Drake' set='BWX'}";

// Seat 1 with three cards in the hand, three in the deck over one taken place, one in the extra
// deck over one taken place, and Jarrow Drake on the table in slot 1.
struct Leave : ByHandTable {
    // The slot Put gave the card; the tests read FieldCards, the stencil and the viewer checks
    // through it.
    int s = 0;
    explicit Leave(Card card = Monster("Jarrow Drake")) {
        tw.net.conn.PlayerNumber = 1;
        GiveHand({"H1", "H2", "H3"});
        tw.piles.DeckCards = PileOf({"D1", "D2", "D3", "DRAWN"});
        tw.piles.ExtraDeckCards = PileOf({"X1", "DRAWN"});
        // Put returns the slot it used, and selecting that slot is what the handlers act on: with
        // SelectedSlot at -1 nothing leaves, as NothingLeavesThatIsNotOwn shows.
        s = Put(card);
        tw.field.SelectedSlot = static_cast<std::int16_t>(s);
    }
};

// One way off the table: its handler as a member pointer, so a test can loop over the ways, and
// the place name the census gives the card afterwards.
struct Way {
    const char* name;
    void (FieldSlots::*handler)();
    const char* lands;  // the card's place afterwards
};
// The cases refer to these by position: 0 the deck, 1 the graveyard, 2 the hand, 3 the removal.
const Way kWays[] = {
    {"top of the deck", &FieldSlots::field2deck_Click, "deck"},
    {"graveyard", &FieldSlots::putintrash_Click, "graveyard"},
    {"hand", &FieldSlots::ReturnToHand2_Click, "hand"},
    {"out of the game", &FieldSlots::RemoveFromGameFromPlay_Click, "rfg"},
};

// Answers the removal's question with Yes.
void Answer(ByHandTable& t, const Way& way) {
    // Only the removal asks a yes/no question, so only it gets an answer queued; with Yes the
    // click goes on to move the card.
    if (way.handler == &FieldSlots::RemoveFromGameFromPlay_Click)
        t.fx.host.expect_yes_no("Are you sure you want to remove", platform::MsgResult::Yes);
}

// Each case gives the full list of commands sent, so their order is checked as well as their
// presence.
TEST(LeaveTheField, EachWayInItsOwnOrder) {
    struct Case {
        const Way& way;
        bool face_down;
        Lines sent;
    };
    // The counts before anything moves, as hand:deck:graveyard:removed:extra, 3:3:0:0:1; the
    // deck's taken place is not counted. Going to the top of the deck gives 3:4:0:0:1, to the
    // graveyard 3:3:1:0:1, to the hand 4:3:0:0:1, and out of the game 3:3:0:1:1.
    const std::string us = "us~3:3:0:0:1";
    // Face down, the deck line says "a face down card" and the hand line "a Face Down card", while
    // the graveyard and removal lines name the card either way.
    const Case cases[] = {
        {kWays[0],
         false,
         {"rc~1", "ch~<Game> Ann put " + kCard + " from their field to the top of the deck.", "us~3:4:0:0:1",
          "us~3:4:0:0:1", "us~3:4:0:0:1"}},
        {kWays[0],
         true,
         {"rc~1", "ch~<Game> Ann put a face down card from their field to the top of the deck.", "us~3:4:0:0:1",
          "us~3:4:0:0:1", "us~3:4:0:0:1"}},
        // The graveyard's line comes before the card is in it.
        {kWays[1],
         false,
         {"rc~1", "ch~<Game> Ann put " + kCard + " into the graveyard", us, "us~3:3:1:0:1", "us~3:3:1:0:1"}},
        {kWays[1],
         true,
         {"rc~1", "ch~<Game> Ann put " + kCard + " into the graveyard", us, "us~3:3:1:0:1", "us~3:3:1:0:1"}},
        // The hand's line counts the returned card; the peer hears of it before it is taken off.
        {kWays[2],
         false,
         {"ch~<Game> Ann returned " + kCard + " to their hand. (4 cards in their hand)", "us~4:3:0:0:1", "rc~1",
          "us~4:3:0:0:1"}},
        {kWays[2],
         true,
         {"ch~<Game> Ann returned a Face Down card to  to their hand. (4 cards in their hand)", "us~4:3:0:0:1", "rc~1",
          "us~4:3:0:0:1"}},
        {kWays[3], false, {"rc~1", us, "ch~<Game> Ann removed " + kCard + " from the game", us, "us~3:3:0:1:1"}},
        {kWays[3], true, {"rc~1", us, "ch~<Game> Ann removed " + kCard + " from the game", us, "us~3:3:0:1:1"}},
    };
    // Each case builds a fresh table, so no case sees another case's moves.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way.name) + (c.face_down ? ", face down" : ", face up"));
        Card card = Monster("Jarrow Drake");
        card.Flipped = c.face_down;
        Leave t(card);
        // Counters on the table card, so the check below can see that the landed card has none.
        t.tw.field.FieldCards[t.s].Counters = 2;
        // The census before the move with only Jarrow Drake's entry changed: any other card
        // moving, going missing or appearing twice fails the comparison, and so would a copy left
        // on the field.
        Census expected = t.Where();
        expected["Jarrow Drake"] = {c.way.lands};

        Answer(t, c.way);
        t.Click(c.way.handler);
        EXPECT_EQ(t.Sent(), c.sent);
        EXPECT_EQ(t.Where(), expected);
        // The stencil, the slot record and the grid place are each checked, because the slot has
        // to be reusable afterwards.
        EXPECT_FALSE(t.duel.Field.cardstencil.exists(t.s));
        EXPECT_TRUE(t.tw.field.FieldCards[t.s].Name.empty()) << "the slot is free";
        EXPECT_EQ(t.tw.field.FieldGrid(2, 1), -1) << "and so is its place";

        // In its pile it lies face up and upright, without the counters it had on the table.
        const Card* landed = nullptr;
        // The last card of that name in the deck, hand or graveyard is the one checked for face,
        // turn and counters.
        for (const auto* pile : {&t.tw.piles.DeckCards, &t.tw.piles.HandCards, &t.tw.piles.TrashCards})
            for (const Card& e : *pile)
                if (e.Name == "Jarrow Drake") landed = &e;
        ASSERT_NE(landed, nullptr);
        EXPECT_FALSE(landed->Flipped);
        EXPECT_FALSE(landed->Horizontal);
        EXPECT_EQ(landed->Counters, 0);
    }
}

TEST(LeaveTheField, OnTopOfTheDeckItIsTheNextCardDrawn) {
    Leave t;
    // The deck held D1, D2, D3 and one taken place; afterwards it still holds four entries, with
    // the card in front and DrawnCount at 0.
    t.duel.Field.field2deck_Click();
    EXPECT_EQ(test::NamesOf(t.tw.piles.DeckCards), (Lines{"Jarrow Drake", "D1", "D2", "D3"}));
    EXPECT_EQ(t.tw.piles.DrawnCount, 0);
    // A deck with no taken place left grows rather than pushing its bottom card out.
    t.Put(Monster("Quill Drake"));
    // The slot is selected by number here.
    t.tw.field.SelectedSlot = 1;
    t.duel.Field.field2deck_Click();
    EXPECT_EQ(test::NamesOf(t.tw.piles.DeckCards), (Lines{"Quill Drake", "Jarrow Drake", "D1", "D2", "D3"}));
}

TEST(LeaveTheField, AnExtraDeckCardGoesBackToTheExtraDeck) {
    Card fusion = Monster("Vesper Chimera");
    fusion.Fusion = true;
    Leave t(fusion);
    // A Fusion card taken back to the hand goes to the Extra Deck instead, with its chat line sent
    // before "rc~1".
    t.duel.Field.ReturnToHand2_Click();
    EXPECT_EQ(t.SentCommands(),
              (Lines{"ch~<Game> Ann returned {card='Vesper Chimera' set='BWX'} to their Extra Deck.", "rc~1"}));
    // X1 followed by a taken place becomes X1 followed by the card, so the extra deck keeps two
    // entries.
    EXPECT_EQ(test::NamesOf(t.tw.piles.ExtraDeckCards), (Lines{"X1", "Vesper Chimera"})) << "into the taken place";
    EXPECT_EQ(t.duel.Hand.hand.items(), (Lines{"H1", "H2", "H3"}));

    // One that did not come from this extra deck: no taken place, so the extra deck grows.
    t.Put(fusion);
    t.tw.field.SelectedSlot = 1;
    t.duel.Field.ReturnToHand2_Click();
    // The second return finds no taken place, so the extra deck grows to three entries and the
    // census shows both copies there.
    EXPECT_EQ(test::NamesOf(t.tw.piles.ExtraDeckCards), (Lines{"X1", "Vesper Chimera", "Vesper Chimera"}));
    EXPECT_EQ(t.Where()["Vesper Chimera"], (Lines{"extra", "extra"}));

    // Into the graveyard it goes like any card.
    t.Put(fusion);
    t.tw.field.SelectedSlot = 1;
    t.duel.Field.putintrash_Click();
    EXPECT_EQ(t.Where()["Vesper Chimera"], (Lines{"graveyard", "extra", "extra"}));
}

// SetCode "Token" makes the card a token: the deck, graveyard and hand ways each refuse it with a
// notice and leave the census and the commands untouched.
TEST(LeaveTheField, ATokenOnlyLeavesTheGame) {
    Card token = Monster("Pebble Token");
    token.SetCode = "Token";
    for (const Way& way : {kWays[0], kWays[1], kWays[2]}) {
        SCOPED_TRACE(way.name);
        Leave t(token);
        const Census before = t.Where();
        t.Click(way.handler);
        ASSERT_FALSE(t.fx.host.messages().empty());
        EXPECT_EQ(t.fx.host.messages().back().text,
                  "If a Token does this, it is removed from the game. Please Select Remove from Game");
        EXPECT_EQ(t.Where(), before);
        EXPECT_TRUE(t.Sent().empty());
    }
    Leave t(token);
    // The removal goes through without queuing an answer: "rc~1" is sent first, then the chat
    // line.
    t.duel.Field.RemoveFromGameFromPlay_Click();  // no question for a token
    EXPECT_EQ(t.SentCommands(),
              (Lines{"rc~1", "ch~<Game> Ann removed {card='Pebble Token' set='Token'} from the game"}));
    // A removed token appears in no pile, unlike a removed card, which the census shows as "rfg".
    EXPECT_TRUE(t.Where()["Pebble Token"].empty()) << "kept in no pile";
    EXPECT_EQ(t.tw.piles.TrashCards.ubound(), 0);
}

TEST(LeaveTheField, TheRemovalAsksFirstAndChecksAgainAfterTheAnswer) {
    {
        // Answering No leaves every card where it was and sends nothing.
        Leave t;
        const Census before = t.Where();
        t.fx.host.expect_yes_no("Are you sure you want to remove Jarrow Drake from play?", platform::MsgResult::No);
        t.duel.Field.RemoveFromGameFromPlay_Click();
        EXPECT_EQ(t.fx.host.questions().back().title, "Tablewright Version 9.1");
        EXPECT_EQ(t.Where(), before);
        EXPECT_TRUE(t.Sent().empty());
    }
    // What happens while the question is open: expect_yes_no runs happens before it answers, so
    // the handler has to check the card again after the answer.
    struct Meanwhile {
        const char* what;
        std::function<void(Leave&)> happens;
        bool removed;  // whether the card asked about leaves
    };
    const Meanwhile cases[] = {
        {"the card changed hands", [](Leave& t) { t.tw.field.FieldCards[t.s].Controller = 2; }, false},
        {"the card left and another took its slot",
         [](Leave& t) {
             // The slot is freed and then refilled by Put, so the slot number still matches but
             // the card in it is a different one.
             RemoveFieldCard(t.tw, static_cast<std::int16_t>(t.s));
             t.Put(Monster("Quill Drake"));
         },
         false},
        {"the pointer passed over another card: still the card asked about",
         [](Leave& t) { t.tw.field.SelectedSlot = 2; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Leave t;
        // A second card on the table, which the third case's selection can point at; it must stay
        // on the field in every case.
        t.Put(Monster("Other"));
        // Putting Other moved the selection, so Jarrow Drake is selected again before asking.
        t.tw.field.SelectedSlot = static_cast<std::int16_t>(t.s);
        t.fx.host.expect_yes_no("Are you sure", platform::MsgResult::Yes, [&] { c.happens(t); });
        t.duel.Field.RemoveFromGameFromPlay_Click();
        EXPECT_EQ(t.Where()["Other"], Lines{"field"});
        // Only a changed selection still removes the card, so the removal acts on the card it
        // asked about, not on whatever is selected once the answer comes back. A new controller or
        // a new card in the slot stops it, and nothing is sent.
        if (c.removed) {
            EXPECT_EQ(t.Where()["Jarrow Drake"], Lines{"rfg"});
        } else {
            EXPECT_TRUE(t.SentCommands().empty());
            EXPECT_EQ(t.tw.piles.TrashCards.ubound(), 0);
        }
    }
}

// Each way is tried twice, first on a card whose Controller is 2 while this is seat 1, then with
// no slot selected. Neither try moves, sends or notifies anything.
TEST(LeaveTheField, NothingLeavesThatIsNotOwn) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Leave t;
        t.tw.field.FieldCards[t.s].Controller = 2;
        const Census before = t.Where();
        const auto notices = t.fx.host.messages().size();
        t.Click(way.handler);
        t.tw.field.SelectedSlot = -1;
        t.Click(way.handler);
        EXPECT_EQ(t.Where(), before);
        EXPECT_TRUE(t.Sent().empty());
        EXPECT_EQ(t.fx.host.messages().size(), notices);
    }
}

// Each case gives the viewer's mode and whether it is shown, and whether the move refreshes it. In
// these cases "deck" refreshes on a move to the deck even while hidden, "ViewTop 5" refreshes only
// while shown, and a mode for another pile does not refresh.
TEST(LeaveTheField, RefreshesThePileViewerWhereItShowsThePile) {
    struct Case {
        const Way& way;
        const char* mode;
        bool visible;
        bool refreshed;
    };
    const Case cases[] = {
        {kWays[0], "deck", false, true},  {kWays[0], "ViewTop 5", true, true}, {kWays[0], "ViewTop 5", false, false},
        {kWays[0], "trash", true, false}, {kWays[1], "trash", false, true},    {kWays[1], "deck", true, false},
        {kWays[2], "deck", true, false},  {kWays[3], "trash", true, true},     {kWays[3], "rfg", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way.name) + " with the viewer on \"" + c.mode + "\"" +
                     (c.visible ? ", shown" : ", hidden"));
        Leave t;
        t.tw.piles.PileViewMode = c.mode;
        t.OpenViewer(c.visible);
        Answer(t, c.way);
        t.Click(c.way.handler);
        EXPECT_EQ(t.ViewerRefreshed(), c.refreshed);
    }
}

}  // namespace
}  // namespace tw
