// Two honest tables duel in each of the three ways they meet: connected directly from their
// panels, each through its seat of a real Bridgehall, and through a real chat server. They play
// as people do, from the deck editor's deck through soft resets to a reset or a quit, and the
// tamper meter never accuses either of them; frames that one of them really withholds still show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/chat_input.hpp"
#include "cards/settings.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "net/xmpp_stream.hpp"
#include "net/xmpp_texts.hpp"
#include "program/tablewright.hpp"
#include "table/field_slots.hpp"
#include "tests/net/route_duel.hpp"
#include "tests/support/prosody_server.hpp"
#include "tests/support/raw_peer.hpp"

namespace tw {
namespace {

using platform::MsgResult;
using test::HonestDuel;
using test::NetSide;
using test::Route;
using test::RouteName;

int OwnCardOnTable(NetSide& side) {
    for (int s = kFirstFieldSlot; s <= kLastFieldSlot; ++s)
        if (SlotInUse(side.tw(), s) && IsOwnCard(side.tw(), side.tw().field.FieldCards[s])) return s;
    return 0;
}

// The opponent's card as this table shows it, or 0.
int OpponentsCardOnTable(NetSide& side) {
    for (int s = kFirstFieldSlot; s <= kLastFieldSlot; ++s)
        if (SlotInUse(side.tw(), s) && !IsOwnCard(side.tw(), side.tw().field.FieldCards[s])) return s;
    return 0;
}

// An action on the side's own card on the table, as its menu item runs it; false without one.
bool OnOwnCard(NetSide& side, void (FieldSlots::*action)()) {
    const int s = OwnCardOnTable(side);
    if (s == 0) return false;
    side.tw().field.SelectedSlot = static_cast<std::int16_t>(s);
    (side.duel().Field.*action)();
    return true;
}

// What a player does that the opponent's table counts, each as a person does it; false when
// there is nothing to do it with.
struct Action {
    const char* what;
    std::function<bool(NetSide&)> run;
};

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        // Last round's card leaves first, so that the opponent's card lies there for a click.
        {"a card to the graveyard", [](NetSide& s) { return OnOwnCard(s, &FieldSlots::putintrash_Click); }},
        {"a chat line", [](NetSide& s) { return SubmitChatInput(s.tw(), "good move"), true; }},
        {"life points", [](NetSide& s) { return s.duel().Life.LifePointItem_Click(3), true; }},
        {"the next phase", [](NetSide& s) { return s.duel().Turn.NextPhase_Click(), true; }},
        {"a die", [](NetSide& s) { return s.duel().Dice.RollDice_Click(), true; }},
        {"a draw", [](NetSide& s) { return s.duel().Hand.drawcard_Click(), true; }},
        {"a card put down",
         [](NetSide& s) {
             s.duel().Hand.hand.set_list_index(0);
             s.duel().Hand.PutIntoPlay_Click();
             return OwnCardOnTable(s) != 0;
         }},
        {"a drag",
         [](NetSide& s) {
             const int slot = OwnCardOnTable(s);
             if (slot == 0) return false;
             s.duel().Field.cardstencil[slot].move(4000, 2000);
             s.duel().Field.cardstencil_MouseUp(slot, 1, 0, 0, 0);
             return true;
         }},
        {"a turn", [](NetSide& s) { return OnOwnCard(s, &FieldSlots::TurnCardHorizontal_Click); }},
        {"a counter", [](NetSide& s) { return OnOwnCard(s, &FieldSlots::AddCounter_Click); }},
        {"a flip", [](NetSide& s) { return OnOwnCard(s, &FieldSlots::FlipCardOver_Click); }},
        {"a click on the opponent's card",
         [](NetSide& s) {
             const int slot = OpponentsCardOnTable(s);
             if (slot == 0) return false;
             s.duel().Field.cardstencil[slot].user_click(10, 10);
             return true;
         }},
    };
    return actions;
}

bool MetersAtNone(HonestDuel& d) {
    for (NetSide* s : {&d.ann, &d.bob}) {
        EXPECT_EQ(HonestDuel::Meter(*s), "0%") << s->tw().prefs.UserName;
        EXPECT_EQ(s->tw().net.counts.HackLight, "green.jpg") << s->tw().prefs.UserName;
    }
    return !::testing::Test::HasFailure();
}

// Fifty of each action, the players taking turns, and each of them soft-resets once on the way;
// after every action both meters read "0%".
TEST(HonestTables, BothMetersStayAtNoneThroughAWholeDuelInEachRoute) {
    test::ProsodyServer server;
    for (const Route route : {Route::Direct, Route::Relay, Route::Server}) {
        SCOPED_TRACE(RouteName(route));
        HonestDuel d;
        ASSERT_TRUE(d.Connect(route, &server, "whole"));
        std::vector<int> done(Actions().size(), 0);
        const auto all_done = [&] {
            for (int n : done)
                if (n < 50) return false;
            return true;
        };
        for (int round = 0; !all_done(); ++round) {
            ASSERT_LT(round, 80) << "the actions ran out of cards";
            NetSide& mover = round % 2 == 0 ? d.ann : d.bob;
            if (round == 20 || round == 41) {
                // A soft reset clears the table on its own side only: the cards go first.
                for (NetSide* s : {&mover, &d.other(mover)}) OnOwnCard(*s, &FieldSlots::putintrash_Click);
                mover.host.expect_yes_no("Do you want to soft reset?", MsgResult::Yes);
                mover.duel().SoftReset_Click();
                HonestDuel::UseDeck(mover);
                ASSERT_TRUE(d.Settle());
                ASSERT_TRUE(MetersAtNone(d)) << "after " << mover.tw().prefs.UserName << "'s soft reset";
            }
            for (std::size_t k = 0; k < Actions().size(); ++k) {
                const Action& action = Actions()[k];
                if (!action.run(mover)) continue;
                ++done[k];
                ASSERT_TRUE(d.Settle());
                ASSERT_TRUE(MetersAtNone(d))
                    << "round " << round << ", " << mover.tw().prefs.UserName << ": " << action.what;
            }
        }
        for (NetSide* s : {&d.ann, &d.bob}) {
            for (const auto& line : s->Log()) EXPECT_EQ(line.find("malformed"), std::string::npos) << line;
            EXPECT_EQ(s->host.expectations_left(), 0u);
        }
    }
}

// A table that counted ten frames it never sent moves the other table's meter; then it leaves,
// by Reset Game or by quitting, and whatever its closing lines carry, the meter that stays keeps
// the figure it had. Each way of leaving is taken once by each seat across the routes.
TEST(HonestTables, WithheldFramesShowAndTheOpponentLeavingKeepsTheFigure) {
    test::ProsodyServer server;
    int duel = 0;
    for (const Route route : {Route::Direct, Route::Relay, Route::Server}) {
        for (const bool quit : {false, true}) {
            HonestDuel d;
            NetSide& leaving = (static_cast<int>(route) + quit) % 2 == 0 ? d.ann : d.bob;
            NetSide& staying = d.other(leaving);
            SCOPED_TRACE(std::string(RouteName(route)) + ", " + leaving.tw().prefs.UserName +
                         (quit ? " quits" : " resets"));
            ASSERT_TRUE(d.Connect(route, &server, "leave" + std::to_string(duel++)));
            for (NetSide* s : {&d.ann, &d.bob}) {
                SubmitChatInput(s->tw(), "hello");
                s->duel().Hand.drawcard_Click();
                s->duel().Hand.hand.set_list_index(0);
                s->duel().Hand.PutIntoPlay_Click();
            }
            ASSERT_TRUE(d.Settle());
            ASSERT_TRUE(MetersAtNone(d));

            leaving.tw().net.counts.SentCount += 10;
            SubmitChatInput(leaving.tw(), "ten of mine went missing");
            ASSERT_TRUE(d.Settle());
            EXPECT_EQ(HonestDuel::Meter(staying), "25%");
            EXPECT_EQ(HonestDuel::Meter(leaving), "0%");

            if (quit) {
                leaving.host.expect_yes_no("Are you sure you want to quit?", MsgResult::Yes);
                EXPECT_THROW(leaving.duel().Command16.user_click(), platform::ProgramEnd);
            } else {
                leaving.host.expect_yes_no("You are currently playing a game", MsgResult::Yes);
                leaving.duel().ResetGame_Click();
            }
            // The leaving table's last lines, then its going: the socket closes, or the relay
            // says so; the chat server says nothing, so the last line tells.
            ASSERT_TRUE(d.PumpUntil([&] {
                switch (route) {
                    case Route::Direct: return staying.socket().state() != platform::TcpSocket::StateConnected;
                    case Route::Relay:
                        return staying.Logged(&leaving == &d.ann ? "<Relay> Host Disconnected"
                                                                 : "<Relay> Client Disconnected");
                    case Route::Server: return staying.Logged("<Game> Disconnected");
                }
                return false;
            }));
            EXPECT_EQ(HonestDuel::Meter(staying), "25%");
            EXPECT_EQ(staying.tw().net.counts.HackLight, "green.jpg");
        }
    }
}

}  // namespace
}  // namespace tw
