// Two players who put a card down at the same moment: each table takes its lowest free slot, so
// both cards name the same slot. The table in seat 2 gives way: its card goes to its lowest free
// slot, staying where it lies on the screen, and the other table is told so with the commands a
// placement sends. Both tables then show both cards in the same slots and play on with them; no
// line calls anything malformed, and the meters stay at 0%. A table with no free slot, or an
// older one that does not give way, leaves the slot out of step: what the opponent sends for it
// is dropped without a word until the opponent's own card there leaves, and the player is told
// what to do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "cards/card_lookup.hpp"
#include "duel/forma.hpp"
#include "net/field_command_checks.hpp"
#include "net/receiver.hpp"
#include "net/send_command.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_slots.hpp"
#include "table/hand.hpp"
#include "tests/net/field_pair.hpp"
#include "tests/net/route_duel.hpp"

namespace tw {
namespace {

using test::NetSide;
using test::OutOfStepLine;
using test::Route;
using test::SampleCard;
using test::SlotsInUse;

constexpr const char* kMalformed = "<Game> Ignored a malformed command from the opponent.";

int OutOfStepLines(NetSide& side) {
    int n = 0;
    for (const auto& line : side.Log()) n += line.rfind("<Game> Out of step with the opponent", 0) == 0 ? 1 : 0;
    return n;
}

using PutDown = void (HandPanel::*)();

// How a player puts a card down: from the hand (the card's name and the menu entry), or a token
// from the table's own menu (no hand card).
struct Placement {
    const char* card;
    PutDown how = nullptr;
};

constexpr Placement kDrake{"Vellicor Drake", &HandPanel::PutIntoPlay_Click};
constexpr Placement kJarrow{"Jarrow Drake", &HandPanel::PutIntoPlay_Click};
constexpr Placement kGolem{"Tessel Golem", &HandPanel::PutIntoPlay_Click};
constexpr Placement kAutomaton{"Dovrak Automaton", &HandPanel::PutIntoPlay_Click};

// What a table shows of a card, wherever it lies: the picture's place and size and what is
// painted on it, the labels, the border, and what the table records of the card apart from
// its slot.
std::string Looks(NetSide& side, int s) {
    const Card& c = side.tw().field.FieldCards[s];
    const auto& f = side.duel().Field;
    const auto& p = f.cardstencil[s];
    return c.Name + "|" + c.SetCode + "|" + std::to_string(c.Controller) + "|" + std::to_string(c.Flipped) +
           std::to_string(c.Horizontal) + "|" + std::to_string(c.Counters) + "|" + c.CurrentAtk + "/" + c.CurrentDef +
           "|" + std::to_string(c.GridRow) + "," + std::to_string(c.GridCol) + "|" + std::to_string(p.left()) + "," +
           std::to_string(p.top()) + "," + std::to_string(p.width()) + "," + std::to_string(p.height()) +
           std::to_string(p.visible()) + "|" + test::PictureOf(side, s) + "|" + f.Label5[s].caption() +
           std::to_string(f.Label5[s].visible()) + "|" + f.Label4[s].caption() + std::to_string(f.Label4[s].visible()) +
           "|" + std::to_string(f.Shape1[s].border_color()) + std::to_string(f.Shape1[s].visible()) + "|" +
           std::to_string(f.Shape1[s].left()) + "," + std::to_string(f.Shape1[s].top()) + "," +
           std::to_string(f.Shape1[s].width()) + "," + std::to_string(f.Shape1[s].height());
}

// The slot of the side's own card of that name; 0 when none lies on its table.
int OwnSlotOf(NetSide& side, const std::string& name) {
    for (int s : SlotsInUse(side))
        if (IsOwnCard(side.tw(), side.tw().field.FieldCards[s]) && side.tw().field.FieldCards[s].Name == name) return s;
    return 0;
}

struct AtOnce : test::HonestDuel {
    AtOnce() {
        for (NetSide* side : {&ann, &bob}) {
            side->duel().TokenRoot[0].set_caption("Ember Spark Token");
            side->duel().TokenRoot[0].set_enabled(true);
        }
    }

    // Connected from their panels; the boxes that the first connection of a program shows are
    // no part of what follows.
    bool Begin(Route route, test::ProsodyServer* server = nullptr, const std::string& accounts = "") {
        if (!Connect(route, server, accounts)) return false;
        for (NetSide* side : {&ann, &bob}) boxes_before_.push_back(side->host.messages().size());
        return true;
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

    // Until both have carried out all the other sent, then past the time a table that gives way
    // has, and until both have carried out what that brought.
    void SettleFully() {
        ASSERT_TRUE(Settle());
        relay.clock.advance(kOutOfStepSettleMs + 1000);
        ASSERT_TRUE(Settle());
    }

    // The player's hand action on the own card in that slot, a second after the last.
    void Do(NetSide& side, int slot, void (FieldSlots::*action)()) {
        relay.clock.advance(1000);
        side.tw().field.SelectedSlot = static_cast<std::int16_t>(slot);
        (side.duel().Field.*action)();
        ASSERT_TRUE(Settle());
    }

    // The card in that slot leaves the table: a token is removed from the game, any other card
    // goes to the graveyard.
    void Leave(NetSide& side, int slot) {
        if (IsToken(side.tw().field.FieldCards[slot])) {
            Do(side, slot, &FieldSlots::RemoveFromGameFromPlay_Click);
        } else {
            Do(side, slot, &FieldSlots::putintrash_Click);
        }
    }

    // Both tables show the same cards in the same slots, each as its owner left it, and nothing
    // said that the tables disagree.
    void ExpectInStep() {
        test::ExpectFieldsAgree(ann, bob);
        for (int s : SlotsInUse(ann)) {
            const bool anns = IsOwnCard(ann.tw(), ann.tw().field.FieldCards[s]);
            test::ExpectMirrored(anns ? ann : bob, anns ? bob : ann, s);
        }
        for (NetSide* side : {&ann, &bob}) {
            SCOPED_TRACE(side->tw().prefs.UserName);
            EXPECT_EQ(side->CountLogged(kMalformed), 0);
            EXPECT_EQ(OutOfStepLines(*side), 0);
            EXPECT_EQ(Meter(*side), "0%");
            const auto& boxes = side->host.messages();
            for (std::size_t i = boxes_before_[side == &ann ? 0 : 1]; i < boxes.size(); ++i)
                ADD_FAILURE() << boxes[i].text;
        }
    }

private:
    std::vector<std::size_t> boxes_before_;
};

struct Collision {
    const char* name;
    Placement ann, bob;
};

constexpr Collision kCollisions[] = {
    {"both face up", kDrake, kJarrow},
    {"face down, and face down sideways",
     {"Corvath's Backlash", &HandPanel::putintoplayfacedown_Click},
     {"Tessel Golem", &HandPanel::putintoplayfacedownhoriz_Click}},
    {"a token, and a card face up", {"Ember Spark Token", nullptr}, kAutomaton},
    {"a card face up, and a token", kAutomaton, {"Ember Spark Token", nullptr}},
};

// Cards put down at the same moment, in a direct duel, a relay duel and a server duel: both tables then
// show both cards in the same slots, Bob's where it lay on his screen; each player plays on with
// the card and the other sees it; each card leaves and a new one put down alone is seen on both.
TEST(CardsAtOnce, BothTablesShowBothCardsInTheSameSlotsAndPlayOnWithThem) {
    test::ProsodyServer server;
    int accounts = 0;
    for (const Route route : {Route::Direct, Route::Relay, Route::Server}) {
        for (const Collision& c : kCollisions) {
            SCOPED_TRACE(std::string(test::RouteName(route)) + ": " + c.name);
            AtOnce d;
            ASSERT_TRUE(d.Begin(route, &server, "atonce" + std::to_string(accounts++)));
            d.Start(d.ann, c.ann);
            d.Start(d.bob, c.bob);
            ASSERT_EQ(SlotsInUse(d.bob), std::vector<int>{1});
            const std::string bobs_card = Looks(d.bob, 1);
            d.SettleFully();

            ASSERT_EQ(SlotsInUse(d.ann), (std::vector<int>{1, 2}));
            EXPECT_EQ(d.ann.tw().field.FieldCards[1].Name, c.ann.card) << "seat 1 keeps the slot";
            EXPECT_EQ(d.bob.tw().field.FieldCards[2].Name, c.bob.card);
            EXPECT_EQ(Looks(d.bob, 2), bobs_card) << "Bob sees his card as he put it down";
            d.ExpectInStep();
            if (::testing::Test::HasFailure()) return;

            // Each plays on with the card, turn about, as the card allows; the other sees it.
            enum Step { Drag, Turn, Flip, FlipBack, AddCounters, RemoveCounter, AtkDef };
            for (Step step : {Drag, Turn, Flip, FlipBack, AddCounters, RemoveCounter, AtkDef}) {
                for (NetSide* side : {&d.ann, &d.bob}) {
                    SCOPED_TRACE(side->tw().prefs.UserName + " step " + std::to_string(step));
                    const bool first = side == &d.ann;
                    const int s = first ? 1 : 2;
                    const Card& card = side->tw().field.FieldCards[s];
                    const bool face_up = !card.Flipped;
                    switch (step) {
                        case Drag:
                            side->duel().Field.cardstencil[s].move(first ? 4000 : 6000, first ? 2500 : 1000);
                            side->duel().Field.cardstencil_MouseUp(s, 1, 0, 0, 0);
                            ASSERT_TRUE(d.Settle());
                            break;
                        case Turn: d.Do(*side, s, &FieldSlots::TurnCardHorizontal_Click); break;
                        case Flip:
                        case FlipBack:
                            if (!IsToken(card)) d.Do(*side, s, &FieldSlots::FlipCardOver_Click);
                            break;
                        case AddCounters:
                            if (face_up) d.Do(*side, s, &FieldSlots::AddCounter_Click);
                            if (face_up) d.Do(*side, s, &FieldSlots::AddCounter_Click);
                            break;
                        case RemoveCounter:
                            if (face_up) d.Do(*side, s, &FieldSlots::RemoveCounter_Click);
                            break;
                        case AtkDef:
                            if (!face_up || !IsMonster(card)) break;
                            side->host.expect_input("Enter a new attack value.", first ? "2100" : "1300");
                            side->host.expect_input("Enter a new defense value.", first ? "700" : "400");
                            side->duel().Field.Label5_MouseDown(s, 2, 0, 0, 0);
                            ASSERT_TRUE(d.Settle());
                            EXPECT_EQ(side->host.expectations_left(), 0u);
                            break;
                    }
                    d.ExpectInStep();
                }
            }

            // Each card leaves; a new card put down alone takes its player's lowest free slot on
            // both tables.
            d.Leave(d.ann, 1);
            d.Start(d.ann, kGolem);
            ASSERT_TRUE(d.Settle());
            d.Leave(d.bob, 2);
            d.Start(d.bob, kDrake);
            d.SettleFully();
            EXPECT_EQ(SlotsInUse(d.ann), (std::vector<int>{1, 2}));
            EXPECT_EQ(OwnSlotOf(d.ann, "Tessel Golem"), 1);
            EXPECT_EQ(OwnSlotOf(d.bob, "Vellicor Drake"), 2);
            d.ExpectInStep();
        }
    }
}

// A table that gives way may give way again: a card that the other table put down meanwhile can
// take the slot its card moves to, and so can the other table's second card. Every card ends in
// one slot that both tables agree on, each player's where it lay on the player's screen.
TEST(CardsAtOnce, ACollisionWhileTheFirstSettlesIsSettledTheSameWay) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, Placement>> puts;  // whether Ann's, and what, in order
        std::vector<std::string> slots;                // what both tables then hold in slots 1, 2, ...
    };
    const Case cases[] = {
        {"Ann's second card takes the slot Bob's moves to",
         {{true, kDrake}, {false, kJarrow}, {true, kGolem}},
         {"Vellicor Drake", "Tessel Golem", "Jarrow Drake"}},
        {"two cards each",
         {{true, kDrake}, {false, kJarrow}, {false, kAutomaton}, {true, kGolem}},
         {"Vellicor Drake", "Tessel Golem", "Jarrow Drake", "Dovrak Automaton"}},
    };
    for (const Route route : {Route::Direct, Route::Relay}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(test::RouteName(route)) + ": " + c.name);
            AtOnce d;
            ASSERT_TRUE(d.Begin(route));
            std::vector<std::pair<std::string, std::string>> bobs;  // name, looks
            for (const auto& [anns, p] : c.puts) d.Start(anns ? d.ann : d.bob, p);
            for (int s : SlotsInUse(d.bob)) bobs.emplace_back(d.bob.tw().field.FieldCards[s].Name, Looks(d.bob, s));
            d.SettleFully();
            std::vector<std::string> held;
            for (int s : SlotsInUse(d.ann)) held.push_back(d.ann.tw().field.FieldCards[s].Name);
            EXPECT_EQ(held, c.slots);
            for (const auto& [name, looks] : bobs) {
                const int s = OwnSlotOf(d.bob, name);
                ASSERT_NE(s, 0) << name;
                EXPECT_EQ(Looks(d.bob, s), looks) << name;
            }
            d.ExpectInStep();
        }
    }
}

// With every other slot taken, Bob's table has nowhere to move his card: both tables keep their
// own, each player is told what to do once it is clear that nothing else will, and neither calls
// the other's play malformed. The slot stays out of step when Ann's card leaves it, and comes back
// in step when Bob's leaves too: then new cards put down alone are seen on both.
TEST(CardsAtOnce, WithNoSlotFreeBothKeepTheirCardUntilBothHaveLeft) {
    AtOnce d;
    ASSERT_TRUE(d.Begin(Route::Direct));
    for (int n = 0; n < 23; ++n) {
        d.Start(n % 2 == 0 ? d.ann : d.bob, kAutomaton);
        ASSERT_TRUE(d.Settle());
    }
    d.Start(d.ann, kDrake);
    d.Start(d.bob, kJarrow);
    ASSERT_TRUE(d.Settle());
    EXPECT_EQ(OutOfStepLines(d.ann), 0) << "not before Bob's table could have given way";
    d.SettleFully();
    EXPECT_EQ(d.ann.tw().field.FieldCards[24].Name, "Vellicor Drake");
    EXPECT_EQ(d.bob.tw().field.FieldCards[24].Name, "Jarrow Drake");
    EXPECT_EQ(d.ann.CountLogged(OutOfStepLine(24, "Vellicor Drake")), 1);
    EXPECT_EQ(d.bob.CountLogged(OutOfStepLine(24, "Jarrow Drake")), 1);

    const std::string anns = Looks(d.ann, 24);
    d.Do(d.bob, 24, &FieldSlots::FlipCardOver_Click);
    d.Do(d.bob, 24, &FieldSlots::TurnCardHorizontal_Click);
    EXPECT_EQ(Looks(d.ann, 24), anns);
    d.Leave(d.ann, 24);
    d.Do(d.bob, 24, &FieldSlots::FlipCardOver_Click);
    d.Do(d.bob, 24, &FieldSlots::AddCounter_Click);
    EXPECT_FALSE(SlotInUse(d.ann.tw(), 24)) << "Bob's card there is still not Ann's table's to show";
    d.Leave(d.bob, 24);
    for (NetSide* side : {&d.ann, &d.bob}) {
        EXPECT_FALSE(IsOutOfStep(side->tw(), 24)) << side->tw().prefs.UserName;
        EXPECT_EQ(side->CountLogged(kMalformed), 0) << side->tw().prefs.UserName;
    }
    d.Start(d.bob, kGolem);
    ASSERT_TRUE(d.Settle());
    EXPECT_EQ(OwnSlotOf(d.bob, "Tessel Golem"), 24);
    EXPECT_EQ(d.ann.tw().field.FieldCards[24].Name, "Tessel Golem");
    test::ExpectFieldsAgree(d.ann, d.bob);
    test::ExpectMirrored(d.bob, d.ann, 24);
}

// A table in seat 1 whose opponent does not give way (an older table, here a raw peer): the
// opponent's card refused in slot 1 leaves the slot out of step, and what the opponent sends for
// it afterwards speaks of that card, whatever becomes of the player's own. Until the opponent
// takes that card off, puts a card there that this table takes, or a new connection begins, no
// such command changes the table or writes the malformed line.
TEST(CardsAtOnce, APeerThatDoesNotGiveWayLeavesTheSlotOutOfStepUntilItsCardLeaves) {
    struct Case {
        const char* name;
        std::function<void(test::PeerTable&, const std::function<void(const std::string&)>&)> then;
        bool out_of_step;        // afterwards
        const char* slot_holds;  // then, "" for nothing
        // Lines for fc~1~1, vh~1~1, ac~1 and mv~1~100:100 sent afterwards (a move of an own card is
        // what an honest table sends on a click, and goes without one).
        int malformed;
    };
    const auto leaves = [](test::PeerTable& t, const auto&) {
        t.tw().field.SelectedSlot = 1;
        t.side.duel().Field.putintrash_Click();
    };
    const Case cases[] = {
        {"nothing more happens", [](auto&, const auto&) {}, true, "Vellicor Drake", 0},
        {"the player's card leaves", leaves, true, "", 0},
        {"the player's card leaves and another of the player's takes the slot",
         [&](test::PeerTable& t, const auto& from) {
             leaves(t, from);
             Card c = SampleCard(t.side, "BWX", "Tessel Golem");
             std::int32_t owner = 0;
             PutCardOnField(t.tw(), c, owner);
         },
         true, "Tessel Golem", 0},
        {"the player gives the card away",
         [](test::PeerTable& t, const auto&) {
             t.tw().field.SelectedSlot = 1;
             t.side.duel().Field.GiveToPlayer2_Click();
         },
         true, "Vellicor Drake", 0},
        {"the opponent takes its card off", [](auto&, const auto& from) { from("rc~1"); }, false, "Vellicor Drake", 3},
        {"the player's card leaves and the opponent's is put down there",
         [&](test::PeerTable& t, const auto& from) {
             leaves(t, from);
             from("lc~1~Tessel Golem:BWX");
         },
         false, "Tessel Golem", 0},
        {"a new connection", [](test::PeerTable& t, const auto&) { ResetFrameNumbers(t.tw()); }, false,
         "Vellicor Drake", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PeerTable t;
        test::GiveSampleCards(t.side);
        int count = 0;
        const auto from = [&](const std::string& command) {
            t.clock.advance(1000);
            ++count;
            t.Send(command + "|$|" + std::to_string(count) + "~" + std::to_string((count - 1) % 256));
        };
        Card own = SampleCard(t.side, "BWX", "Vellicor Drake");
        std::int32_t owner = 0;
        ASSERT_EQ(PutCardOnField(t.tw(), own, owner), 1);
        // The opponent's placement, as a table that does not give way sends it.
        for (const char* command : {"lc~1~Jarrow Drake:BWX", "mv~1~2070:1990", "m2~1~1:1", "fc~1~0"}) from(command);
        ASSERT_EQ(t.tw().field.FieldCards[1].Name, "Vellicor Drake");
        t.clock.advance(kOutOfStepSettleMs);
        ASSERT_TRUE(t.reactor.wait_until([&] { return OutOfStepLines(t.side) == 1; }, 30000));
        EXPECT_TRUE(t.side.Logged(OutOfStepLine(1, "Vellicor Drake")));

        c.then(t, from);
        EXPECT_EQ(IsOutOfStep(t.tw(), 1), c.out_of_step);
        const std::string holds = SlotInUse(t.tw(), 1) ? t.tw().field.FieldCards[1].Name : "";
        ASSERT_EQ(holds, c.slot_holds);
        const std::string before = holds.empty() ? "" : Looks(t.side, 1);
        for (const char* command : {"fc~1~1", "vh~1~1", "ac~1", "mv~1~100:100"}) from(command);
        EXPECT_EQ(t.side.CountLogged(kMalformed), c.malformed);
        if (c.out_of_step) {
            EXPECT_EQ(SlotInUse(t.tw(), 1) ? Looks(t.side, 1) : "", before) << "nothing the opponent said changed it";
        }
        t.clock.advance(kOutOfStepSettleMs);
        t.reactor.pump();
        EXPECT_EQ(OutOfStepLines(t.side), 1) << "the player is told once";
        EXPECT_TRUE(t.side.host.messages().empty());
    }
}

// What the table in seat 2 sends when it gives way, read off the wire: its card's take-off from
// the slot named, then its placement in its lowest free slot as a placement sends it, then its
// counters and its changed ATK and DEF, and nothing else; no line goes to the duel log. The
// opponent's card then takes the slot named.
TEST(CardsAtOnce, TheTableThatGivesWayTellsTheNewSlotWithThePlacementsCommands) {
    struct Case {
        const char* name;
        bool face_down;
        std::function<void(test::PeerTable&)> then;  // what the player did to the card in slot 1
        std::vector<std::string> sent;               // MV and M2 stand for where the card lies
    };
    const auto edited = [](test::PeerTable& t) {
        Card& c = t.tw().field.FieldCards[1];
        c.CurrentAtk = "2100";
        c.CurrentDef = "700";
    };
    const Case cases[] = {
        {"face up, as put down", false, [](auto&) {}, {"rc~1", "lc~3~Vellicor Drake:BWX", "MV", "M2", "fc~3~0", "MV"}},
        {"face down", true, [](auto&) {}, {"rc~1", "lc~3~back:extras", "fc~3~1", "MV", "M2", "fc~3~1", "MV"}},
        {"face up, sideways, with two counters and its ATK and DEF changed",
         false,
         [&](test::PeerTable& t) {
             for (auto action : {&FieldSlots::TurnCardHorizontal_Click, &FieldSlots::AddCounter_Click,
                                 &FieldSlots::AddCounter_Click}) {
                 t.tw().field.SelectedSlot = 1;
                 (t.side.duel().Field.*action)();
             }
             edited(t);
         },
         {"rc~1", "lc~3~Vellicor Drake:BWX", "MV", "M2", "fc~3~0", "vh~3~1", "MV", "ac~3", "ac~3", "ri~3:2100:700"}},
        {"counters past what is told again",
         false,
         [](test::PeerTable& t) { t.tw().field.FieldCards[1].Counters = kCountersRetold + 500; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PeerTable t;
        test::GiveSampleCards(t.side);
        t.tw().net.conn.PlayerNumber = 2;
        for (const char* name : {"Vellicor Drake", "Tessel Golem"}) {
            Card own = SampleCard(t.side, "BWX", name);
            own.Flipped = c.face_down && std::string(name) == "Vellicor Drake";
            std::int32_t owner = 0;
            PutCardOnField(t.tw(), own, owner);
        }
        c.then(t);
        const std::string looks = Looks(t.side, 1);
        const auto& picture = t.side.duel().Field.cardstencil[1];
        const Card& moved = t.tw().field.FieldCards[1];
        const std::string mv = "mv~3~" + std::to_string(static_cast<int>(picture.left())) + ":" +
                               std::to_string(static_cast<int>(picture.top()));
        const std::string m2 = "m2~3~" + std::to_string(moved.GridRow) + ":" + std::to_string(moved.GridCol);
        const int row = moved.GridRow;
        const int col = moved.GridCol;
        t.Answers();
        t.tw().net.SentCommands.clear();
        t.side.duel().Chat.chat.set_text("");

        t.Send("lc~1~Jarrow Drake:BWX|$|1~0");
        ASSERT_TRUE(t.reactor.wait_until([&] { return t.tw().field.FieldCards[1].Name == "Jarrow Drake"; }, 30000));
        EXPECT_EQ(SlotsInUse(t.side), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(t.tw().field.FieldCards[1].Controller, 1);
        EXPECT_EQ(Looks(t.side, 3), looks) << "the card stays as it lay";
        EXPECT_EQ(t.tw().field.FieldGrid(row, col), 3) << "its place on the grid goes with it";
        // The pile counts go out with every change of the table, as ever.
        std::vector<std::string> sent;
        for (const auto& s : t.side.Sent())
            if (s.rfind("us~", 0) != 0) sent.push_back(s);
        if (c.sent.empty()) {
            int counters = 0;
            for (const auto& s : sent) counters += s == "ac~3" ? 1 : 0;
            EXPECT_EQ(counters, kCountersRetold);
        } else {
            std::vector<std::string> expected;
            for (const auto& e : c.sent) expected.push_back(e == "MV" ? mv : e == "M2" ? m2 : e);
            EXPECT_EQ(sent, expected);
        }
        EXPECT_TRUE(t.side.Log().empty()) << t.side.Log().front();
        EXPECT_FALSE(IsOutOfStep(t.tw(), 1));
    }
}

}  // namespace
}  // namespace tw
