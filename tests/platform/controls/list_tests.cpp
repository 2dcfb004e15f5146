/*
 * Tests ListBox and ComboBox on a test Surface. They cover selection set in code and by the user,
 * which of those calls raise Click, how inserting and removing items moves the selection, the two
 * row hit tests, and the drag hook. The HandList fixture gives each test a fresh three-item list
 * and counts Click. Tests that check event order push each handler's call into a vector and
 * compare the whole sequence. Refused values are checked by runtime error number, with 380 for an
 * invalid index or range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/forms/host.hpp"
#include "platform/rt/rt_error.hpp"
#include "surface.hpp"

namespace platform {
namespace {

using test::Surface;

// Fixture holding Alpha, Bravo and Charlie at indexes 0 to 2, with nothing selected and a Click
// handler that counts into clicks.
struct HandList : ::testing::Test {
    Surface s;
    ListBox hand{&s, "hand"};
    int clicks = 0;
    void SetUp() override {
        for (const char* n : {"Alpha", "Bravo", "Charlie"}) hand.add_item(n);
        // Click is attached only after the items are in, so clicks counts only what each test
        // itself does.
        hand.Click = [this] { ++clicks; };
    }
};

// Setting the index it already has raises no Click. Setting -1 deselects, which is a change, so it
// clicks and leaves text empty.
TEST_F(HandList, ListIndexSetInCodeClicksOnceAndNotAgainForTheSameValue) {
    hand.set_list_index(1);
    EXPECT_EQ(clicks, 1);
    hand.set_list_index(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hand.text(), "Bravo");
    hand.set_list_index(-1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(hand.text(), "");
}

// Valid indexes run from -1 to 2, so -2 and 3 both throw 380. A refused set leaves the selection
// at -1 and raises no Click.
TEST_F(HandList, ListIndexOutOfRangeIsRefused) {
    for (int bad : {-2, 3}) {
        try {
            hand.set_list_index(bad);
            ADD_FAILURE() << bad;
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, 380);
        }
    }
    EXPECT_EQ(hand.list_index(), -1);
    EXPECT_EQ(clicks, 0);
}

// The one Click counted comes from set_list_index(2). clear resets list_index to -1 and top_index
// to 0 without raising Click.
TEST_F(HandList, ClearDeselectsWithoutClick) {
    hand.set_list_index(2);
    hand.set_top_index(2);
    hand.clear();
    EXPECT_EQ(hand.list_count(), 0);
    EXPECT_EQ(hand.list_index(), -1);
    EXPECT_EQ(hand.top_index(), 0);
    EXPECT_EQ(clicks, 1);
}

// Inserting at 0 moves Bravo from index 1 to 2, and the selection follows it. Removing the
// selected item itself deselects, also without Click. An index equal to list_count appends. After
// the removals there are 3 items, so inserting at 4 or removing at 3 throws.
TEST_F(HandList, InsertAndRemoveKeepTheSelectedItem) {
    hand.set_list_index(1);  // Bravo
    hand.add_item("Zero", 0);
    EXPECT_EQ(hand.list_index(), 2);
    EXPECT_EQ(hand.text(), "Bravo");
    hand.add_item("Last", hand.list_count());
    EXPECT_EQ(hand.list(4), "Last");
    hand.remove_item(0);
    EXPECT_EQ(hand.text(), "Bravo");
    hand.remove_item(1);  // Bravo itself
    EXPECT_EQ(hand.list_index(), -1);
    EXPECT_EQ(hand.items(), (std::vector<std::string>{"Alpha", "Charlie", "Last"}));
    EXPECT_EQ(clicks, 1);  // only the code set
    EXPECT_THROW(hand.add_item("x", 4), rt::RuntimeError);
    EXPECT_THROW(hand.remove_item(3), rt::RuntimeError);
}

// Reading out of range (3 or -1) gives an empty string, while writing at 3 throws.
TEST_F(HandList, ListItemsReadAndReplacedInPlace) {
    hand.set_list(0, "Delta");
    EXPECT_EQ(hand.list(0), "Delta");
    EXPECT_EQ(hand.list(3), "");
    EXPECT_EQ(hand.list(-1), "");
    EXPECT_THROW(hand.set_list(3, "x"), rt::RuntimeError);
}

// A user click runs MouseDown before the selection moves, so it still sees -1, then Click with the
// new index, then MouseUp. A double click adds DblClick and a second MouseUp after the first
// down/click/up. A click below the last item (index -1) gives only MouseDown and MouseUp and keeps
// the selection.
TEST_F(HandList, UserClickOrderAndClickBeforeDblClick) {
    std::vector<std::string> log;
    hand.MouseDown = [&](int b, int, double, double) {
        log.push_back("down" + std::to_string(b) + ":" + std::to_string(hand.list_index()));
    };
    hand.Click = [&] { log.push_back("click:" + std::to_string(hand.list_index())); };
    hand.MouseUp = [&](int, int, double, double) { log.push_back("up"); };
    hand.DblClick = [&] { log.push_back("dbl:" + hand.text()); };

    hand.user_click(2);
    EXPECT_EQ(log, (std::vector<std::string>{"down1:-1", "click:2", "up"}));
    log.clear();
    // A user's click on the selected item still clicks.
    hand.user_double_click(2);
    EXPECT_EQ(log, (std::vector<std::string>{"down1:2", "click:2", "up", "dbl:Charlie", "up"}));
    log.clear();
    // Below the last item: no selection, no Click.
    hand.user_click(-1);
    EXPECT_EQ(log, (std::vector<std::string>{"down1:2", "up"}));
}

// The y handed to MouseDown maps back through index_at to the clicked item, even with the list
// scrolled to top_index 1.
TEST_F(HandList, MouseDownCarriesTheRowPositionForTheHitTest) {
    hand.set_top_index(1);
    double y = -1;
    hand.MouseDown = [&](int, int, double, double yy) { y = yy; };
    hand.user_click(2);
    EXPECT_EQ(hand.index_at(y), 2);
}

// index_at rounds y to a whole number with ties to even, divides by a row height of 195, floors,
// and adds top_index. Anything past the last item, or a negative y, gives -1. For example, with
// top 3, y 1170 gives row 6 + 3 = 9, but y 1365 gives 10, past the ten items.
TEST(ListBoxHitTest, IndexAtRoundsThenFloorsAndAddsTopIndex) {
    Surface s;
    ListBox l(&s, "List2");
    for (int i = 0; i < 10; ++i) l.add_item("row" + std::to_string(i));
    struct Case {
        int top;
        double y;
        int want;
    } cases[] = {
        {0, 0, 0},     {0, 194.4, 0},     {0, 194.5, 0},       // ties to even: 194
        {0, 194.6, 1},                                         // rounds to 195
        {0, 195, 1},   {0, 389.5, 2},                          // ties to even: 390
        {3, 10, 3},    {3, 195 * 6.0, 9}, {3, 195 * 7.0, -1},  // past the end
        {0, -1, -1},
    };
    for (auto c : cases) {
        l.set_top_index(c.top);
        EXPECT_EQ(l.index_at(c.y), c.want) << "top " << c.top << " y " << c.y;
    }
}

// drop_index_at_px works in pixels with rows 13 apart. A y exactly on a shared boundary (13 or 26)
// belongs to the upper row, so rows cover 0–13, 14–26 and 27–39, and 40 is past the end. With
// top_index 1 every answer shifts up by one.
TEST(ListBoxHitTest, DropRowOnSharedBoundaryIsTheUpperRow) {
    Surface s;
    ListBox l(&s, "List1");
    for (int i = 0; i < 3; ++i) l.add_item("line");
    struct Case {
        int y;
        int want;
    } cases[] = {
        {0, 0}, {12, 0}, {13, 0}, {14, 1}, {26, 1}, {27, 2}, {39, 2}, {40, -1}, {-1, -1},
    };
    for (auto c : cases) EXPECT_EQ(l.drop_index_at_px(c.y), c.want) << c.y;
    l.set_top_index(1);
    EXPECT_EQ(l.drop_index_at_px(13), 1);
    EXPECT_EQ(l.drop_index_at_px(14), 2);
}

// The form layer's part of a drag, as a stand-in: the source fills the data, the drop runs
// before the begin-drag call returns.
TEST(ListBoxDrag, BeginDragRunsTheHookAndTheDropBeforeReturning) {
    Surface s;
    ListBox view(&s, "List2");
    ListBox hand(&s, "hand");
    view.add_item("Night Heron");
    view.set_list_index(0);
    std::vector<std::string> log;
    view.OLEStartDrag = [&](DataObject& d, int&) { d.set_data("view " + view.text()); };
    hand.OLEDragDrop = [&](DataObject& d, int&, int, int, double, double) { log.push_back("drop:" + d.get_data()); };
    view.drag_hook = [&](ListBox& src) {
        DataObject data;
        int allowed = 1;
        src.OLEStartDrag(data, allowed);
        int effect = 1;
        hand.OLEDragDrop(data, effect, 1, 0, 0, 0);
    };
    view.MouseDown = [&](int, int, double, double) {
        view.begin_ole_drag();
        log.push_back("after drag");
    };
    view.user_click(0);
    EXPECT_EQ(log, (std::vector<std::string>{"drop:view Night Heron", "after drag"}));

    ListBox none(&s, "List3");
    none.begin_ole_drag();  // no hook: nothing happens
}

// user_drag calls the hook only when automatic OLE drag is on and an item is selected. Of the
// three attempts only the last meets both, so drags ends at 1.
TEST(ListBoxDrag, AutomaticModeDragsOnlyWithASelection) {
    Surface s;
    ListBox deck(&s, "List1");
    deck.add_item("line");
    int drags = 0;
    deck.drag_hook = [&](ListBox&) { ++drags; };
    deck.user_drag();  // manual mode
    deck.set_ole_drag_automatic(true);
    deck.user_drag();  // nothing selected
    deck.set_list_index(0);
    deck.user_drag();
    EXPECT_EQ(drags, 1);
}

// A ComboBox's text is empty whenever list_index is -1, even with items present. Re-setting the
// same index in code raises no Click, but a user_select of the same entry does. A disabled box
// ignores user_select, and clear empties the text without Click.
TEST(ComboBox, TextIsTheSelectedEntryOrEmpty) {
    Surface s;
    ComboBox typebox(&s, "typebox");
    EXPECT_EQ(typebox.text(), "");
    typebox.add_item("Normal");
    typebox.add_item("Effect");
    EXPECT_EQ(typebox.text(), "");
    EXPECT_EQ(typebox.list_index(), -1);
    int clicks = 0;
    typebox.Click = [&] { ++clicks; };
    typebox.add_item("All", 0);
    typebox.set_list_index(0);
    EXPECT_EQ(typebox.text(), "All");
    typebox.set_list_index(0);
    EXPECT_EQ(clicks, 1);
    typebox.user_select(0);  // a user's pick of the same entry still clicks
    EXPECT_EQ(clicks, 2);
    typebox.set_enabled(false);
    typebox.user_select(1);
    EXPECT_EQ(typebox.text(), "All");
    typebox.clear();
    EXPECT_EQ(typebox.text(), "");
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace platform
