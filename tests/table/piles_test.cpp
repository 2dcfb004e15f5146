/*
 * Tests RecountDeck and UpdateStats against a Tablewright built by TableFixture. Pile fills a
 * 1-based rt::Array<Card> from element 1 on and leaves element 0 default, and Names reads the
 * names back from element 1 to ubound, so each expectation is written as a plain list of names.
 * The RecountDeck cases run one by one on a fresh fixture. The Stats fixture loads the duel window
 * first, then compares the first column of the Counts grid and the line sent to the peer.
 */
#include "table/piles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/forma.hpp"
#include "tests/support/table_fixture.hpp"

namespace tw {
namespace {

Card Named(const std::string& name, bool removed = false) {
    Card c;
    c.Name = name;
    c.SetCode = "SET-001";
    c.RemovedFromGame = removed;
    return c;
}

// A pile of these names in elements 1 on, element 0 empty.
rt::Array<Card> Pile(const std::vector<std::string>& names) {
    rt::Array<Card> a(static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) a[static_cast<int>(i) + 1] = Named(names[i]);
    return a;
}

std::vector<std::string> Names(const rt::Array<Card>& a) {
    std::vector<std::string> out;
    for (int i = 1; i <= a.ubound(); ++i) out.push_back(a[i].Name);
    return out;
}

TEST(RecountDeck, PutsLiveCardsFirstAndCounts) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        int remaining, drawn;
    };
    // Vector index 1 is array element 2: the single tombstone expected after the empty top entry,
    // even though the reset deck held no DRAWN entry.
    const std::vector<std::string> reset_after = [] {
        std::vector<std::string> v(60, "");
        v[1] = "DRAWN";
        return v;
    }();
    const Case cases[] = {
        {"live cards keep their order", {"A", "DRAWN", "B", "", "C"}, {"A", "B", "C", "DRAWN", "DRAWN"}, 3, 2},
        {"only the whole name DRAWN marks a taken entry", {"xDRAWNx", "DRAWN", "A"}, {"xDRAWNx", "A", "DRAWN"}, 2, 1},
        {"lower-case drawn is a card", {"drawn"}, {"drawn"}, 1, 0},
        {"no live card: an empty top entry, then one tombstone",
         {"DRAWN", "DRAWN", "", "DRAWN"},
         {"", "DRAWN", "", "DRAWN"},
         1,
         1},
        {"the deck a reset leaves", std::vector<std::string>(60, ""), reset_after, 1, 1},
        {"one empty entry", {"DRAWN"}, {""}, 1, 0},
        {"no entry beyond element 0", {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TableFixture fx;
        auto& tw = fx.tw();
        tw.piles.DeckCards = Pile(c.before);
        // Set to a default Card so that the check after the recount proves RecountDeck leaves
        // element 0 alone.
        tw.piles.DeckCards[0] = Card{};
        RecountDeck(tw);
        EXPECT_EQ(Names(tw.piles.DeckCards), c.after);
        EXPECT_EQ(tw.piles.DeckCards[0], Card{});
        EXPECT_EQ(tw.piles.DeckRemaining, c.remaining);
        EXPECT_EQ(tw.piles.DrawnCount, c.drawn);
    }
}

// Flipped and SetCode must follow "A" from element 2 to element 1, so whole Card records are
// moved, not just their names.
TEST(RecountDeck, MovesWholeRecords) {
    test::TableFixture fx;
    auto& tw = fx.tw();
    tw.piles.DeckCards = Pile({"DRAWN", "A"});
    tw.piles.DeckCards[2].Flipped = true;
    RecountDeck(tw);
    EXPECT_TRUE(tw.piles.DeckCards[1].Flipped);
    EXPECT_EQ(tw.piles.DeckCards[1].SetCode, "SET-001");
}

struct Stats : ::testing::Test {
    test::TableFixture fx;
    Tablewright& tw = fx.tw();
    // The window's load sends lines of its own.
    Stats() {
        // Calling FormA loads the window, and its load sends lines; clearing them afterwards
        // leaves only what UpdateStats sends.
        tw.FormA();
        tw.net.SentCommands.clear();
    }

    std::vector<std::string> Column(int col) {
        std::vector<std::string> out;
        // Rows 1 to 5 hold the five counts; column 1 is ours and column 2 is left to the opponent.
        for (int row = 1; row <= 5; ++row) out.push_back(tw.FormA().Counts.Stats.text_matrix(row, col));
        return out;
    }
};

TEST_F(Stats, CountsEveryPileIntoTheGridAndSendsThem) {
    auto& duel = tw.FormA();
    for (const char* name : {"A", "B", "C"}) duel.Hand.hand.add_item(name);
    tw.piles.HandCards = Pile({"A", "B", "C", ""});  // one element longer than the list
    std::vector<std::string> deck(40, "Card");
    deck[0] = "DRAWN";
    tw.piles.DeckCards = Pile(deck);
    tw.piles.TrashCards = Pile({"G1", "DRAWN", "G2"});
    tw.piles.TrashCards[2].RemovedFromGame = true;  // a taken entry counts nowhere
    tw.piles.TrashCards[3].RemovedFromGame = true;
    tw.piles.TrashCards.redim_preserve(5);
    tw.piles.TrashCards[4] = Named("R2", true);
    tw.piles.TrashCards[5] = Named("G3");
    tw.piles.ExtraDeckCards = Pile({"F1", "DRAWN", "", "F2"});
    tw.net.conn.PlayerNumber = 1;

    UpdateStats(tw);

    // Traced: the list has 3 items; 40 deck entries less one DRAWN gives 39; trash G1 and G3 are
    // not removed and G2 and R2 are, giving the two 2s; extra counts F1 and F2 but not its DRAWN
    // or empty entry.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"3", "39", "2", "2", "2"}));
    ASSERT_EQ(tw.net.SentCommands.size(), 1u);
    // The same five numbers, joined by colons after "us~".
    EXPECT_EQ(tw.net.SentCommands[0].command, "us~3:39:2:2:2");
    EXPECT_EQ(tw.net.SentCommands[0].tag, 10);
    // The deck was recounted on the way.
    EXPECT_EQ(tw.piles.DeckRemaining, 39);
    EXPECT_EQ(tw.piles.DrawnCount, 1);
    // The recount moved the one DRAWN entry from element 1 to the end of the 40.
    EXPECT_EQ(tw.piles.DeckCards[40].Name, "DRAWN");
}

TEST_F(Stats, EmptyPilesCountZeroAndLeaveTheOpponentsColumn) {
    auto& grid = tw.FormA().Counts.Stats;
    // Prefilled so the test can show that UpdateStats writes only column 1.
    for (int row = 1; row <= 5; ++row) grid.set_text_matrix(row, 2, "7");
    UpdateStats(tw);
    EXPECT_EQ(Column(1), (std::vector<std::string>(5, "0")));
    EXPECT_EQ(Column(2), (std::vector<std::string>(5, "7")));
    // Even with every pile empty, a line of zeros is still sent.
    EXPECT_EQ(tw.net.SentCommands.back().command, "us~0:0:0:0:0");
}

}  // namespace
}  // namespace tw
