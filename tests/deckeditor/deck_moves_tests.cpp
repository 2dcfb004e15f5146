// Rearranging the deck list: one copy between deck and side deck, lines up and down, and lines
// dropped onto the list, with the checks, the limits and the counts after each.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "deckeditor/deck_moves.hpp"
#include "platform/forms/host.hpp"
#include "tests/deckeditor/deck_list_fixture.hpp"

namespace tw {
namespace {

using Lines = std::vector<std::string>;
using test::DeckEditorTest;

// The marker line between deck and side deck.
const std::string S = "-SIDE DECK-";
// The text shown when Command9 or Command10 meets a comment or a line without a count. It is
// compared word for word.
const std::string kComment =
    "If you want to move a comment to the side deck, just click it and DRAAAAAG it down to the bottom";

// One row of the list is 13 pixels, 195 twips; a point this far down lies inside row k.
constexpr double RowMiddle(int k) { return k * 195 + 97; }

// Extends the editor fixture with a way to select a line and a list of the message texts.
struct DeckMovesTest : DeckEditorTest {
    // A non-negative index is clicked, as a player would, which also updates the preview. Index -1
    // cannot be clicked, so the selection is cleared directly.
    void select(int index) {
        if (index >= 0)
            dm().List1.user_click(index);
        else
            dm().List1.set_list_index(-1);
    }
    // Gathers the text of each message box, in the order they were shown.
    Lines messages() const {
        Lines out;
        for (const auto& m : host.messages()) out.push_back(m.text);
        return out;
    }
};

// To the side, a deck line loses one copy and vanishes at zero. A side line of the same printing
// grows, or else a new line goes to the end of the side deck. Back to the deck, a new line goes
// just above the marker. Limits follow the card name across sets: in the Pair Pike case the Tst
// copy gets its own line next to the Otr one.
TEST_F(DeckMovesTest, OneCopyBetweenDeckAndSideDeck) {
    struct Case {
        const char* what;
        Lines lines;
        int selected;
        bool to_side;  // Command10, else Command9
        Lines after;   // the lines as they were when the move is refused
        // Empty means no message box is expected.
        std::string says;
    };
    const Case cases[] = {
        // To the side deck.
        {"the only copy goes to the end of a side deck without it",
         {"1 Tst Card 1", "1 Tst Card 2", S},
         0,
         true,
         {"1 Tst Card 2", S, "1 Tst Card 1"},
         ""},
        {"a copy raises the side line of its printing",
         {"2 Tst Card 1", S, "1 Tst Card 2", "1 Tst Card 1"},
         0,
         true,
         {"1 Tst Card 1", S, "1 Tst Card 2", "2 Tst Card 1"},
         ""},
        {"a side line of another printing keeps its set",
         {"1 Tst Pair Pike", S, "1 Otr Pair Pike"},
         0,
         true,
         {S, "1 Otr Pair Pike", "1 Tst Pair Pike"},
         ""},
        {"a side line one over the limit puts the copy back",
         {"1 Tst Lone Lantern", S, "2 Tst Lone Lantern"},
         0,
         true,
         {"1 Tst Lone Lantern", S, "2 Tst Lone Lantern"},
         "lone lantern is restricted to 1 per deck."},
        {"a deck line left over the limit refuses too",
         {"3 Tst Lone Lantern", S},
         0,
         true,
         {"3 Tst Lone Lantern", S},
         "lone lantern is restricted to 1 per deck."},
        {"no line is raised past the limit",
         {"1 Tst Lone Lantern", S, "1 Tst Lone Lantern"},
         0,
         true,
         {"1 Tst Lone Lantern", S, "1 Tst Lone Lantern"},
         "lone lantern is restricted to 1 per deck."},
        {"nor past three copies",
         {"1 Tst Card 1", S, "3 Tst Card 1"},
         0,
         true,
         {"1 Tst Card 1", S, "3 Tst Card 1"},
         "card 1 is restricted to 3 per deck."},
        {"a four-character set code finds the card's limit",
         {"1 Qvr1 Long Wyrm", S, "2 Qvr1 Long Wyrm"},
         0,
         true,
         {"1 Qvr1 Long Wyrm", S, "2 Qvr1 Long Wyrm"},
         "long wyrm is restricted to 1 per deck."},
        {"and moves like any other",
         {"2 Qvr1 Card 9", S, "1 Qvr1 Card 9"},
         0,
         true,
         {"1 Qvr1 Card 9", S, "2 Qvr1 Card 9"},
         ""},
        {"a list without a marker gets it back",
         {"1 Tst Card 1", "1 Tst Card 2"},
         1,
         true,
         {"1 Tst Card 1", S, "1 Tst Card 2"},
         ""},
        {"a side line is not a deck line",
         {"1 Tst Card 1", S, "1 Tst Card 2"},
         2,
         true,
         {"1 Tst Card 1", S, "1 Tst Card 2"},
         "Please Select a Card in your Deck"},
        {"nor is the marker", {"1 Tst Card 1", S}, 1, true, {"1 Tst Card 1", S}, "Please Select a Card in your Deck"},
        {"nothing selected",
         {"1 Tst Card 1", S},
         -1,
         true,
         {"1 Tst Card 1", S},
         "Pick a card from the Deck before you place it in your Side Deck"},
        {"a comment moves only by dragging", {"//note", S}, 0, true, {"//note", S}, kComment},
        {"as does a line without a count", {"dropped text", S}, 0, true, {"dropped text", S}, kComment},
        {"a one-character line is passed over", {"x", S}, 0, true, {"x", S}, ""},
        // Back to the deck.
        {"the only copy goes directly above the marker",
         {"1 Tst Card 2", S, "1 Tst Card 1"},
         2,
         false,
         {"1 Tst Card 2", "1 Tst Card 1", S},
         ""},
        {"a copy raises the deck line of its printing",
         {"1 Tst Card 1", "1 Tst Card 2", S, "2 Tst Card 2"},
         3,
         false,
         {"1 Tst Card 1", "2 Tst Card 2", S, "1 Tst Card 2"},
         ""},
        {"a deck line one over the limit puts the copy back",
         {"2 Tst Lone Lantern", S, "1 Tst Lone Lantern"},
         2,
         false,
         {"2 Tst Lone Lantern", S, "1 Tst Lone Lantern"},
         "lone lantern is restricted to 1 per deck."},
        {"no deck line is raised past the limit",
         {"2 Tst Pair Pike", "1 Tst Card 1", S, "1 Tst Pair Pike"},
         3,
         false,
         {"2 Tst Pair Pike", "1 Tst Card 1", S, "1 Tst Pair Pike"},
         "pair pike is restricted to 2 per deck."},
        {"the set choice is not asked on the way back", {S, "1 Tst Card 5"}, 1, false, {"1 Tst Card 5", S}, ""},
        {"a deck line is not a side line",
         {"1 Tst Card 1", S, "1 Tst Card 2"},
         0,
         false,
         {"1 Tst Card 1", S, "1 Tst Card 2"},
         "Please Select a Card in your Side Deck"},
        {"without a marker there is no side deck",
         {"1 Tst Card 1"},
         0,
         false,
         {"1 Tst Card 1"},
         "Please Select a Card in your Side Deck"},
        {"nothing selected, back", {"1 Tst Card 1", S}, -1, false, {"1 Tst Card 1", S}, "Pick a card first"},
        {"the marker, back", {"1 Tst Card 1", S}, 1, false, {"1 Tst Card 1", S}, ""},
        {"a side comment moves only by dragging", {S, "//later"}, 1, false, {S, "//later"}, kComment},
    };
    // All cases share one fixture, so host.messages() keeps growing. Counting it before each click
    // lets each case check only its own message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.lines);
        select(c.selected);
        const auto told = host.messages().size();
        (c.to_side ? dm().Command10 : dm().Command9).user_click();
        // For a refused move, after equals the laid lines, so this also checks that nothing
        // changed.
        EXPECT_EQ(list(), c.after);
        if (c.says.empty()) {
            EXPECT_EQ(host.messages().size(), told);
        } else {
            // Stops the case here if no message came, so last_text is never read from an earlier
            // case.
            ASSERT_EQ(host.messages().size(), told + 1);
            EXPECT_EQ(last_text(), c.says);
        }
    }
}

TEST_F(DeckMovesTest, MovesAreCountedAndTheSetChoiceIsAskedOnlyOnTheWayToTheSide) {
    lay({"2 Tst Card 1", "1 Tst Twin Drake", S});
    select(0);
    dm().Command10.user_click();
    EXPECT_EQ(dm().NormalNum, 1);
    EXPECT_EQ(dm().FusionNum, 1);
    EXPECT_EQ(dm().SideNum, 1);
    EXPECT_EQ(dm().Label6.caption(), "1");

    dm().Combo1.clear();
    select(0);
    dm().Command10.user_click();
    EXPECT_EQ(last_text(), "Select a set");
    EXPECT_EQ(dm().SideNum, 1);

    select(3);
    dm().Command9.user_click();
    EXPECT_EQ(list(), (Lines{"2 Tst Card 1", "1 Tst Twin Drake", S}));
    EXPECT_EQ(dm().NormalNum, 2);
    EXPECT_EQ(dm().SideNum, 0);

    // A refused move leaves the counts as the last recount left them.
    lay({"1 Tst Lone Lantern", S, "2 Tst Lone Lantern"});
    select(0);
    dm().Command10.user_click();
    // Deck 1 and side 2 are the counts of the laid lines. They are not the 0 and 3 the refused
    // move would have given.
    EXPECT_EQ(dm().SideNum, 2);
    EXPECT_EQ(dm().NormalNum, 1);
}

// Command13 moves the selected line up and Command15 moves it down, and the selection follows. The
// marker never moves itself. A line that crosses it changes sides. At either end, on the marker,
// or with nothing selected, nothing moves.
TEST_F(DeckMovesTest, UpAndDownAcrossTheMarker) {
    const struct {
        const char* what;
        int selected;
        bool up;
        Lines after;
        int selected_after;
    } cases[] = {
        {"up on the first line", 0, true, {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"}, 0},
        {"down on the last line", 3, false, {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"}, 3},
        {"the marker stays", 2, true, {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"}, 2},
        {"the marker stays, down", 2, false, {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"}, 2},
        {"nothing selected", -1, false, {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"}, -1},
        {"a deck line up", 1, true, {"1 Tst Card 2", "1 Tst Card 1", S, "1 Tst Card 3"}, 0},
        {"the first side line up into the deck", 3, true, {"1 Tst Card 1", "1 Tst Card 2", "1 Tst Card 3", S}, 2},
        {"the last deck line down into the side deck",
         1,
         false,
         {"1 Tst Card 1", S, "1 Tst Card 2", "1 Tst Card 3"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lay({"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"});
        select(c.selected);
        (c.up ? dm().Command13 : dm().Command15).user_click();
        EXPECT_EQ(list(), c.after);
        // The moved line's new index, or the old index when nothing moved.
        EXPECT_EQ(dm().List1.list_index(), c.selected_after);
    }
    // Card 3 moved up across the marker, so all three cards are in the deck: NormalNum 3, SideNum
    // 0.
    lay({"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"});
    select(3);
    dm().Command13.user_click();
    EXPECT_EQ(dm().NormalNum, 3);
    EXPECT_EQ(dm().SideNum, 0);
    // The line moved is the one the preview shows.
    EXPECT_NE(dm().selectedcard.text().find("Card 3"), std::string::npos);
}

// A dropped text that is already in the list moves that line. Text not in the list is inserted as
// a new line below the row under the pointer. Dropping on the line's own row, or on the row just
// above it, changes nothing. The pointer is in twips, 15 to a pixel: 195 is pixel 13 and falls in
// row 0. 187.5 is 12.5, which rounds to 12 and stays in row 0. 202.5 is 13.5, which rounds to 14
// and falls in row 1, just above Card 3, so nothing moves. RowMiddle(5) is 1072, below the fifth
// and last row, so nothing is added.
TEST_F(DeckMovesTest, ADroppedLineGoesBelowTheLineUnderThePointer) {
    const Lines start = {"1 Tst Card 1", "1 Tst Card 2", "1 Tst Card 3", S, "1 Tst Card 4"};
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: data with no plain-text form
        double y;                         // twips from the list's top
        Lines after;
    };
    const Case cases[] = {
        {"between two lines, from above",
         "1 Tst Card 1",
         RowMiddle(1),
         {"1 Tst Card 2", "1 Tst Card 1", "1 Tst Card 3", S, "1 Tst Card 4"}},
        {"from below, across the marker",
         "1 Tst Card 4",
         RowMiddle(0),
         {"1 Tst Card 1", "1 Tst Card 4", "1 Tst Card 2", "1 Tst Card 3", S}},
        {"onto itself", "1 Tst Card 2", RowMiddle(1), start},
        {"the marker like any line",
         S,
         RowMiddle(4),
         {"1 Tst Card 1", "1 Tst Card 2", "1 Tst Card 3", "1 Tst Card 4", S}},
        {"on the boundary the upper line wins",
         "1 Tst Card 3",
         195,
         {"1 Tst Card 1", "1 Tst Card 3", "1 Tst Card 2", S, "1 Tst Card 4"}},
        {"half a pixel above the boundary rounds to even, the upper line",
         "1 Tst Card 3",
         187.5,
         {"1 Tst Card 1", "1 Tst Card 3", "1 Tst Card 2", S, "1 Tst Card 4"}},
        {"half a pixel below it, the lower line", "1 Tst Card 3", 202.5, start},
        {"at the very top", "1 Tst Card 4", 0, {"1 Tst Card 1", "1 Tst Card 4", "1 Tst Card 2", "1 Tst Card 3", S}},
        {"below the last line nothing", "1 Tst Card 1", RowMiddle(5), start},
        {"above the list nothing", "1 Tst Card 1", -20, start},
        {"text from outside is a new line",
         "//from outside",
         RowMiddle(3),
         {"1 Tst Card 1", "1 Tst Card 2", "1 Tst Card 3", S, "//from outside", "1 Tst Card 4"}},
        {"several lines: the first one only",
         "1 Tst Card 4\r\n1 Tst Card 1\r\n",
         RowMiddle(0),
         {"1 Tst Card 1", "1 Tst Card 4", "1 Tst Card 2", "1 Tst Card 3", S}},
        {"a bare LF ends the line too",
         "1 Tst Card 4\n1 Tst Card 1",
         RowMiddle(0),
         {"1 Tst Card 1", "1 Tst Card 4", "1 Tst Card 2", "1 Tst Card 3", S}},
        {"an empty first line adds nothing", "\r\n1 Tst Card 1", RowMiddle(0), start},
        {"data that is no text adds nothing", std::nullopt, RowMiddle(0), start},
        {"a long text is cut at 200 bytes",
         std::string(300, 'x'),
         RowMiddle(4),
         {"1 Tst Card 1", "1 Tst Card 2", "1 Tst Card 3", S, "1 Tst Card 4", std::string(200, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(start);
        // The data object holds text only when the case gives some. The nullopt case drops an
        // empty one.
        platform::DataObject data;
        if (c.text) data.set_data(*c.text);
        int effect = 1;
        // Called directly, with no drag from the list behind it, so the dropped line is found by
        // its text, as text from outside is. Only the y position changes from case to case.
        dm().List1.OLEDragDrop(data, effect, 1, 0, 100, c.y);
        EXPECT_EQ(list(), c.after);
    }
}

// expect_drop has the host end the drag over row 0. Card 3 leaves the side deck and lands below
// Card 1. The recount then gives NormalNum 3 and SideNum 0.
TEST_F(DeckMovesTest, ALineDraggedWithTheMouseMovesAndIsCounted) {
    lay({"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 3"});
    dm().List1.user_click(3);
    host.expect_drop(dm().List1, 100, RowMiddle(0));
    dm().List1.user_drag();
    EXPECT_EQ(list(), (Lines{"1 Tst Card 1", "1 Tst Card 3", "1 Tst Card 2", S}));
    EXPECT_EQ(dm().NormalNum, 3);
    EXPECT_EQ(dm().SideNum, 0);

    // A scrolled list counts rows from its first shown line.
    dm().List1.set_top_index(2);
    dm().List1.user_click(0);
    host.expect_drop(dm().List1, 100, RowMiddle(1));
    dm().List1.user_drag();
    EXPECT_EQ(list(), (Lines{"1 Tst Card 3", "1 Tst Card 2", S, "1 Tst Card 1"}));
    EXPECT_EQ(dm().SideNum, 1);
    // Shown row 2 would be index 4, past the last of four lines, so there is no item there.
    EXPECT_EQ(dm().GetListItemFromPt(dm().List1, 0, RowMiddle(2)), -1);
}

// A drag that starts in the list moves the line it started on, whole and by its place; only text
// from outside is cut to 200 bytes and found by its text.
TEST_F(DeckMovesTest, ALineDraggedWithinTheListMovesWholeFromItsOwnPlace) {
    // 252 bytes, longer than the 200 that text from outside keeps.
    const std::string long_comment = "//" + std::string(250, 'c');
    struct Case {
        const char* what;
        Lines start;
        int dragged;
        int onto;
        Lines after;
    };
    // In each case the moved line is the dragged index, not the first line with its text. Matching
    // by text would move the upper "//x" onto its own place and change nothing.
    const Case cases[] = {
        {"a comment longer than 200 bytes",
         {"1 Tst Card 1", long_comment, "1 Tst Card 2", S},
         1,
         2,
         {"1 Tst Card 1", "1 Tst Card 2", long_comment, S}},
        {"the lower of two equal lines, upwards",
         {"//x", "1 Tst Card 1", "//x", S},
         2,
         0,
         {"//x", "//x", "1 Tst Card 1", S}},
        {"the upper of two equal lines, downwards",
         {"1 Tst Card 1", "1 Tst Card 2", S, "1 Tst Card 1"},
         0,
         2,
         {"1 Tst Card 2", S, "1 Tst Card 1", "1 Tst Card 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.start);
        dm().List1.user_click(c.dragged);
        host.expect_drop(dm().List1, 100, RowMiddle(c.onto));
        dm().List1.user_drag();
        EXPECT_EQ(list(), c.after);
    }

    // A drag that ended elsewhere leaves nothing behind: text from outside is cut as before.
    lay({"1 Tst Card 1", long_comment, S});
    dm().List1.user_click(1);
    // The host ends this drag with no drop, so the drag leaves nothing for the drop that follows.
    // That drop is then handled as outside text: cut to 200 bytes and inserted below row 0, next
    // to the uncut original.
    host.expect_no_drop();
    dm().List1.user_drag();
    platform::DataObject data;
    data.set_data(long_comment);
    int effect = 1;
    dm().List1.OLEDragDrop(data, effect, 1, 0, 100, RowMiddle(0));
    EXPECT_EQ(list(), (Lines{"1 Tst Card 1", long_comment.substr(0, 200), long_comment, S}));
}

}  // namespace
}  // namespace tw
