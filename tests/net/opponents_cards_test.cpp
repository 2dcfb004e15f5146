// The opponent's cards as two real tables on loopback show them: a click on one is no move and
// tells the opponent nothing, a move of our own card from a table that sends one on every click
// is ignored without a word, and a card of the opponent's own that our card data lacks (its own
// token, a card of a set we do not have) lies on our table under its name, in step with the
// opponent's.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "cards/card_lookup.hpp"
#include "cards/set_file.hpp"
#include "duel/forma.hpp"
#include "program/tablewright.hpp"
#include "table/field_slots.hpp"
#include "tests/net/field_pair.hpp"

namespace tw {
namespace {

using test::NetSide;
using test::SampleCard;
using test::SlotsInUse;
using Form = win::FormA;

struct OpponentsCards : ::testing::Test, test::FieldPair {
    void Quiet() {
        for (NetSide* side : {&ann, &bob}) {
            side->duel().Chat.chat.set_text("");
            side->tw().net.SentCommands.clear();
        }
    }

    // What the side sent since it was quiet, less the markers that settle the tables.
    static std::vector<std::string> SentBesideMarkers(NetSide& side) {
        std::vector<std::string> out;
        for (const auto& c : side.Sent())
            if (c.rfind("nl~", 0) != 0) out.push_back(c);
        return out;
    }

    struct Place {
        double left, top;
        bool operator==(const Place&) const = default;
    };
    static Place PlaceOf(NetSide& side, int s) {
        return {side.duel().Field.cardstencil[s].left(), side.duel().Field.cardstencil[s].top()};
    }

    // The two tables agree on every card: where it lies (upside down on the other table), how it
    // lies, its counters and grid place, and while it is face up its name and set and the label
    // that shows them. Neither table wrote a line about a bad card, a malformed command or a slot
    // out of step, or left a card reference unrendered.
    void ExpectInStep() {
        test::ExpectSameStates(ann, bob);
        if (HasFatalFailure()) return;
        for (int s : SlotsInUse(ann)) {
            SCOPED_TRACE("slot " + std::to_string(s));
            const Card& x = ann.tw().field.FieldCards[s];
            const Card& y = bob.tw().field.FieldCards[s];
            if (!x.Flipped) {
                EXPECT_EQ(x.Name, y.Name);
                EXPECT_EQ(x.SetCode, y.SetCode);
                EXPECT_EQ(ann.duel().Field.Label5[s].caption(), bob.duel().Field.Label5[s].caption());
            }
            const auto& a = ann.duel().Field.cardstencil[s];
            const auto& b = bob.duel().Field.cardstencil[s];
            EXPECT_EQ(b.left(), a.left());
            EXPECT_EQ(b.top(), bob.duel().playsurface.height() - a.top() - a.height());
            EXPECT_EQ(b.width(), a.width());
            EXPECT_EQ(bob.duel().Field.Label4[s].visible(), ann.duel().Field.Label4[s].visible());
            EXPECT_EQ(bob.duel().Field.Label4[s].caption(), ann.duel().Field.Label4[s].caption());
        }
        for (NetSide* side : {&ann, &bob}) {
            for (const auto& line : side->Log()) {
                EXPECT_EQ(line.find("bad card"), std::string::npos) << line;
                EXPECT_EQ(line.find("{card="), std::string::npos) << line;
                EXPECT_EQ(line.find("malformed"), std::string::npos) << line;
                EXPECT_EQ(line.find("Out of step"), std::string::npos) << line;
            }
            EXPECT_TRUE(side->host.messages().empty());
        }
    }
};

TEST_F(OpponentsCards, AClickOnTheOpponentsCardIsQuietOnBothTables) {
    test::GiveHand(bob, {SampleCard(bob, "BWX", "Vellicor Drake"), SampleCard(bob, "BWX", "Tessel Golem")});
    const int up = Play(bob, "Vellicor Drake", &HandPanel::PutIntoPlay_Click);
    const int down = Play(bob, "Tessel Golem", &HandPanel::putintoplayfacedown_Click);
    for (const auto& [what, s] : {std::pair{"face up", up}, std::pair{"face down", down}}) {
        SCOPED_TRACE(what);
        // Off its grid place on Ann's table, within reach of another.
        ann.duel().Field.cardstencil[s].move(2000, 1900);
        Quiet();
        const Place theirs = PlaceOf(bob, s);
        ann.duel().Field.cardstencil[s].user_click(10, 10);
        Settle();
        EXPECT_TRUE(SentBesideMarkers(ann).empty()) << SentBesideMarkers(ann).front();
        EXPECT_TRUE(ann.Log().empty()) << ann.Log().front();
        EXPECT_TRUE(bob.Log().empty()) << bob.Log().front();
        EXPECT_EQ(PlaceOf(ann, s), (Place{2000, 1900}));
        EXPECT_EQ(PlaceOf(bob, s), theirs);
        EXPECT_EQ(ann.tw().field.SelectedSlot, -1);
    }
}

// A table that sends the place of every card released, its opponent's included, snapped on its
// own side: our card stays where we put it, and neither table says a word about it.
TEST_F(OpponentsCards, AMoveOfOurOwnCardFromTheOpponentIsIgnoredWithoutAWord) {
    test::GiveHand(ann, {SampleCard(ann, "BWX", "Vellicor Drake"), SampleCard(ann, "BWX", "Tessel Golem")});
    const int up = Play(ann, "Vellicor Drake", &HandPanel::PutIntoPlay_Click);
    const int down = Play(ann, "Tessel Golem", &HandPanel::putintoplayfacedown_Click);
    for (const int s : {up, down}) {
        const std::string at_its_place = std::to_string(static_cast<int>(bob.duel().Field.cardstencil[s].left()) + 60) +
                                         ":" + std::to_string(static_cast<int>(bob.duel().Field.cardstencil[s].top()));
        for (const std::string& place : {at_its_place, std::string("100:100")}) {
            SCOPED_TRACE("slot " + std::to_string(s) + " to " + place);
            Quiet();
            const Place ours = PlaceOf(ann, s);
            std::int32_t cls = 0;
            SendCommand(bob.tw(), "mv~" + std::to_string(s) + "~" + place, cls);
            Settle();
            EXPECT_EQ(PlaceOf(ann, s), ours);
            EXPECT_TRUE(ann.Log().empty()) << ann.Log().front();
            EXPECT_TRUE(bob.Log().empty()) << bob.Log().front();
            ExpectInStep();
        }
    }
}

// A card of Ann's own that Bob's card data lacks: on Bob's table it has its name and set and
// nothing else, the frame of a card of no known kind (a token's for a token), its name in the
// card panel and in the duel log, whose reference shows it; and every move Ann makes with it
// shows on Bob's table.
TEST_F(OpponentsCards, TheOpponentsOwnCardsLieOnOurTableUnderTheirNames) {
    {
        std::ofstream tokens(ann.dir.path() / "token.ptcg", std::ios::app);
        tokens << "\r\n[Sheep Token]\r\nCARDNO=\r\nNAME=Sheep Token\r\nGROUP=Beast\r\nTYPE=EARTH\r\nLEVEL=1\r\n"
                  "ICON=\r\nATK=0\r\nDEF=0\r\nDESC=Woolly and calm.\r\nFUSION=0\r\n";
    }
    ann.tw().cards.CardDatabase = ParseSetFile(ReadFileText(test::SampleData() / "zqm.set") +
                                               "9001|Marsh Heron|1|ZZZ|Winged Beast|WIND|3||1200|800|"
                                               "It wades where the reeds are thickest.|\r\n");
    IndexCardDatabase(ann.tw());
    ASSERT_EQ(LookupCard(bob.tw(), "Token", "Sheep Token").Name, kBadCard);
    ASSERT_EQ(LookupCard(bob.tw(), "ZZZ", "Marsh Heron").Name, kBadCard);

    struct Step {
        const char* what;
        std::function<void(int)> run;
    };
    const auto act = [&](void (FieldSlots::*action)()) { return [this, action](int s) { Act(ann, s, action); }; };
    const Step drag{"dragged", [&](int s) { Drag(ann, s, 5850, 1990); }};
    struct Case {
        const char* what;
        std::string name, set, frame;
        std::function<int()> put;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Ann's own token",
         "Sheep Token",
         "Token",
         "token.gif",
         [&] {
             ann.duel().TokenRoot[0].set_caption("Sheep Token");
             ann.duel().TokenRoot[0].set_enabled(true);
             ann.duel().Field.TokenRoot_Click(0);
             Settle();
             return SlotsInUse(ann).back();
         },
         {drag,
          {"turned", act(&FieldSlots::TurnCardHorizontal_Click)},
          {"given a counter", act(&FieldSlots::AddCounter_Click)},
          {"destroyed", act(&FieldSlots::RemoveFromGameFromPlay_Click)}}},
        {"a card of a set Bob lacks",
         "Marsh Heron",
         "ZZZ",
         "default.gif",
         [&] {
             test::GiveHand(ann, {SampleCard(ann, "ZZZ", "Marsh Heron")});
             return Play(ann, "Marsh Heron", &HandPanel::PutIntoPlay_Click);
         },
         {drag,
          {"flipped face down", act(&FieldSlots::FlipCardOver_Click)},
          {"flipped face up", act(&FieldSlots::FlipCardOver_Click)},
          {"put into the graveyard", act(&FieldSlots::putintrash_Click)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quiet();
        const int s = c.put();
        ASSERT_NE(s, 0);
        const Card& card = bob.tw().field.FieldCards[s];
        EXPECT_EQ(card.Name, c.name);
        EXPECT_EQ(card.SetCode, c.set);
        EXPECT_EQ(card.Group, "");
        EXPECT_EQ(card.Desc, "");
        EXPECT_EQ(bob.duel().Field.Label5[s].caption(), c.name);
        EXPECT_EQ(test::PictureOf(bob, s), c.frame);
        EXPECT_TRUE(bob.Logged("<Game> Ann has put down a " + c.name));
        ExpectInStep();

        // The card panel shows its name: the card under the pointer, and the log's reference.
        auto& panel = bob.duel().CardInfo.selectedcard;
        panel.set_text("");
        bob.duel().Field.cardstencil_MouseMove(s, 1, 0, 100, 100);
        EXPECT_EQ(panel.text().substr(0, c.name.size() + 2), c.name + "\r\n");
        EXPECT_EQ(bob.duel().CardInfo.lblName.caption(), c.name);
        panel.set_text("");
        const std::size_t at = bob.duel().Chat.chat.text().find("put down a " + c.name);
        ASSERT_NE(at, std::string::npos);
        bob.duel().Chat.chat.set_sel_start(static_cast<int>(at + 12));
        bob.duel().Chat.chat_Click();
        EXPECT_EQ(panel.text().substr(0, c.name.size() + 2), c.name + "\r\n");

        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            step.run(s);
            ExpectInStep();
        }
        EXPECT_FALSE(SlotInUse(bob.tw(), s));
    }
}

}  // namespace
}  // namespace tw
