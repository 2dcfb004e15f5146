// The hand list and the moves of one card out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cards/helpers.hpp"
#include "platform/core/random.hpp"
#include "platform/forms/host.hpp"
#include "table/field.hpp"
#include "table/field_pictures.hpp"
#include "table/hand.hpp"
#include "table/piles.hpp"
#include "tests/table/piles_fixture.hpp"

namespace tw {
namespace {

using test::NamesOf;
using test::PileOf;
using Names = std::vector<std::string>;

// Each test starts from the hand, deck, graveyard and table set up by Reset. DeckLoaded is set
// once here and Reset leaves it alone.
struct HandMoves : test::PilesTest {
    HandMoves() {
        tw.piles.DeckLoaded = true;
        Reset();
    }
    // Hand A, B, C, D; deck C1, C2 and a tombstone; graveyard and table empty.
    void Reset() {
        ClearTable();
        GiveHand({"A", "B", "C", "D"});
        // The counts commands below report a deck of 2 for these three entries, so the "DRAWN"
        // entry is not counted as a card.
        tw.piles.DeckCards = PileOf({"C1", "C2", "DRAWN"});
        // An array with upper bound 0 is an empty graveyard.
        tw.piles.TrashCards = rt::Array<Card>(0);
        tw.net.SentCommands.clear();
    }
    using Handler = void (HandPanel::*)();
    void Run(Handler handler) {
        HandPanel* form = &duel.Hand;  // not duel.*handler: the sanitizer misreads that form
        (form->*handler)();
    }
    // Takes every card off the table.
    void ClearTable() {
        // The controls of every slot are removed before the field arrays are replaced by fresh
        // ones.
        for (std::int16_t s = kFirstFieldSlot; s <= kLastFieldSlot; ++s) RemoveFieldCard(tw, s);
        tw.field.FieldCards = rt::Array<Card>(kLastFieldSlot);
        tw.field.FieldGrid = rt::Array2D<std::int32_t>(3, 6);
        tw.net.SentCommands.clear();
    }
    // How many times the card lies in the hand, the piles and on the table.
    int Copies(const std::string& name) {
        // Every pile and the table are searched, so a card that was copied instead of moved would
        // be counted twice.
        int n = 0;
        for (const auto* pile : {&tw.piles.HandCards, &tw.piles.DeckCards, &tw.piles.TrashCards,
                                 &tw.piles.ExtraDeckCards, &tw.field.FieldCards})
            for (const Card& c : *pile) n += c.Name == name;
        return n;
    }
};

struct Move {
    const char* name;
    void (HandPanel::*handler)();
};
// Every hand handler that moves the selected card somewhere, used to check the rules they all
// share.
const Move kAllMoves[] = {
    {"graveyard", &HandPanel::putintrash2_Click},
    {"removed from game", &HandPanel::RemoveFromGameFromHand_Click},
    {"top of deck", &HandPanel::putontopofdeck_Click},
    {"bottom of deck", &HandPanel::BottomOfDeck_Click},
    {"shuffled in face up", &HandPanel::ShuffleIntoDeckFaceUp_Click},
    {"random discard", &HandPanel::DiscardRandom_Click},
    {"into play", &HandPanel::PutIntoPlay_Click},
    {"into play face down", &HandPanel::putintoplayfacedown_Click},
    {"into play face down sideways", &HandPanel::putintoplayfacedownhoriz_Click},
};

TEST_F(HandMoves, TheLastCardTakesThePlaceOfTheOneThatLeaves) {
    struct Case {
        const char* leaves;
        Names after;
    };
    // The hand's last card fills the gap: B leaving gives A, D, C, and A leaving gives D, B, C.
    // When D leaves there is no gap to fill.
    const Case cases[] = {{"B", {"A", "D", "C"}}, {"D", {"A", "B", "C"}}, {"A", {"D", "B", "C"}}};
    for (const auto& move : kAllMoves) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(move.name) + ", " + c.leaves + " leaves");
            Reset();
            if (move.handler == &HandPanel::DiscardRandom_Click) {
                // The discard chooses for itself; steer it by the seed to the card wanted.
                const int want = c.leaves[0] - 'A';
                for (std::uint64_t seed = 1;; ++seed) {
                    platform::Random probe;
                    probe.seed(seed);
                    // This mirrors the discard's draw of an integer from 0 to 4, where 4 is taken
                    // as index 0 (card A). The first seed whose draw hits the wanted index is
                    // installed in tw.random.
                    const int r = RandomInt(probe, fx.clock, 0, 4);
                    if ((r < 4 ? r : 0) == want) {
                        tw.random.seed(seed);
                        break;
                    }
                }
            } else {
                Select(c.leaves);
            }
            Run(move.handler);
            EXPECT_EQ(Hand(), c.after);
            // Copies must be 1: the card moved rather than being copied or lost.
            EXPECT_EQ(Copies(c.leaves), 1) << "the card is in exactly one place";
        }
    }
}

TEST_F(HandMoves, AHandOfOneIsEmptyAfterAnyMove) {
    for (const auto& move : kAllMoves) {
        SCOPED_TRACE(move.name);
        Reset();
        GiveHand({"A"});
        Select("A");
        Run(move.handler);
        EXPECT_EQ(Hand(), Names{});
        // After any move from a one-card hand, the hand array is left with upper bound 0.
        EXPECT_EQ(tw.piles.HandCards.ubound(), 0);
    }
}

TEST_F(HandMoves, PileMovesWithoutASelectionDoNothing) {
    const auto deck = tw.piles.DeckCards;
    for (const auto& move : kAllMoves) {
        // The random discard needs no selection, so only the moves that act on the selected card
        // are checked here.
        if (move.handler == &HandPanel::DiscardRandom_Click) continue;
        SCOPED_TRACE(move.name);
        Run(move.handler);
    }
    EXPECT_EQ(Hand(), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(tw.piles.DeckCards, deck);
    EXPECT_EQ(tw.piles.TrashCards.ubound(), 0);
    EXPECT_EQ(Sent(), Names{});
    EXPECT_EQ(Notices(), Names{});
}

TEST_F(HandMoves, EachPileMoveLogsTheCardFirstAndSendsOldThenNewCounts) {
    struct Case {
        const char* what;
        void (HandPanel::*handler)();
        std::string line;
        std::string counts_with_line, counts_after;
    };
    // The order is the chat line, then the counts with the card still in hand, then the counts
    // after. The graveyard's count is the third number, and removed from game is the fourth.
    const Case cases[] = {
        {"graveyard", &HandPanel::putintrash2_Click, "Me put {card='B' set='S'} from their hand into the graveyard",
         "us~4:2:0:0:0", "us~3:2:1:0:0"},
        {"removed from game", &HandPanel::RemoveFromGameFromHand_Click, "Me removed {card='B' set='S'} from the game.",
         "us~4:2:0:0:0", "us~3:2:0:1:0"},
        // The deck moves put the card in before the line: it is counted twice there.
        {"top of deck", &HandPanel::putontopofdeck_Click,
         "Me put {card='B' set='S'} from their hand to the top of the deck.", "us~4:3:0:0:0", "us~3:3:0:0:0"},
        {"bottom of deck", &HandPanel::BottomOfDeck_Click,
         "Me put {card='B' set='S'} from their hand to the bottom of their deck", "us~4:3:0:0:0", "us~3:3:0:0:0"},
        {"shuffled in face up", &HandPanel::ShuffleIntoDeckFaceUp_Click,
         "Me put {card='B' set='S'} from their hand to their deck FACE UP", "us~4:3:0:0:0", "us~3:3:0:0:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Select("B");
        Run(c.handler);
        EXPECT_EQ(Sent(), (Names{"ch~<Game> " + c.line, c.counts_with_line, c.counts_after}));
        // The stats grid shows 3 in every case. That value matches only the hand, which is 3 after
        // each move.
        EXPECT_EQ(duel.Counts.Stats.text_matrix(1, 1), "3");
    }
}

TEST_F(HandMoves, WhereTheCardEndsUpAndWithWhichFlags) {
    auto setup = [&] {
        GiveHand({"A", "B", "C", "D"});
        tw.piles.HandCards[2].Flipped = true;
        tw.piles.HandCards[2].Horizontal = true;
        tw.piles.HandCards[2].RemovedFromGame = true;  // a mark it must not carry into the graveyard
        tw.piles.DeckCards = PileOf({"C1", "C2", "DRAWN"});
        tw.piles.TrashCards = PileOf({"G1"});
        Select("B");
    };

    setup();
    duel.Hand.putintrash2_Click();
    // The graveyard copy loses all three flags.
    ASSERT_EQ(NamesOf(tw.piles.TrashCards), (Names{"G1", "B"}));
    EXPECT_FALSE(tw.piles.TrashCards[2].Flipped || tw.piles.TrashCards[2].Horizontal ||
                 tw.piles.TrashCards[2].RemovedFromGame);

    setup();
    duel.Hand.RemoveFromGameFromHand_Click();
    ASSERT_EQ(NamesOf(tw.piles.TrashCards), (Names{"G1", "B"}));
    // Removed cards also go to TrashCards, keeping only the RemovedFromGame mark.
    EXPECT_TRUE(tw.piles.TrashCards[2].RemovedFromGame);
    EXPECT_FALSE(tw.piles.TrashCards[2].Flipped || tw.piles.TrashCards[2].Horizontal);

    setup();
    duel.Hand.putontopofdeck_Click();
    // Putting a card on top drops the "DRAWN" entry, leaving B, C1, C2, and resets DrawnCount to
    // 0.
    EXPECT_EQ(NamesOf(tw.piles.DeckCards), (Names{"B", "C1", "C2"}));
    EXPECT_FALSE(tw.piles.DeckCards[1].Flipped || tw.piles.DeckCards[1].Horizontal);
    EXPECT_EQ(tw.piles.DrawnCount, 0);

    setup();
    duel.Hand.BottomOfDeck_Click();
    // On the bottom, B takes the place of the "DRAWN" entry.
    EXPECT_EQ(NamesOf(tw.piles.DeckCards), (Names{"C1", "C2", "B"}));
    EXPECT_FALSE(tw.piles.DeckCards[3].Flipped || tw.piles.DeckCards[3].Horizontal);

    setup();
    tw.random.seed(3);
    duel.Hand.ShuffleIntoDeckFaceUp_Click();
    auto deck = NamesOf(tw.piles.DeckCards);
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(deck, (Names{"B", "C1", "C2"}));
    for (const Card& c : tw.piles.DeckCards) {
        if (c.Name == "B") {
            EXPECT_TRUE(c.Flipped && !c.Horizontal) << "it lies face up inside the deck";
        }
    }

    // Drawn later, it is announced face up.
    while (tw.piles.DeckCards[1].Name != "B") DrawCard(tw, false);
    tw.net.SentCommands.clear();
    DrawCard(tw, false);
    EXPECT_EQ(tw.net.SentCommands.at(0).command, "ch~<Game> Me drew a FACE UP {card='B' set='S'}");
}

// Without a "DRAWN" entry to replace, the deck grows from 2 to 3 and no card falls off the bottom.
TEST_F(HandMoves, AFullDeckGrowsRatherThanLoseItsBottomCard) {
    struct Case {
        const char* what;
        void (HandPanel::*handler)();
        Names deck;  // empty: any order
    };
    const Case cases[] = {
        {"top", &HandPanel::putontopofdeck_Click, {"B", "C1", "C2"}},
        {"bottom", &HandPanel::BottomOfDeck_Click, {"C1", "C2", "B"}},
        {"shuffled in face up", &HandPanel::ShuffleIntoDeckFaceUp_Click, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GiveHand({"A", "B", "C", "D"});
        tw.piles.DeckCards = PileOf({"C1", "C2"});
        tw.net.SentCommands.clear();
        Select("B");
        Run(c.handler);
        auto deck = NamesOf(tw.piles.DeckCards);
        if (c.deck.empty()) {
            std::sort(deck.begin(), deck.end());
            EXPECT_EQ(deck, (Names{"B", "C1", "C2"}));
        } else {
            EXPECT_EQ(deck, c.deck);
        }
        EXPECT_EQ(Hand(), (Names{"A", "D", "C"}));
        EXPECT_EQ(Copies("B"), 1);
        // The counts after the move are a hand of 3 and a deck of 3.
        EXPECT_EQ(Sent().back(), "us~3:3:0:0:0");
        EXPECT_EQ(Notices(), Names{}) << "no error report";
    }
}

TEST_F(HandMoves, ACardNamedWithTheMarkerInsideStaysACardInTheDeck) {
    GiveHand({"UNDRAWN Beast"});
    Select("UNDRAWN Beast");
    duel.Hand.BottomOfDeck_Click();
    // A name that merely contains "UNDRAWN" is kept and counted as a deck card: the deck reports
    // 3.
    EXPECT_EQ(NamesOf(tw.piles.DeckCards), (Names{"C1", "C2", "UNDRAWN Beast"}));
    EXPECT_EQ(Sent().back(), "us~0:3:0:0:0");
}

TEST_F(HandMoves, AFailingMoveIsReportedUnderItsName) {
    // An empty array with no bounds makes the top-of-deck move fail.
    tw.piles.DeckCards = rt::Array<Card>();  // no deck array at all
    Select("B");
    duel.Hand.putontopofdeck_Click();
    // The failure sends only "sc~Me", shows one notice naming the routine, and leaves the hand as
    // it was.
    EXPECT_EQ(Sent(), (Names{"sc~Me"}));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_NE(Notices()[0].find("PutOnTopOfDeck"), std::string::npos);
    EXPECT_EQ(Hand(), (Names{"A", "B", "C", "D"}));
}

// ---------------------------------------------------------------------------------------------

TEST_F(HandMoves, RandomDiscardOfAnEmptyHandSaysSo) {
    GiveHand({});
    duel.Hand.DiscardRandom_Click();
    EXPECT_EQ(Notices(), (Names{"You have no card to Randomly Discard"}));
    // Even with an empty hand, the counts are sent, showing a deck of 2.
    EXPECT_EQ(Sent(), (Names{"ch~<Game> Me has no cards in their hand to Randomly Discard", "us~0:2:0:0:0"}));
}

TEST_F(HandMoves, RandomDiscardTakesEveryCardSometimesAndLogsIt) {
    std::vector<int> chosen(4);
    // Over 200 seeds, each of the four cards must be chosen more than 20 times. Each run must send
    // the chat line and both counts.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        GiveHand({"A", "B", "C", "D"});
        tw.piles.HandCards[3].Flipped = true;  // the graveyard gets the card as it was
        tw.piles.TrashCards = rt::Array<Card>(0);
        tw.net.SentCommands.clear();
        tw.random.seed(seed);
        duel.Hand.DiscardRandom_Click();
        ASSERT_EQ(tw.piles.TrashCards.ubound(), 1);
        const Card& gone = tw.piles.TrashCards[1];
        // The first letter of the name gives the card's zero-based index into chosen.
        ++chosen[static_cast<std::size_t>(gone.Name[0] - 'A')];
        // Only C was flipped, and it reaches the graveyard still flipped.
        EXPECT_EQ(gone.Flipped, gone.Name == "C");
        ASSERT_EQ(Sent(), (Names{"ch~<Game> Me discards {card='" + gone.Name + "' set='S'} at random from their hand.",
                                 "us~4:2:0:0:0", "us~3:2:1:0:0"}));
    }
    for (int n : chosen) EXPECT_GT(n, 20);
}

// ---------------------------------------------------------------------------------------------

struct IntoPlay : HandMoves {
    // Every slot taken.
    void FillTable() {
        for (int i = kFirstFieldSlot; i <= kLastFieldSlot; ++i) OpenControl(tw, false, -1, false);
        // Once every slot is taken, find-only reports kNoFreeSlot.
        ASSERT_EQ(OpenControl(tw, true, -1, false), kNoFreeSlot);
    }
    // The placed copy of the card, or null.
    const Card* OnTable(const std::string& name) {
        for (int s = kFirstFieldSlot; s <= kLastFieldSlot; ++s)
            if (tw.field.FieldCards[s].Name == name) return &tw.field.FieldCards[s];
        return nullptr;
    }
};

TEST_F(IntoPlay, EachVariantPlacesTheCardWithItsFaceAndLine) {
    struct Case {
        const char* what;
        void (HandPanel::*handler)();
        bool flipped, horizontal;
        std::string own_line;  // "" for none besides the placement's own
    };
    // A face-up placement sends only the placement's own chat line. The face-down variants add
    // their own line just before the final counts.
    const Case cases[] = {
        {"face up", &HandPanel::PutIntoPlay_Click, false, false, ""},
        {"face down", &HandPanel::putintoplayfacedown_Click, true, false,
         "ch~<Game> Me placed a card from their hand face down."},
        {"face down sideways", &HandPanel::putintoplayfacedownhoriz_Click, true, true,
         "ch~<Game> Me placed a card from their hand face down and horizontal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Select("B");
        Run(c.handler);
        const Card* placed = OnTable("B");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->Flipped, c.flipped);
        EXPECT_EQ(placed->Horizontal, c.horizontal);
        EXPECT_EQ(Hand(), (Names{"A", "D", "C"}));
        const auto sent = Sent();
        if (c.own_line.empty()) {
            // The placement's own line is the only one.
            Names lines;
            // Keeps only the chat commands to check that a single line was sent.
            for (const auto& s : sent)
                if (s.rfind("ch~", 0) == 0) lines.push_back(s);
            EXPECT_EQ(lines, (Names{"ch~<Game> Me has put down a {card='B' set='S'}"}));
            EXPECT_EQ(sent.back(), "us~3:2:0:0:0");
        } else {
            ASSERT_GE(sent.size(), 2u);
            EXPECT_EQ(sent[sent.size() - 2], c.own_line);
            EXPECT_EQ(sent.back(), "us~3:2:0:0:0");
        }
        // A face-down line never names the card.
        if (c.flipped) {
            for (const auto& s : sent) EXPECT_EQ(s.find("'B'"), std::string::npos) << s;
        }
    }
}

TEST_F(IntoPlay, AFullTableKeepsTheCardInTheHand) {
    FillTable();
    for (auto handler : {&HandPanel::PutIntoPlay_Click, &HandPanel::putintoplayfacedown_Click,
                         &HandPanel::putintoplayfacedownhoriz_Click}) {
        Select("B");
        Run(handler);
    }
    duel.Hand.hand.set_list_index(-1);
    // The full-table notice appears even with no selection, so four calls give four notices. The
    // card's flags stay unset.
    duel.Hand.PutIntoPlay_Click();  // the table is checked before the selection
    EXPECT_EQ(Notices(), Names(4, "Sorry there cannot be more then 25 cards total in play"));
    EXPECT_EQ(Hand(), (Names{"A", "B", "C", "D"}));
    EXPECT_FALSE(tw.piles.HandCards[2].Flipped || tw.piles.HandCards[2].Horizontal);
    EXPECT_EQ(Sent(), Names{});
}

TEST_F(IntoPlay, ADoubleClickPlaysTheCardFaceUp) {
    duel.show();
    // The list is zero-based, so a double click on item 2 plays C face up.
    duel.Hand.hand.user_double_click(2);
    ASSERT_NE(OnTable("C"), nullptr);
    EXPECT_FALSE(OnTable("C")->Flipped);
    EXPECT_EQ(Hand(), (Names{"A", "B", "D"}));
}

// ---------------------------------------------------------------------------------------------

struct HandList : HandMoves {
    // The window is shown so the list takes the simulated pointer input below.
    HandList() { duel.show(); }
};

TEST_F(HandList, RightClickSelectsTheItemUnderThePointerAndOpensItsMenu) {
    fx.host.expect_popup("putintrash2");
    // A right click at a height of two items plus 20 twips lands on item 2 (C). The scripted menu
    // choice putintrash2 then sends C to the graveyard.
    duel.Hand.hand.user_mouse_down(2, 0, 100, 2 * platform::ListBox::item_height_twips + 20);
    EXPECT_EQ(Hand(), (Names{"A", "B", "D"}));
    EXPECT_EQ(NamesOf(tw.piles.TrashCards), (Names{"C"}));
    EXPECT_EQ(fx.host.expectations_left(), 0u);
}

TEST_F(HandList, RightClickBelowTheItems) {
    const double below = 10 * platform::ListBox::item_height_twips;
    // Nothing selected: no menu (an unexpected one would fail the test).
    duel.Hand.hand.user_mouse_down(2, 0, 100, below);
    EXPECT_EQ(duel.Hand.hand.list_index(), -1);

    // With a card selected, its menu.
    Select("D");
    // The menu is expected to open this time, with nothing chosen from it.
    fx.host.expect_popup(std::nullopt);
    duel.Hand.hand.user_mouse_down(2, 0, 100, below);
    EXPECT_EQ(duel.Hand.hand.list_index(), 3);
    EXPECT_EQ(fx.host.expectations_left(), 0u);
}

TEST_F(HandList, ClicksStartNoDragAndADragCarriesTheHandText) {
    duel.Hand.hand.user_click(1);  // a drag would be unscripted here
    EXPECT_EQ(duel.Hand.hand.list_index(), 1);

    platform::DataObject data;
    int allowed = 1;
    // The drag carries the selected item's text with the hand kind, "hand B".
    duel.Hand.hand.OLEStartDrag(data, allowed);
    EXPECT_EQ(data.get_data(platform::DataObject::TextFormat), "hand B");
}

TEST(DragText, KindAndItem) {
    EXPECT_EQ(DragText(kHandDrag, "Blue Dragon"), "hand Blue Dragon");
    EXPECT_EQ(DragTextKind("view 3 Blue"), "view");
    // The kind is the first word, kept exactly as written, so "View" is not turned into "view".
    EXPECT_EQ(DragTextKind("View 3"), "View") << "compared exactly by the readers";
    EXPECT_EQ(DragTextItem("hand Blue Dragon"), "Blue Dragon");
    // Text with no item after the kind gives an empty item.
    EXPECT_EQ(DragTextItem("hand"), "");
}

}  // namespace
}  // namespace tw
