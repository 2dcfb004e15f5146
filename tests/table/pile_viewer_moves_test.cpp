// The pile viewer's moves: what each does in each look, the line it writes and where that line
// falls against the placement's own, and that no move loses or doubles a card, even where a pile
// has no free place or a row no longer shows its card.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/received_commands.hpp"
#include "table/field.hpp"
#include "table/field_slots.hpp"
#include "table/pile_viewer.hpp"
#include "tests/table/looks_fixture.hpp"

namespace tw {
namespace {

using test::Lines;
using test::LooksTable;
using test::NamesOf;
using test::PileOf;
using Move = void (win::View::*)();

// Piles with one card of each kind in each place: D2 lies face up in the deck, GX and RX are
// extra-deck cards in the graveyard and the removed-from-game pile.
struct MoveTable : LooksTable {
    // Deck D1, D2, D3 over one taken place, with D2 face up; extra deck X1, X2 around a taken
    // place, all marked fusion; the graveyard and the removed pile share TrashCards, told apart by
    // RemovedFromGame, so R1 and RX belong to the removed pile while G1 and GX are in the
    // graveyard; and H1 in hand. Quiet comes last, so that Log and Sent in the tests hold only
    // what the move under test produced.
    MoveTable() {
        tw.piles.DeckCards = PileOf({"D1", "D2", "D3", "DRAWN"});
        // Index 2 is D2, because the piles are indexed from 1.
        tw.piles.DeckCards[2].Flipped = true;
        tw.piles.ExtraDeckCards = PileOf({"X1", "DRAWN", "X2"});
        // The loop also marks the taken place at index 2, so every extra-deck entry carries the
        // fusion flag.
        for (int i = 1; i <= 3; ++i) tw.piles.ExtraDeckCards[i].Fusion = true;
        tw.piles.TrashCards = PileOf({"G1", "R1", "GX", "RX"});
        // The flag alone puts R1 in the removed pile while it keeps its place in the shared array.
        tw.piles.TrashCards[2].RemovedFromGame = true;
        tw.piles.TrashCards[3].Fusion = true;
        tw.piles.TrashCards[4].Fusion = true;
        tw.piles.TrashCards[4].RemovedFromGame = true;
        GiveHand({"H1"});
        RecountDeck(tw);
        Quiet();
    }
    // The move is a member pointer to a View handler, so a case table can name the move and run it
    // on the fixture's viewer.
    void RunMove(Move move) { (Viewer().*move)(); }
};

// Joins the gtest base with MoveTable so that TEST_F can use the same set-up; the table-driven
// TESTs build a fresh MoveTable for each case instead.
struct Moves : ::testing::Test, MoveTable {};

// One case per look, selected row and viewer move, checking the log, where every card ends, the
// rows left, the count caption and the counts sent.
TEST(ViewerMoves, EachMoveByLook) {
    // A null `to` together with an empty log marks a move that the look does not offer: nothing
    // moves and nothing is written.
    struct Case {
        const char* mode;
        const char* row;
        Move move;
        Lines log;       // after "<Game> Ann"
        const char* to;  // where the card is afterwards; null: nothing moved
        Lines rows;      // the viewer's rows afterwards
    };
    using V = win::View;
    // The card tokens as the log writes them, with set S, the set every card in this set-up
    // carries.
    const std::string d1 = "{card='D1' set='S'}", d2 = "{card='D2' set='S'}", x2 = "{card='X2' set='S'}";
    const std::string g1 = "{card='G1' set='S'}", r1 = "{card='R1' set='S'}";
    const std::string gx = "{card='GX' set='S'}", rx = "{card='RX' set='S'}";
    // The lines of the deck, ViewTop and fusion cases come after the placement's "has put down"
    // line, while graveyard and removed lines come before it. The fusion look gives nothing to the
    // hand or to the removed pile, the rfg look does not remove again, and the deck look does not
    // put a card back into the deck.
    const Case cases[] = {
        {"deck", "*S D2", &V::PutintoHand_Click, {" put " + d2 + " in their hand from Deck"}, "hand", {"S D1", "S D3"}},
        // Cards from the deck and the extra deck are told after the placement's own line ...
        {"deck",
         "S D1",
         &V::PutIntoPlay_Click,
         {" has put down a " + d1, " put " + d1 + " from their deck into play"},
         "field",
         {"*S D2", "S D3"}},
        {"deck",
         "*S D2",
         &V::RemoveFromGame_Click,
         {" removed " + d2 + " from their deck to RFG"},
         "rfg",
         {"S D1", "S D3"}},
        {"deck", "S D1", &V::PutintoDeck_Click, {}, nullptr, {"S D1", "*S D2", "S D3"}},
        {"ViewTop 2", "S D1", &V::PutintoHand_Click, {" put " + d1 + " in their hand from Deck"}, "hand", {"*S D2"}},
        {"ViewTop 2",
         "*S D2",
         &V::PutIntoPlay_Click,
         {" has put down a " + d2, " put " + d2 + " from their deck into play"},
         "field",
         {"S D1"}},
        // ... and a removal from the top of the deck lists the top cards afresh, never more.
        {"ViewTop 2",
         "S D1",
         &V::RemoveFromGame_Click,
         {" removed " + d1 + " from their deck to RFG"},
         "rfg",
         {"*S D2", "S D3"}},
        {"fusion",
         "S X2",
         &V::PutIntoPlay_Click,
         {" has put down a " + x2, " put " + x2 + " from their Extra Deck into play"},
         "field",
         {"S X1"}},
        {"fusion", "S X1", &V::PutintoHand_Click, {}, nullptr, {"S X1", "S X2"}},
        {"fusion", "S X1", &V::RemoveFromGame_Click, {}, nullptr, {"S X1", "S X2"}},
        // ... cards from the graveyard and the removed-from-game pile before it.
        {"trash",
         "S G1",
         &V::PutIntoPlay_Click,
         {" put " + g1 + " from the Graveyard into play", " has put down a " + g1},
         "field",
         {"S GX"}},
        {"rfg",
         "S R1",
         &V::PutIntoPlay_Click,
         {" put " + r1 + " from RFG into play", " has put down a " + r1},
         "field",
         {"S RX"}},
        {"trash", "S G1", &V::PutintoHand_Click, {" put " + g1 + " in their hand from Graveyard"}, "hand", {"S GX"}},
        {"rfg", "S R1", &V::PutintoHand_Click, {" put " + r1 + " in their hand from RFG"}, "hand", {"S RX"}},
        {"trash",
         "S GX",
         &V::PutintoHand_Click,
         {" returned " + gx + " to their Extra Deck from Graveyard"},
         "extra",
         {"S G1"}},
        {"rfg",
         "S RX",
         &V::PutintoHand_Click,
         {" returned " + rx + " to their Extra Deck from RFG"},
         "extra",
         {"S R1"}},
        {"trash",
         "S G1",
         &V::RemoveFromGame_Click,
         {" removed " + g1 + " from their graveyard to RFG"},
         "rfg",
         {"S GX"}},
        {"rfg", "S R1", &V::RemoveFromGame_Click, {}, nullptr, {"S R1", "S RX"}},
        {"trash",
         "S G1",
         &V::PutintoDeck_Click,
         {" put " + g1 + " from their graveyard to the top of the deck."},
         "deck",
         {"S GX"}},
        {"rfg",
         "S R1",
         &V::PutintoDeck_Click,
         {" put " + r1 + " from their RFG to the top of the deck."},
         "deck",
         {"S RX"}},
        {"trash",
         "S GX",
         &V::PutintoDeck_Click,
         {" returned " + gx + " from their graveyard to their Extra Deck."},
         "extra",
         {"S G1"}},
        {"rfg",
         "S RX",
         &V::PutintoDeck_Click,
         {" returned " + rx + " from their RFG to their Extra Deck."},
         "extra",
         {"S R1"}},
    };
    // Each case gets its own MoveTable, so a move in one case never changes the piles seen by the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.row + " / log line " +
                     (c.log.empty() ? std::string("none") : c.log.back()));
        MoveTable t;
        t.Open(c.mode);
        t.SelectRow(c.row);
        // The number of notices is taken before the move; a move that succeeds must add none.
        const std::size_t notices = t.Notices().size();
        auto expected = t.Where();
        const std::string row = c.row;
        // The card's name is the row text after its first space, so the face-up mark does not
        // matter: for "*S D2", find gives 2 and substr(3) gives "D2".
        const std::string name = row.substr(row.find(' ') + 1);
        // Only the moved card's place changes in the expected census; every other card must stay
        // where it was.
        if (c.to) expected[name] = Lines{c.to};
        t.RunMove(c.move);

        Lines log;
        for (const auto& line : c.log) log.push_back("<Game> Ann" + line);
        EXPECT_EQ(t.Log(), log);
        EXPECT_EQ(t.Where(), expected);
        EXPECT_EQ(t.Rows(), c.rows);
        // The caption tracks the rows left after the move: two rows give "Number of Cards (2)".
        EXPECT_EQ(t.Viewer().Label1.caption(), "Number of Cards (" + std::to_string(c.rows.size()) + ")");
        EXPECT_EQ(t.Notices().size(), notices);
        // A move that did nothing has no counts to check.
        if (!c.to) continue;
        // Every count the move sent, and the table's own grid, are those after the move.
        const std::string counts = t.PileCounts();
        const Lines sent = t.Sent();
        // Every count update the move sent must already carry the final counts, even one sent
        // before the move had finished.
        for (const auto& command : sent)
            if (command.starts_with("us~")) {
                EXPECT_EQ(command, "us~" + counts);
            }
        // At least one count update must have gone out, and the table's own grid must agree with
        // it.
        EXPECT_NE(std::ranges::find(sent, "us~" + counts), sent.end());
        EXPECT_EQ(t.GridCounts(), counts);
    }
}

// A face-up deck card keeps its face when taken into the hand, but goes into play face up whatever
// it was.
TEST_F(Moves, CardsKeepOrLoseTheirFaceAsTheyLeaveTheDeck) {
    Open("deck");
    SelectRow("*S D2");
    Viewer().PutintoHand_Click();
    // Index 2 is the hand's second card, because H1 holds index 1.
    EXPECT_TRUE(tw.piles.HandCards[2].Flipped) << "a face-up card keeps its face in the hand";
    EXPECT_EQ(duel.Hand.hand.items(), (Lines{"H1", "D2"}));

    // D2 has left the deck and the cards below it moved up, so index 2 now holds D3.
    tw.piles.DeckCards[2].Flipped = true;  // D3, face up too
    Open("deck");
    SelectRow("*S D3");
    Viewer().PutIntoPlay_Click();
    // SelectedSlot is where the placement landed, so the card and the placement command are read
    // from that slot.
    const int s = tw.field.SelectedSlot;
    EXPECT_EQ(tw.field.FieldCards[s].Name, "D3");
    EXPECT_FALSE(tw.field.FieldCards[s].Flipped) << "put into play face up";
    // The placement command goes out first, naming the slot and the card as name:set.
    EXPECT_EQ(SentCommands().front(), "lc~" + std::to_string(s) + "~D3:S");
}

// With every field slot taken, each look refuses a placement with a notice before it looks at the
// row at all.
TEST_F(Moves, AFullTableRefusesEveryLookBeforeAnythingElse) {
    // Each call claims one slot until none is left, so that the next claim must answer
    // kNoFreeSlot.
    for (int i = kFirstFieldSlot; i <= kLastFieldSlot; ++i) OpenControl(tw, false, -1, false);
    ASSERT_EQ(OpenControl(tw, true, -1, false), kNoFreeSlot);
    const std::string refusal = "Sorry there cannot be more then 25 cards total in play";
    for (const char* mode : {"deck", "ViewTop 2", "fusion", "trash", "rfg", "OppTrash"}) {
        SCOPED_TRACE(mode);
        // The opponent's graveyard look is reached through a received "rg" command, not through
        // Open.
        if (std::string(mode) == "OppTrash")
            DI_RD(tw, "rg", "<S G1");
        else
            Open(mode);
        Quiet();
        const auto before = Where();
        const std::size_t shown = Notices().size();
        // The move is tried with no row selected and then with the first row; both must be refused
        // in the same way.
        Viewer().List2.set_list_index(-1);
        Viewer().PutIntoPlay_Click();
        Viewer().List2.set_list_index(0);
        Viewer().PutIntoPlay_Click();
        // Two tries give two notices, and nothing moves, is logged or is sent.
        EXPECT_EQ(Notices().size(), shown + 2);
        EXPECT_EQ(Notices().back(), refusal);
        EXPECT_EQ(Where(), before);
        EXPECT_TRUE(Log().empty());
        EXPECT_TRUE(Sent().empty());
    }
}

// Where the target pile has no taken place to fill, the card must still arrive, so the card counts
// change by exactly one in each of the two places.
TEST(ViewerMoves, NoCardIsLostWhereAPileHasNoFreePlace) {
    using Counts = std::map<std::string, int>;
    struct Case {
        const char* what;
        const char* mode;
        const char* row;
        Move move;
        bool extra_full;  // the extra deck has no taken place
        bool deck_full;   // the deck has no taken place
        // Signed changes per place, added to the counts taken before the move.
        Counts changes;   // by place
        Lines extra, deck;
    };
    using V = win::View;
    // An extra-deck card fills the extra deck's taken place or, when there is none, is added at
    // the end. A card put on top of the deck pushes the others down: it uses up the deck's
    // trailing taken place if there is one, and otherwise the deck grows from three to four
    // entries.
    const Case cases[] = {
        {"extra-deck card from the graveyard to the hand",
         "trash",
         "S GX",
         &V::PutintoHand_Click,
         true,
         false,
         {{"graveyard", -1}, {"extra", 1}},
         {"X1", "X2", "GX"},
         {"D1", "D2", "D3", "DRAWN"}},
        {"extra-deck card from the removed pile on top of the deck",
         "rfg",
         "S RX",
         &V::PutintoDeck_Click,
         true,
         false,
         {{"rfg", -1}, {"extra", 1}},
         {"X1", "X2", "RX"},
         {"D1", "D2", "D3", "DRAWN"}},
        {"extra-deck card into a taken place",
         "trash",
         "S GX",
         &V::PutintoDeck_Click,
         false,
         false,
         {{"graveyard", -1}, {"extra", 1}},
         {"X1", "GX", "X2"},
         {"D1", "D2", "D3", "DRAWN"}},
        {"on top of a deck without a taken place",
         "trash",
         "S G1",
         &V::PutintoDeck_Click,
         false,
         true,
         {{"graveyard", -1}, {"deck", 1}},
         {"X1", "DRAWN", "X2"},
         {"G1", "D1", "D2", "D3"}},
        {"on top of a deck with one",
         "rfg",
         "S R1",
         &V::PutintoDeck_Click,
         false,
         false,
         {{"rfg", -1}, {"deck", 1}},
         {"X1", "DRAWN", "X2"},
         {"R1", "D1", "D2", "D3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTable t;
        // Replacing a pile drops its taken place, leaving it with no free entry.
        if (c.extra_full) t.tw.piles.ExtraDeckCards = PileOf({"X1", "X2"});
        if (c.deck_full) t.tw.piles.DeckCards = PileOf({"D1", "D2", "D3"});
        // Counts are taken before the look is opened, so that opening it must change nothing.
        Counts expected = t.Counts();
        for (const auto& [place, n] : c.changes) expected[place] += n;
        t.Open(c.mode);
        t.SelectRow(c.row);
        t.RunMove(c.move);
        EXPECT_EQ(t.Counts(), expected);
        EXPECT_EQ(NamesOf(t.tw.piles.ExtraDeckCards), c.extra);
        EXPECT_EQ(NamesOf(t.tw.piles.DeckCards), c.deck);
    }
}

// Every move must check that the selected row's card is still in its pile; otherwise it writes
// "Card Not Found" and moves nothing.
TEST(ViewerMoves, ARowThatNoLongerShowsItsCardMovesNothing) {
    struct Case {
        const char* mode;
        const char* row;
        Move move;
        const char* notice;
    };
    using V = win::View;
    const Case cases[] = {
        {"ViewTop 2", "S D1", &V::PutintoHand_Click, "Card Not Found"},
        {"ViewTop 2", "S D1", &V::PutIntoPlay_Click, "Card Not Found"},
        {"ViewTop 2", "S D1", &V::RemoveFromGame_Click, "Card Not Found"},
        {"deck", "S D1", &V::PutintoHand_Click, "Card Not Found"},
        {"trash", "S G1", &V::PutintoDeck_Click, "Card Not Found"},
        {"trash", "S G1", &V::PutintoHand_Click, "Card Not Found"},
        {"trash", "S G1", &V::RemoveFromGame_Click, "Card Not Found"},
        {"fusion", "S X1", &V::PutIntoPlay_Click, "Card Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.row);
        MoveTable t;
        t.Open(c.mode);
        t.SelectRow(c.row);
        // The card left behind the viewer's back; its row stays.
        for (auto* pile : {&t.tw.piles.DeckCards, &t.tw.piles.TrashCards, &t.tw.piles.ExtraDeckCards})
            for (int i = 1; i <= pile->ubound(); ++i)
                if ("S " + (*pile)[i].Name == c.row) (*pile)[i].Name = "DRAWN";
        const auto before = t.Where();
        t.RunMove(c.move);
        EXPECT_EQ(t.Where(), before);
        ASSERT_FALSE(t.Notices().empty());
        EXPECT_EQ(t.Notices().back(), c.notice);
        // No log line, since the card was never moved.
        EXPECT_TRUE(t.Log().empty());
    }
}

// Every deck entry becomes a taken place after a row was selected; both moves must then say the
// deck is empty, log that Ann is out of cards, and leave the hand as it was.
TEST_F(Moves, ADeckWithNoCardLeftSaysSo) {
    Open("deck");
    SelectRow("S D1");
    for (int i = 1; i <= tw.piles.DeckCards.ubound(); ++i) tw.piles.DeckCards[i].Name = "DRAWN";
    for (Move move : {&win::View::PutintoHand_Click, &win::View::PutIntoPlay_Click}) {
        Quiet();
        RunMove(move);
        EXPECT_EQ(Notices().back(), "You have no more cards in your deck");
        EXPECT_EQ(Log(), Lines{"<Game> Ann is out of cards"});
    }
    EXPECT_EQ(duel.Hand.hand.items(), Lines{"H1"});
}

// Among copies of one name, the graveyard and removed looks take the first copy of their own pile
// in array order, and the deck takes its topmost copy.
TEST_F(Moves, CopiesOfOneCardAreTakenInTheirOrder) {
    // Two copies in the graveyard and one in the removed pile, told apart by their text.
    tw.piles.TrashCards = PileOf({"G1", "G1", "G1"});
    // Desc tells apart copies that share a name, so the tests can see which copy moved.
    tw.piles.TrashCards[1].Desc = "first";
    tw.piles.TrashCards[2].Desc = "removed";
    tw.piles.TrashCards[2].RemovedFromGame = true;
    tw.piles.TrashCards[3].Desc = "second";
    Open("trash");
    // The removed copy in the middle is hidden from the graveyard look, so it shows two rows.
    EXPECT_EQ(Rows(), (Lines{"S G1", "S G1"}));
    SelectRow("S G1");
    Viewer().PutintoHand_Click();
    // The hand's second card is the first graveyard copy, and the second copy's row remains.
    EXPECT_EQ(tw.piles.HandCards[2].Desc, "first");
    EXPECT_EQ(Rows(), Lines{"S G1"});
    Open("rfg");
    SelectRow("S G1");
    Viewer().PutintoHand_Click();
    // The removed copy is found by the rfg look, even though it sits between two graveyard copies
    // in the array.
    EXPECT_EQ(tw.piles.HandCards[3].Desc, "removed");

    // A graveyard card removed from the game keeps its place, and comes back to it.
    tw.piles.TrashCards = PileOf({"A", "B", "C"});
    Open("trash");
    SelectRow("S A");
    Viewer().RemoveFromGame_Click();
    EXPECT_EQ(Rows(), (Lines{"S B", "S C"}));
    duel.Moves.RFG2GY_Click();
    Open("trash");
    EXPECT_EQ(Rows(), (Lines{"S A", "S B", "S C"}));

    // From the deck, the topmost copy goes out of the game, whichever row was pressed.
    tw.piles.DeckCards = PileOf({"D1", "D9", "D1"});
    tw.piles.DeckCards[1].Desc = "top";
    tw.piles.DeckCards[3].Desc = "lower";
    Open("deck");
    // List index 2 is the third row, the lower D1, yet the card taken is still the top copy.
    Viewer().List2.set_list_index(2);
    Viewer().RemoveFromGame_Click();
    EXPECT_EQ(tw.piles.TrashCards[tw.piles.TrashCards.ubound()].Desc, "top");
    EXPECT_EQ(Rows(), (Lines{"S D9", "S D1"}));
    // After the top entry left, D9 moved up to index 1 and the lower D1 to index 2.
    EXPECT_EQ(tw.piles.DeckCards[2].Desc, "lower");
}

TEST_F(Moves, ARowDroppedOnTheHandGoesIntoTheHandWhereTheLookAllowsIt) {
    // Builds a drag payload from the given text and drops it on the hand list; the text names its
    // source, such as "view" followed by a viewer row.
    auto drop = [&](const std::string& text) {
        platform::DataObject data;
        data.set_data(text);
        int effect = 1;
        duel.Hand.hand.OLEDragDrop(data, effect, 1, 0, 100, 100);
    };
    Open("deck");
    SelectRow("*S D2");
    // A row from the deck look, dropped on the hand, goes through the same move as PutintoHand,
    // with the same log line.
    drop("view *S D2");
    EXPECT_EQ(duel.Hand.hand.items(), (Lines{"H1", "D2"}));
    EXPECT_EQ(Log(), Lines{"<Game> Ann put {card='D2' set='S'} in their hand from Deck"});

    // The extra deck and the opponent's piles give nothing to the hand; a hand drag neither.
    Open("fusion");
    SelectRow("S X1");
    // The fusion look gives nothing to the hand by drag, as it gives nothing by its button.
    drop("view S X1");
    // Opens the opponent's graveyard look through a received command, then selects its first row.
    DI_RD(tw, "rg", "<S G1");
    Viewer().List2.set_list_index(0);
    Quiet();
    const auto before = Where();
    drop("view S G1");
    // A drag that started in the hand itself is ignored when dropped on the hand.
    drop("hand H1");
    EXPECT_EQ(Where(), before);
    EXPECT_TRUE(Log().empty());

    // Before a deck is in play the hand takes nothing and says why.
    tw.piles.DeckLoaded = false;
    drop("view S G1");
    EXPECT_EQ(Notices().back(), "Please goto file then to deck and make or load a deck");
    EXPECT_EQ(Where(), before);
}

// Every move of the table, the hand, the piles and the viewer itself, in seeded random order,
// with a look open on a random pile: after each step the open look lists exactly its pile, so
// that no row offers a card that left and every card that arrived can be moved from the window.
TEST(ViewerMoves, AnOpenLookFollowsItsPileThroughEveryMove) {
    using V = win::View;
    // The looks a step may open; "ViewTop 3" shows the top three deck cards.
    const char* const modes[] = {"deck", "ViewTop 3", "fusion", "trash", "rfg"};
    // A procedure of one of the window's table panels.
    using TableMove = std::variant<void (HandPanel::*)(), void (FieldSlots::*)(), void (PileMoves::*)()>;
    const std::vector<std::pair<const char*, TableMove>> table_moves = {
        {"draw", &HandPanel::drawcard_Click},
        {"hand into play", &HandPanel::PutIntoPlay_Click},
        {"hand into play face down", &HandPanel::putintoplayfacedown_Click},
        {"hand to the graveyard", &HandPanel::putintrash2_Click},
        {"hand out of the game", &HandPanel::RemoveFromGameFromHand_Click},
        {"hand on top of the deck", &HandPanel::putontopofdeck_Click},
        {"hand under the deck", &HandPanel::BottomOfDeck_Click},
        {"hand shuffled in face up", &HandPanel::ShuffleIntoDeckFaceUp_Click},
        {"random discard", &HandPanel::DiscardRandom_Click},
        {"field on top of the deck", &FieldSlots::field2deck_Click},
        {"field to the graveyard", &FieldSlots::putintrash_Click},
        {"field back to hand or extra deck", &FieldSlots::ReturnToHand2_Click},
        {"field out of the game", &FieldSlots::RemoveFromGameFromPlay_Click},
        {"deck to hand", &PileMoves::Deck2Hand_Click},
        {"deck to the graveyard", &PileMoves::Deck2GY_Click},
        {"deck out of the game", &PileMoves::Deck2RFG_Click},
        {"graveyard to hand", &PileMoves::GY2Hand_Click},
        {"graveyard to deck", &PileMoves::GY2Deck_Click},
        {"graveyard out of the game", &PileMoves::GY2RFG_Click},
        {"removed to hand", &PileMoves::RFG2Hand_Click},
        {"removed to deck", &PileMoves::RFG2Deck_Click},
        {"removed to the graveyard", &PileMoves::RFG2GY_Click},
        {"hand under the deck, all", &PileMoves::Hand2Deck_Click},
        {"hand to the graveyard, all", &PileMoves::Hand2GY_Click},
        {"hand out of the game, all", &PileMoves::Hand2RFG_Click},
        {"top card discarded", &PileMoves::DiscardTop_Click},
        {"shuffle", &PileMoves::Shuffle_Click},
        {"deck flipped", &PileMoves::FlipDeck_Click},
    };
    // Viewer moves run on whatever row a step selected, including none; Command1 and Command2 move
    // a row up or down.
    const std::vector<std::pair<const char*, void (V::*)()>> viewer_moves = {
        {"row into hand", &V::PutintoHand_Click},
        {"row into play", &V::PutIntoPlay_Click},
        {"row on top of the deck", &V::PutintoDeck_Click},
        {"row out of the game", &V::RemoveFromGame_Click},
        {"row up", &V::Command1_Click},
        {"row down", &V::Command2_Click},
    };
    // The rows a look at the mode's pile shows.
    const auto expected_rows = [](Tablewright& tw, const std::string& mode, std::size_t shown) {
        Lines rows;
        const bool top = IsTopOfDeckMode(mode);
        // Any mode other than the extra, graveyard and removed looks, top-of-deck looks included,
        // is a look at the deck.
        const ShownPile pile = mode == kViewExtra       ? ShownPile::Extra
                               : mode == kViewGraveyard ? ShownPile::Graveyard
                               : mode == kViewRemoved   ? ShownPile::Removed
                                                        : ShownPile::Deck;
        // Deck rows are built with the deck flag, which marks face-up cards as in "*S D2".
        for (const Card* c : ShownEntries(tw, pile)) rows.push_back(ViewerRow(*c, pile == ShownPile::Deck));
        // A look at the top of the deck may have fewer rows than it asked for once cards were
        // taken from it, but those it has are the top cards.
        if (top) rows.resize(std::min(rows.size(), std::min(shown, static_cast<std::size_t>(TopOfDeckCount(mode)))));
        return rows;
    };

    // Twelve fixed seeds make each random run repeatable, so a failure can be traced back by its
    // seed and step.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::LooksTable t;
        Tablewright& tw = t.tw;
        tw.net.conn.PlayerNumber = 1;
        tw.piles.DeckCards = PileOf({"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "D10"});
        tw.piles.ExtraDeckCards = PileOf({"X1", "X2", "X3", "X4"});
        for (int i = 1; i <= 4; ++i) tw.piles.ExtraDeckCards[i].Fusion = true;
        t.GiveHand({"H1", "H2", "H3"});
        RecountDeck(tw);
        t.Quiet();
        std::mt19937 rng(seed);
        // Returns a uniform index in [0, n - 1]; every caller checks that n is not zero first.
        const auto pick = [&rng](std::size_t n) {
            return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
        };
        std::string last = "start";
        for (int step = 0; step < 120; ++step) {
            // One step in four opens a look; another one in four runs a viewer move, but only
            // while the viewer is shown, and otherwise falls through to a table move.
            const int kind = pick(4);
            if (kind == 0) {
                const char* mode = modes[pick(std::size(modes))];
                t.Open(mode);
                last = std::string("open ") + mode;
            } else if (kind == 1 && t.Shown()) {
                const auto& [name, move] = viewer_moves[static_cast<std::size_t>(pick(viewer_moves.size()))];
                const int rows = t.Viewer().List2.list_count();
                // An empty list leaves index -1, so viewer moves also run with no row selected.
                t.Viewer().List2.set_list_index(rows > 0 ? pick(static_cast<std::size_t>(rows)) : -1);
                (t.Viewer().*move)();
                last = name;
            } else {
                const auto& [name, move] = table_moves[static_cast<std::size_t>(pick(table_moves.size()))];
                if (t.duel.Hand.hand.list_count() > 0)
                    t.duel.Hand.hand.set_list_index(pick(static_cast<std::size_t>(t.duel.Hand.hand.list_count())));
                // Gathers the occupied field slots holding the player's own cards, so that field
                // moves act on one of them.
                std::vector<int> own;
                for (int s = kFirstFieldSlot; s <= kLastFieldSlot; ++s)
                    if (t.duel.Field.cardstencil.exists(s) && IsOwnCard(tw, tw.field.FieldCards[s])) own.push_back(s);
                // 0 when the player has no card on the field.
                tw.field.SelectedSlot = static_cast<std::int16_t>(
                    own.empty() ? 0 : own[static_cast<std::size_t>(pick(own.size()))]);
                // Removing a chosen field card first asks for confirmation; the host is primed to
                // answer Yes, or the step would stall.
                if (move == TableMove{&FieldSlots::RemoveFromGameFromPlay_Click} && tw.field.SelectedSlot != 0)
                    t.fx.host.expect_yes_no("Are you sure you want to remove", platform::MsgResult::Yes);
                std::visit([&](auto m) { t.Click(m); }, move);
                last = name;
            }
            // Clears the step's output, so that each step starts with an empty log and sent list.
            t.Quiet();
            if (!t.Shown()) continue;
            // The viewer's own row count is passed as the number shown, so a top-of-deck look that
            // has shrunk still passes as long as its rows are the top cards.
            ASSERT_EQ(t.Rows(), expected_rows(tw, tw.piles.PileViewMode, t.Rows().size()))
                << "step " << step << ", after \"" << last << "\" with the look on \"" << tw.piles.PileViewMode << "\"";
        }
    }
}

}  // namespace
}  // namespace tw
