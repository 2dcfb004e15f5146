// Looks at the opponent's piles between two tables on loopback: the graveyard and the removed
// pile are public, the deck needs its owner's consent, empty piles are told, and what arrives
// fills the asking side's pile viewer. A stranger's lists and requests are taken with care.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "duel/forma.hpp"
#include "platform/controls/control.hpp"
#include "program/tablewright.hpp"
#include "table/pile_viewer.hpp"
#include "tests/support/duel_pair.hpp"

namespace tw {
namespace {

using test::DuelPair;
using test::NetSide;
using Lines = std::vector<std::string>;

// The exact consent prompt Ann's table must raise. Each test queues it on Ann's host with the
// answer to give before Bob clicks, because the question comes up while both tables are being
// pumped.
constexpr const char* kConsent = "Your Opponent wants to look at your deck. Pushing 'Yes' will show them your deck.";

// Ann (seat 1) and Bob (seat 2), connected and introduced, Ann with cards in every pile.
struct Pair : ::testing::Test {
    // ann and bob are references into pair, so they must stay declared after it. Otherwise they
    // would bind before the DuelPair is constructed.
    DuelPair pair;
    NetSide& ann = pair.ann;
    NetSide& bob = pair.bob;

    // Ann's deck has a "DRAWN" place, which stands for a taken place and must never be listed. Her
    // graveyard holds G1 to G3 with G2 removed from the game. A graveyard look therefore yields G1
    // and G3, and an RFG look yields G2.
    Pair() {
        EXPECT_TRUE(pair.Connect());
        EXPECT_TRUE(pair.Greet());
        ann.GiveDeck({"D1", "D2", "DRAWN", "D3"});
        auto& trash = ann.tw().piles.TrashCards;
        trash.redim(3);
        for (int i = 1; i <= 3; ++i) {
            trash[i].Name = "G" + std::to_string(i);
            trash[i].SetCode = "S";
        }
        // Only this flag separates the graveyard list from the RFG list, since both are read from
        // TrashCards.
        trash[2].RemovedFromGame = true;
        // Clears the chatter from connecting and setup, so assertions see only what the test
        // itself caused.
        Quiet();
    }
    // Clearing the chat keeps a log line left by an earlier step from satisfying a later Until or
    // Logged check.
    void Quiet() {
        for (NetSide* s : {&ann, &bob}) {
            s->duel().Chat.chat.set_text("");
            s->tw().net.SentCommands.clear();
        }
    }
    // Pumps until the line shows in the side's duel log.
    bool Until(NetSide& side, const std::string& line) {
        // Returns PumpUntil's result, so callers can ASSERT that the line arrived before
        // inspecting anything.
        return pair.PumpUntil([&] { return side.Logged(line); });
    }
    // What the side sent, without the pile counts.
    static Lines Sent(NetSide& side) {
        Lines out;
        for (const auto& c : side.Sent())
            if (c.rfind("us~", 0) != 0) out.push_back(c);
        return out;
    }
    // Touching view() loads the window. Tests that must see whether a look opened it use
    // view.loaded() or view.peek() instead.
    win::View& BobsViewer() { return bob.tw().view(); }
};

TEST_F(Pair, AGraveyardLookIsAnsweredWithoutAQuestion) {
    bob.duel().Looks.Player1GY_Click();
    ASSERT_TRUE(Until(bob, "<Game> Bob has received Graveyard Data and is Viewing Opponents Graveyard"));
    EXPECT_TRUE(ann.Logged("<Game> Bob is requesting to look at Ann`s Graveyard"));
    EXPECT_TRUE(ann.Logged("<Game> Ann is sending Graveyard Data"));
    // Each card goes out as "<", the set code, a blank and the name. G2 is left out because it is
    // removed from the game, which gives "<S G1<S G3".
    EXPECT_EQ(Sent(ann), (Lines{"rg~<S G1<S G3", "ch~<Game> Ann is sending Graveyard Data"}));
    EXPECT_TRUE(ann.host.questions().empty());

    auto& v = BobsViewer();
    EXPECT_TRUE(v.visible());
    EXPECT_EQ(v.owner(), &bob.duel());
    EXPECT_EQ(bob.tw().piles.PileViewMode, "OppTrash");
    EXPECT_EQ(v.caption(), "Viewing Opponents Graveyard");
    // The rows are the list split at each "<" with the leading mark dropped. The label below
    // counts them, giving 2 here.
    EXPECT_EQ(v.List2.items(), (Lines{"S G1", "S G3"}));
    EXPECT_EQ(v.Label1.caption(), "Number of Cards (2)");
    EXPECT_TRUE(v.Label2.visible());

    // The removed pile in the same window; closing it is told.
    Quiet();
    // v is still the same window, and the RFG look replaces its rows and caption rather than
    // opening a second viewer.
    bob.duel().Looks.Player1RFG_Click();
    ASSERT_TRUE(Until(bob, "<Game> Bob has received RFG Data and is Viewing RFG"));
    EXPECT_EQ(v.List2.items(), Lines{"S G2"});
    EXPECT_EQ(v.caption(), "Viewing Opponents RFG");
    // Unloading the viewer is what makes Bob's table log the stop line.
    bob.tw().view.unload();
    EXPECT_TRUE(bob.Logged("<Game> Bob stopped looking at their opponents RFG"));
}

TEST_F(Pair, ADeckLookNeedsTheOwnersYes) {
    // Queued before the click because Ann's box opens during the pumping inside Until.
    ann.host.expect_yes_no(kConsent, platform::MsgResult::Yes);
    bob.duel().Looks.ViewOppDeck_Click();
    ASSERT_TRUE(Until(bob, "<Game> Bob has received Opponents Deck Data and is Viewing Opponents Deck"));
    // Exactly one box, with the YesNo buttons and this title.
    ASSERT_EQ(ann.host.questions().size(), 1u);
    EXPECT_EQ(ann.host.questions()[0].title, "Let Opponent View your deck?");
    EXPECT_EQ(ann.host.questions()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(ann.Logged("<Game> Ann is sending Deck Data. (Ann, Dont forget to shuffle your deck)"));
    // From the top down, taken places left out.
    EXPECT_EQ(BobsViewer().List2.items(), (Lines{"S D1", "S D2", "S D3"}));
    EXPECT_EQ(BobsViewer().caption(), "Viewing Opponents Deck");
    EXPECT_EQ(bob.tw().piles.PileViewMode, "OppDeck");

    // No: the refusal on both sides, nothing else, and Bob's viewer as it was.
    Quiet();
    // Second round: the No answer sends only the refusal chat line and no "rd~" list. Bob keeps
    // the rows from the first look.
    ann.host.expect_yes_no(kConsent, platform::MsgResult::No);
    bob.duel().Looks.ViewOppDeck_Click();
    ASSERT_TRUE(Until(bob, "<Game> Ann will not let opponent look at deck."));
    EXPECT_TRUE(ann.Logged("<Game> Ann will not let opponent look at deck."));
    EXPECT_EQ(Sent(ann), Lines{"ch~<Game> Ann will not let opponent look at deck."});
    EXPECT_EQ(BobsViewer().List2.items(), (Lines{"S D1", "S D2", "S D3"}));
}

TEST_F(Pair, ARepeatedDeckRequestWhileTheBoxIsOpenGetsNoAnswer) {
    const std::string asked = "<Game> Bob is asking permission to look at opponents deck.";
    // The third argument runs while Ann's box is still open. Bob asks again from inside it, and
    // the pump shows Ann logging a second request without opening a second box.
    ann.host.expect_yes_no(kConsent, platform::MsgResult::Yes, [&] {
        // Bob asks again while Ann still thinks: Ann's table goes on taking his commands in.
        bob.duel().Looks.ViewOppDeck_Click();
        EXPECT_TRUE(pair.PumpUntil([&] { return ann.CountLogged(asked) == 2; }));
    });
    bob.duel().Looks.ViewOppDeck_Click();
    ASSERT_TRUE(Until(bob, "<Game> Bob has received Opponents Deck Data and is Viewing Opponents Deck"));
    EXPECT_EQ(ann.CountLogged(asked), 2);
    EXPECT_EQ(ann.host.questions().size(), 1u);
    // Counts "rd~" deck lists. Two requests during one box must produce one list, not two.
    int lists = 0;
    for (const auto& c : Sent(ann)) lists += c.rfind("rd~", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lists, 1);

    // Once answered, a new request asks again.
    ann.host.expect_yes_no(kConsent, platform::MsgResult::No);
    bob.duel().Looks.ViewOppDeck_Click();
    ASSERT_TRUE(Until(bob, "<Game> Ann will not let opponent look at deck."));
    EXPECT_EQ(ann.host.questions().size(), 2u);
}

TEST_F(Pair, AnEmptyPileIsToldAndNoListIsSent) {
    // Each case names a way to empty a pile, the look that asks for it through a pointer to a
    // PileLooks member, and the line that must come back.
    struct Case {
        const char* what;
        std::function<void(Tablewright&)> piles;
        void (PileLooks::*ask)();
        const char* line;
    };
    // Two lines differ only in the case of "Deck": a deck with no places and a deck whose places
    // are all taken are told apart.
    const Case cases[] = {
        {"a deck with no place at all", [](Tablewright& tw) { tw.piles.DeckCards.redim(0); },
         &PileLooks::ViewOppDeck_Click, "<Game> Ann has no cards in their Deck"},
        {"a deck of taken places",
         [](Tablewright& tw) {
             for (int i = 1; i <= tw.piles.DeckCards.ubound(); ++i) tw.piles.DeckCards[i].Name = "DRAWN";
         },
         &PileLooks::ViewOppDeck_Click, "<Game> Ann has no cards in their deck"},
        {"a graveyard with removed cards only",
         [](Tablewright& tw) {
             for (int i = 1; i <= tw.piles.TrashCards.ubound(); ++i) tw.piles.TrashCards[i].RemovedFromGame = true;
         },
         &PileLooks::Player1GY_Click, "<Game> Ann has no cards in their Graveyard"},
        {"no graveyard at all", [](Tablewright& tw) { tw.piles.TrashCards.redim(0); }, &PileLooks::Player1RFG_Click,
         "<Game> Ann has no cards in their RFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a one-card deck. The graveyard changes carry over from case to
        // case.
        ann.GiveDeck({"D1"});
        c.piles(ann.tw());
        Quiet();
        // Only the deck look asks for consent. The graveyard and RFG looks would leave an unused
        // expectation behind.
        if (c.ask == &PileLooks::ViewOppDeck_Click) ann.host.expect_yes_no(kConsent, platform::MsgResult::Yes);
        (bob.duel().Looks.*c.ask)();
        ASSERT_TRUE(Until(bob, c.line));
        // Ann sends nothing but the chat line, and Bob's viewer is never loaded.
        EXPECT_EQ(Sent(ann), Lines{std::string("ch~") + c.line});
        EXPECT_FALSE(bob.tw().view.loaded());
    }
}

TEST(PileLists, TheRemovedPileBringsTheViewerToTheFront) {
    // Counts the z-order changes reported for the viewer form and ignores every other control and
    // property.
    struct Raised : platform::ControlObserver {
        const platform::Control* form = nullptr;
        int times = 0;
        void changed(platform::Control& c, platform::Prop p) override {
            if (&c == form && p == platform::Prop::ZOrder) ++times;
        }
    } raised;  // outlives the tables, whose windows report to it
    DuelPair pair;
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(pair.Greet());
    NetSide& bob = pair.bob;
    pair.ann.GiveDeck({"D1"});
    pair.ann.tw().piles.TrashCards.redim(1);
    pair.ann.tw().piles.TrashCards[1].Name = "G1";
    auto until = [&](const std::string& line) { return pair.PumpUntil([&] { return bob.CountLogged(line) > 0; }); };
    bob.app.observer = &raised;
    // The first touch loads the viewer hidden, before any look, so the observer can recognise it
    // by address.
    raised.form = &bob.tw().view();  // loaded, hidden, by this first touch

    bob.duel().Looks.Player1GY_Click();
    ASSERT_TRUE(until("<Game> Bob has received Graveyard Data and is Viewing Opponents Graveyard"));
    EXPECT_EQ(raised.times, 1) << "shown";
    // Clears the chat so the next until waits for a new line: CountLogged would still find the old
    // one.
    bob.duel().Chat.chat.set_text("");
    bob.duel().Looks.Player1GY_Click();
    ASSERT_TRUE(until("<Game> Bob has received Graveyard Data and is Viewing Opponents Graveyard"));
    // A second look into the already shown viewer refills its rows without raising it again.
    EXPECT_EQ(raised.times, 1) << "refilled in place";
    // Without a removed card the RFG look would be told "no cards", and no list would arrive to
    // raise the window.
    pair.ann.tw().piles.TrashCards[1].RemovedFromGame = true;
    bob.duel().Looks.Player1RFG_Click();
    ASSERT_TRUE(until("<Game> Bob has received RFG Data and is Viewing RFG"));
    EXPECT_EQ(raised.times, 2) << "brought to the front";
}

// A stranger's lists and requests, over a real socket: nothing of ours moves, no box opens, and
// the viewer shows the rows as they came.
TEST(LooksFromAStranger, ListsAndRequestsAreTakenWithCare) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        // Only the stranger-side answers are compared, after the "us~" counts are dropped.
        Lines answers;  // what the table writes back, counts and line echoes left out
        std::function<void(test::PeerTable&)> check;
    };
    // Calls view(), so it is used only in cases where the viewer is expected to have been loaded.
    auto rows = [](test::PeerTable& p) { return p.tw().view().List2.items(); };
    std::string many;
    // 3000 rows of the form "<S C0", "<S C1" and so on, to check that a long list arrives whole.
    for (int i = 0; i < 3000; ++i) many += "<S C" + std::to_string(i);
    const Case cases[] = {
        {"an empty list",
         {"rd~"},
         {"ch~<Game> Ann has received Opponents Deck Data and is Viewing Opponents Deck"},
         [](test::PeerTable& p) { EXPECT_FALSE(p.tw().view.loaded()); }},
        {"a list of nothing but marks",
         {"rg~<<<"},
         {"ch~<Game> Ann has received Graveyard Data and is Viewing Opponents Graveyard"},
         [&](test::PeerTable& p) {
             EXPECT_TRUE(rows(p).empty());
             EXPECT_EQ(p.tw().view().Label1.caption(), "Number of Cards (0)");
         }},
        {"control bytes, no blank, and a name holding \"<\"",
         {"rr~<S a\x01"
          "b<nospace<S x<y"},
         {"ch~<Game> Ann has received RFG Data and is Viewing RFG"},
         [&](test::PeerTable& p) {
             // The list is split only at "<". Control bytes stay in a row, a row without a blank
             // is kept as it is, and "x<y" becomes two rows.
             EXPECT_EQ(rows(p), (Lines{"S a\x01"
                                       "b",
                                       "nospace", "S x", "y"}));
         }},
        {"three thousand rows",
         {"rg~" + many},
         {"ch~<Game> Ann has received Graveyard Data and is Viewing Opponents Graveyard"},
         [&](test::PeerTable& p) { EXPECT_EQ(rows(p).size(), 3000u); }},
        {"a pile letter the table does not know", {"sg~Q", "sg~", "sg~DX"}, {}, nullptr},
        {"letters in any case",
         {"SG~x", "sg~r"},
         {"rg~<S Gone", "ch~<Game> Ann is sending Graveyard Data", "rr~<S Away", "ch~<Game> Ann is sending RFG Data"},
         nullptr},
        {"a wish to be allowed an action",
         {"pe~searchdeck", "pe~drawcard"},
         {"ok~searchdeck", "ok~drawcard"},
         [](test::PeerTable& p) {
             // Both wishes are granted with "ok~", but only "searchdeck" logs the notice, and only
             // once.
             EXPECT_EQ(p.side.CountLogged("<Game> Opponent is about to look at their deck."), 1);
             EXPECT_FALSE(p.tw().view.loaded());
         }},
        {"the table's own command",
         {"ok~searchdeck", "ok~showcard"},
         {},
         [](test::PeerTable& p) {
             EXPECT_FALSE(p.tw().view.loaded());
             EXPECT_TRUE(p.side.Logged("<Game> Ignored a malformed command from the opponent."));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PeerTable p;
        auto& tw = p.tw();
        p.side.GiveDeck({"D1", "D2"});
        tw.piles.TrashCards.redim(2);
        tw.piles.TrashCards[1].Name = "Gone";
        tw.piles.TrashCards[1].SetCode = "S";
        tw.piles.TrashCards[2].Name = "Away";
        tw.piles.TrashCards[2].SetCode = "S";
        tw.piles.TrashCards[2].RemovedFromGame = true;
        // Snapshots all four piles as index, name and "*" for removed, from place 0 to ubound. Any
        // change anywhere shows up as a difference.
        const auto piles = [&] {
            Lines out;
            for (const auto* pile :
                 {&tw.piles.DeckCards, &tw.piles.HandCards, &tw.piles.TrashCards, &tw.piles.ExtraDeckCards})
                for (int i = 0; i <= pile->ubound(); ++i)
                    out.push_back(std::to_string(i) + (*pile)[i].Name + ((*pile)[i].RemovedFromGame ? "*" : ""));
            return out;
        };
        const Lines before = piles();
        int n = 0;
        for (const auto& command : c.commands) {
            // Each command gets a framed suffix built from its running count n, so the table
            // counts every command it receives.
            p.Send(command + "|$|" + std::to_string(n + 1) + "~" + std::to_string(n));
            ++n;
        }
        // All n commands must have been taken in before the piles are compared.
        ASSERT_TRUE(p.reactor.wait_until([&] { return tw.net.counts.ReceivedCount == n; }, 30000));
        // Whatever the rows, every move on them and every drop of them leaves our piles alone.
        if (auto* v = tw.view.peek()) {
            // Tries every button and a drag to both the play surface and the hand, for at most
            // five rows. Rows from a stranger must never move our own cards.
            for (int r = 0; r < std::min(v->List2.list_count(), 5); ++r) {
                v->List2.set_list_index(r);
                v->PutintoHand_Click();
                v->PutIntoPlay_Click();
                v->RemoveFromGame_Click();
                v->PutintoDeck_Click();
                v->Command1_Click();
                v->Command2_Click();
                platform::DataObject data;
                // The drag data is "view " followed by the selected row text, the form a drag out
                // of the viewer carries.
                data.set_data("view " + v->List2.text());
                int effect = 1;
                tw.FormA().playsurface.OLEDragDrop(data, effect, 1, 0, 500, 500);
                tw.FormA().Hand.hand.OLEDragDrop(data, effect, 1, 0, 10, 10);
            }
        }
        EXPECT_EQ(piles(), before);
        Lines answers;
        for (const auto& a : p.Answers())
            if (a.rfind("us~", 0) != 0) answers.push_back(a);
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(p.side.host.messages().empty());
        EXPECT_TRUE(p.side.host.questions().empty());
        if (c.check) c.check(p);
    }
}

}  // namespace
}  // namespace tw
