// Two players who put a card down at the same moment: each table takes its lowest free slot, so
// both cards name slot 1 and each table keeps its own. Each player is told that the tables
// are out of step, and what the other then does with its card there is no fault of the other's:
// no "malformed" line, and no card of the player's own changes. Elsewhere, and once the slot
// changes, the opponent's commands are judged as ever.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "duel/forma.hpp"
#include "net/send_command.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_slots.hpp"
#include "table/hand.hpp"
#include "tests/net/field_pair.hpp"

namespace tw {
namespace {

using test::FieldPair;
using test::NetSide;
using test::SampleCard;
using test::SlotsInUse;

constexpr const char* kMalformed = "<Game> Ignored a malformed command from the opponent.";
constexpr const char* kOutOfStep = "<Game> Out of step with the opponent: slot 1.";

using PutDown = void (HandPanel::*)();

// How a player puts a card down: from the hand (the card's name and the menu entry), or a token
// from the table's own menu (no hand card).
struct Placement {
    std::string card;
    PutDown how = nullptr;
};

struct Duel : FieldPair {
    Duel() {
        for (NetSide* side : {&ann, &bob}) {
            side->duel().TokenRoot[0].set_caption("Ember Spark Token");
            side->duel().TokenRoot[0].set_enabled(true);
        }
    }

    // The card goes down on the side's own table and out to the other; nothing is read.
    void Start(NetSide& side, const Placement& p) {
        if (!p.how) {
            side.duel().Field.TokenRoot_Click(0);
            return;
        }
        test::GiveHand(side, {SampleCard(side, "BWX", p.card)});
        side.duel().Hand.hand.set_list_index(0);
        (side.duel().Hand.*p.how)();
    }

    // Both players put a card down before either table has read the other's placement.
    void AtOnce(const Placement& for_ann, const Placement& for_bob) {
        Start(ann, for_ann);
        Start(bob, for_bob);
        Settle();
    }

    // The player's own card in slot 1 and nothing else on the table: the other's never arrived.
    void ExpectOwnCardAlone(NetSide& side, const std::string& name) {
        SCOPED_TRACE(side.tw().prefs.UserName);
        ASSERT_EQ(SlotsInUse(side), std::vector<int>{1});
        const Card& c = side.tw().field.FieldCards[1];
        EXPECT_EQ(c.Controller, side.tw().net.conn.PlayerNumber);
        EXPECT_EQ(c.Name, name);
    }

    // Everything the table records and shows of a slot's card.
    std::string Looks(NetSide& side, int s) {
        const Card& c = side.tw().field.FieldCards[s];
        const auto& f = side.duel().Field;
        const auto& p = f.cardstencil[s];
        return c.Name + "|" + c.SetCode + "|" + std::to_string(c.Controller) + "|" + std::to_string(c.Flipped) +
               std::to_string(c.Horizontal) + "|" + std::to_string(c.Counters) + "|" + c.CurrentAtk + "/" +
               c.CurrentDef + "|" + std::to_string(c.GridRow) + "," + std::to_string(c.GridCol) + "|" +
               std::to_string(p.left()) + "," + std::to_string(p.top()) + "," + std::to_string(p.width()) + "," +
               std::to_string(p.height()) + "|" + test::PictureOf(side, s) + "|" + f.Label5[s].caption() +
               std::to_string(f.Label5[s].visible()) + "|" + f.Label4[s].caption() +
               std::to_string(f.Label4[s].visible()) + "|" + std::to_string(f.Shape1[s].border_color());
    }

    // A command written by the side's table as it is, honest or not; the other carries it out.
    // The clock moves on a second first, so that a malformed command gets its own line.
    void Raw(NetSide& side, const std::string& command) {
        pair.clock.advance(1000);
        std::int32_t cls = 0;
        SendCommand(side.tw(), command, cls);
        Settle();
    }

    // The player's hand action on the own card in slot 1, a second after the last.
    void Do(NetSide& side, void (FieldSlots::*action)()) {
        pair.clock.advance(1000);
        Act(side, 1, action);
    }
};

// Cards put down at the same moment in three ways, and what each player then does by hand: each
// table writes the out-of-step line, neither calls the other's play malformed, and each keeps
// its own card as its own player left it.
TEST(CardsAtOnce, NeitherTableCallsTheOthersPlayMalformedAndEachKeepsItsCard) {
    struct Case {
        const char* name;
        Placement ann, bob;
    };
    const Case cases[] = {
        {"both face up",
         {"Vellicor Drake", &HandPanel::PutIntoPlay_Click},
         {"Jarrow Drake", &HandPanel::PutIntoPlay_Click}},
        {"face down, and face down sideways",
         {"Corvath's Backlash", &HandPanel::putintoplayfacedown_Click},
         {"Tessel Golem", &HandPanel::putintoplayfacedownhoriz_Click}},
        {"a token, and a card face up",
         {"Ember Spark Token", nullptr},
         {"Dovrak Automaton", &HandPanel::PutIntoPlay_Click}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel t;
        t.AtOnce(c.ann, c.bob);
        t.ExpectOwnCardAlone(t.ann, c.ann.card);
        t.ExpectOwnCardAlone(t.bob, c.bob.card);
        if (::testing::Test::HasFatalFailure()) return;

        // Each plays on with the card, turn about, as the card allows; each step of one player's
        // leaves the other's card as it was.
        enum Step { Drag, Turn, Flip, FlipBack, AddCounters, RemoveCounter, AtkDef };
        for (Step step : {Drag, Turn, Flip, FlipBack, AddCounters, RemoveCounter, AtkDef}) {
            for (NetSide* side : {&t.ann, &t.bob}) {
                SCOPED_TRACE(side->tw().prefs.UserName + " step " + std::to_string(step));
                const bool first = side == &t.ann;
                const Card& card = side->tw().field.FieldCards[1];
                const bool face_up = !card.Flipped;
                NetSide& other = t.other(*side);
                const std::string before = t.Looks(other, 1);
                switch (step) {
                    case Drag:
                        t.pair.clock.advance(1000);
                        t.Drag(*side, 1, first ? 4000 : 6000, first ? 2500 : 1000);
                        break;
                    case Turn: t.Do(*side, &FieldSlots::TurnCardHorizontal_Click); break;
                    case Flip:
                    case FlipBack:
                        if (!IsToken(card)) t.Do(*side, &FieldSlots::FlipCardOver_Click);
                        break;
                    case AddCounters:
                        if (face_up) t.Do(*side, &FieldSlots::AddCounter_Click);
                        if (face_up) t.Do(*side, &FieldSlots::AddCounter_Click);
                        break;
                    case RemoveCounter:
                        if (face_up) t.Do(*side, &FieldSlots::RemoveCounter_Click);
                        break;
                    case AtkDef:
                        if (!face_up || !IsMonster(card)) break;
                        side->host.expect_input("Enter a new attack value.", first ? "2100" : "1300");
                        side->host.expect_input("Enter a new defense value.", first ? "700" : "400");
                        side->duel().Field.Label5_MouseDown(1, 2, 0, 0, 0);
                        t.Settle();
                        EXPECT_EQ(side->host.expectations_left(), 0u);
                        break;
                }
                EXPECT_EQ(t.Looks(other, 1), before);
            }
        }

        for (NetSide* side : {&t.ann, &t.bob}) {
            SCOPED_TRACE(side->tw().prefs.UserName);
            EXPECT_GE(side->CountLogged(kOutOfStep), 1);
            EXPECT_EQ(side->CountLogged(kMalformed), 0);
            EXPECT_TRUE(side->host.messages().empty());
        }
        t.ExpectOwnCardAlone(t.ann, c.ann.card);
        t.ExpectOwnCardAlone(t.bob, c.bob.card);
    }
}

// After the same moment in slot 1, with a second card of Ann's in slot 2 that both tables agree
// about: what Bob's table sends for slot 1 is dropped without a line, whatever it says, until
// slot 1 changes; one of Ann's cards elsewhere is not covered.
TEST(CardsAtOnce, OnlyThatSlotIsCoveredAndOnlyUntilItChanges) {
    struct Case {
        const char* name;
        std::function<void(Duel&)> then;
    };
    const Case cases[] = {
        {"whatever names slot 1 leaves Ann's card as it was",
         [](Duel& t) {
             const std::string before = t.Looks(t.ann, 1);
             t.ann.tw().net.SentCommands.clear();
             for (const char* command : {"ri~1:0:0", "ii~1~Tessel Golem:BWX", "fc~1~1", "vh~1~1", "ac~1", "r2~1",
                                         "m2~1~0:3", "mv~1~100:100", "co~1:2", "si~1", "lc~1~Tessel Golem:BWX"})
                 t.Raw(t.bob, command);
             EXPECT_EQ(t.Looks(t.ann, 1), before);
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 0);
             EXPECT_EQ(t.ann.CountLogged(kOutOfStep), 2) << "a card put down there again is refused again";
             for (const auto& sent : t.ann.Sent()) EXPECT_NE(sent.rfind("ii~", 0), 0u) << "nothing is told of it";
         }},
        {"Ann's card in another slot",
         [](Duel& t) {
             const std::string before = t.Looks(t.ann, 2);
             t.Raw(t.bob, "fc~2~1");
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
             t.Raw(t.bob, "ri~2:0:0");
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 2);
             EXPECT_EQ(t.Looks(t.ann, 2), before);
         }},
        {"Ann's card leaves slot 1",
         [](Duel& t) {
             t.Do(t.ann, &FieldSlots::putintrash_Click);
             t.Do(t.bob, &FieldSlots::FlipCardOver_Click);
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
         }},
        {"Ann's card leaves slot 1 and another of hers takes it",
         [](Duel& t) {
             t.Do(t.ann, &FieldSlots::putintrash_Click);
             t.pair.clock.advance(1000);
             t.Start(t.ann, {"Tessel Golem", &HandPanel::PutIntoPlay_Click});
             t.Settle();
             ASSERT_EQ(t.ann.tw().field.FieldCards[1].Name, "Tessel Golem");
             const std::string before = t.Looks(t.ann, 1);
             t.Do(t.bob, &FieldSlots::FlipCardOver_Click);
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
             EXPECT_EQ(t.Looks(t.ann, 1), before);
             // Bob's table refused Ann's new card in its turn, and says nothing of her play with it.
             EXPECT_EQ(t.bob.CountLogged(kOutOfStep), 2);
             t.Do(t.ann, &FieldSlots::FlipCardOver_Click);
             EXPECT_EQ(t.bob.CountLogged(kMalformed), 0);
         }},
        {"Bob's card leaves slot 1",
         [](Duel& t) {
             t.Do(t.bob, &FieldSlots::putintrash_Click);
             t.Raw(t.bob, "fc~1~1");
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
             // Bob's next card takes his lowest free slot, 1, and is refused there as the first was.
             t.pair.clock.advance(1000);
             t.Start(t.bob, {"Tessel Golem", &HandPanel::PutIntoPlay_Click});
             t.Settle();
             t.Do(t.bob, &FieldSlots::FlipCardOver_Click);
             EXPECT_EQ(t.ann.CountLogged(kOutOfStep), 2);
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
         }},
        {"Ann gives her card away and is given it back",
         [](Duel& t) {
             t.Do(t.ann, &FieldSlots::GiveToPlayer2_Click);
             t.Raw(t.bob, "co~1:1");
             ASSERT_EQ(t.ann.tw().field.FieldCards[1].Controller, 1);
             t.Raw(t.bob, "fc~1~1");
             EXPECT_EQ(t.ann.CountLogged(kMalformed), 1);
             EXPECT_FALSE(t.ann.tw().field.FieldCards[1].Flipped);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel t;
        t.AtOnce({"Vellicor Drake", &HandPanel::PutIntoPlay_Click}, {"Jarrow Drake", &HandPanel::PutIntoPlay_Click});
        t.pair.clock.advance(1000);
        t.Start(t.ann, {"Dovrak Automaton", &HandPanel::PutIntoPlay_Click});
        t.Settle();
        ASSERT_EQ(SlotsInUse(t.ann), (std::vector<int>{1, 2}));
        ASSERT_EQ(t.bob.tw().field.FieldCards[2].Name, "Dovrak Automaton");
        // Until then, Bob's play with his card in slot 1 is nothing Ann's table speaks of.
        t.Do(t.bob, &FieldSlots::TurnCardHorizontal_Click);
        ASSERT_EQ(t.ann.CountLogged(kMalformed), 0);
        c.then(t);
        EXPECT_TRUE(t.ann.host.messages().empty());
        EXPECT_TRUE(t.bob.host.messages().empty());
    }
}

}  // namespace
}  // namespace tw
