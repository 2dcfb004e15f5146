/*
 * Tests the seven phase labels, which read as one letter each: b our current phase, g grey, w the
 * opponent's phase, and o or y on the last label for the opponent's turn. `JumpPhase`, the labels,
 * the play-field menu and Next Phase each set `tw.duel.Phase`, send "cp~N" and log a line.
 * `ShowOpponentPhase` only recolours the labels.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/duel/flow_fixture.hpp"

namespace tw {
namespace {

std::string Colours(win::FormA& duel) { return test::PhaseColours(duel); }

struct Phases : test::FlowTest {};

TEST_F(Phases, EachJumpIsAnnouncedSentAndShown) {
    // After the load: the Draw Phase.
    EXPECT_EQ(Colours(duel), "bgggggg");
    struct Case {
        std::int32_t phase;
        const char* log;  // null: none
        const char* colours;
    };
    // Cases run in order on one duel, so each starts from the phase the case before left.
    const Case cases[] = {
        {2, "<Game> Tester has entered their Standby Phase", "gbggggg"},
        {3, "<Game> Tester has entered their Main 1 Phase", "ggbgggg"},
        {4, "<Game> Tester has entered their Attack Phase", "gggbggg"},
        {5, "<Game> Tester has entered their Main 2 Phase", "ggggbgg"},
        {6, "<Game> Tester has entered their End Phase", "gggggbg"},
        {7, "<Game> Tester is done with their turn", "ggggggo"},
        // The opponent's turn keeps its colour through phases 2 to 6; only the Draw Phase greys it.
        {4, "<Game> Tester has entered their Attack Phase", "gggbggo"},
        {1, "<Game> Tester has entered their Draw Phase", "bgggggg"},
        {1, "<Game> Tester has entered their Draw Phase", "bgggggg"},
        // Outside 1 to 7 (only the public method can): no line, still sent, own labels grey.
        {9, nullptr, "ggggggg"},
        {0, nullptr, "ggggggg"},
        {-2, nullptr, "ggggggg"},
    };
    for (const Case& c : cases) {
        // Clears the sent commands and log so each case checks only its own jump.
        Forget();
        duel.Turn.JumpPhase(c.phase);
        EXPECT_EQ(tw.duel.Phase, c.phase);
        // The command goes out even for numbers outside 1 to 7.
        EXPECT_EQ(Sent(), std::vector<std::string>{"cp~" + rt::cstr(c.phase)}) << c.phase;
        EXPECT_EQ(Log(), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{}) << c.phase;
        EXPECT_EQ(Colours(duel), c.colours) << c.phase;
    }
}

TEST_F(Phases, PlayersReachThemByLabelMenuAndNextPhase) {
    duel.Turn.main1.user_click();
    EXPECT_EQ(tw.duel.Phase, 3);
    duel.Turn.main1.user_click();  // the current one again is announced and sent again
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cp~3", "cp~3"}));
    duel.Turn.OppTurn.user_click();
    EXPECT_EQ(tw.duel.Phase, 7);
    EXPECT_EQ(Colours(duel), "ggggggo");

    fx.host.expect_popup("PhaseMain2");
    duel.popup_menu(duel.PlayField);
    EXPECT_EQ(tw.duel.Phase, 5);
    EXPECT_FALSE(tw.piles.PlayedOffline);  // labels and the menu do not count as play

    // Next Phase wraps after the opponent's turn, and marks play without a connection.
    struct Step {
        std::int32_t from, to;
    };
    // From 7 or any number outside 1 to 6, including the largest int, the next phase is 1 rather
    // than an overflowed value.
    for (const Step s : {Step{5, 6}, Step{6, 7}, Step{7, 1}, Step{9, 1}, Step{-5, 1},
                         Step{std::numeric_limits<std::int32_t>::max(), 1}}) {
        tw.duel.Phase = s.from;
        Forget();
        duel.Turn.NextPhase_Click();
        EXPECT_EQ(tw.duel.Phase, s.to) << s.from;
        EXPECT_EQ(Sent(), std::vector<std::string>{"cp~" + rt::cstr(s.to)}) << s.from;
    }
    // The last step ends in the Draw Phase.
    EXPECT_EQ(LastLog(), "<Game> Tester has entered their Draw Phase");
    // Only Next Phase sets this, because no connection is open.
    EXPECT_TRUE(tw.piles.PlayedOffline);
}

TEST_F(Phases, EndTurnHandsTheTurnOverInYellow) {
    duel.Turn.JumpPhase(3);
    Forget();
    fx.host.expect_popup("EndYourTurn");
    duel.popup_menu(duel.PlayField);
    EXPECT_EQ(tw.duel.Phase, 7);
    EXPECT_EQ(Sent(), std::vector<std::string>{"cp~7"});
    EXPECT_EQ(Log(), std::vector<std::string>{"<Game> Tester is done with their turn"});
    // Ending the turn by the menu marks the last label yellow, unlike a jump to 7, which gives
    // orange.
    EXPECT_EQ(Colours(duel), "ggggggy");
    duel.Turn.JumpPhase(3);
    // Yellow stays through later phases until the Draw Phase greys it.
    EXPECT_EQ(Colours(duel), "ggbgggy");
    duel.Turn.JumpPhase(1);
    EXPECT_EQ(Colours(duel), "bgggggg");
}

TEST_F(Phases, TheOpponentsPhaseShowsWhiteOverOurOwn) {
    struct Case {
        std::int32_t own;
        std::int32_t received;
        const char* colours;
    };
    const Case cases[] = {
        {7, 1, "wgggggo"},
        {7, 4, "gggwggo"},
        {7, 7, "ggggggw"},
        {1, 3, "bgwgggg"},
        // Outside 1 to 7 it is the opponent's turn.
        {3, 0, "ggbgggw"},
        {3, 8, "ggbgggw"},
        {3, -2, "ggbgggw"},
    };
    for (const Case& c : cases) {
        // Our own phase is set directly, so nothing is sent before the call.
        tw.duel.Phase = c.own;
        Forget();
        duel.Turn.ShowOpponentPhase(c.received);
        // Receiving the opponent's phase never changes our own or sends anything.
        EXPECT_EQ(tw.duel.Phase, c.own);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Colours(duel), c.colours) << c.own << " " << c.received;
    }
}

}  // namespace
}  // namespace tw
