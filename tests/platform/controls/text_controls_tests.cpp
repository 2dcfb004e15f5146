/*
 * Tests the label, text box and frame controls placed on a bare Surface. Each test attaches
 * lambdas to a control's event members, drives it with code setters or simulated user_* input, and
 * compares the recorded event order and the state that results. Setters called from code fire
 * Change only when the value really changes and still work on a disabled box. User input is
 * dropped while the control or a parent frame is disabled or hidden. Selection setters clamp to
 * the text length and reject negatives with runtime error 380.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/rt/rt_error.hpp"
#include "surface.hpp"

namespace platform {
namespace {

using test::Surface;

TEST(Label, ChangeFiresOnlyWhenTheCaptionChanges) {
    Surface s;
    Label l(&s, "Label1");
    int changes = 0;
    l.Change = [&] { ++changes; };
    l.set_caption("8000");
    // The same caption a second time fires nothing, so only the first and third calls count.
    l.set_caption("8000");
    l.set_caption("7000");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(l.caption(), "7000");
}

TEST(Label, ChangeHandlerSettingItsOwnCaptionTerminates) {
    Surface s;
    Label l(&s, "Text1");
    std::vector<std::string> seen;
    // A life-point label clamps itself to "0" from its own Change handler.
    l.Change = [&] {
        seen.push_back(l.caption());
        // Setting "0" from inside the handler fires Change once more with "0"; that second call
        // sees no leading '-' and sets nothing, so the chain stops after two calls.
        if (l.caption().front() == '-') l.set_caption("0");
    };
    l.set_caption("-300");
    EXPECT_EQ(l.caption(), "0");
    EXPECT_EQ(seen, (std::vector<std::string>{"-300", "0"}));
}

TEST(Label, UserClickOrderAndDoubleClick) {
    Surface s;
    Label l(&s, "Label5");
    std::vector<std::string> log;
    l.MouseDown = [&](int b, int, double x, double y) {
        log.push_back("down" + std::to_string(b) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    l.Click = [&] { log.push_back("click"); };
    l.DblClick = [&] { log.push_back("dbl"); };
    l.MouseUp = [&](int, int, double, double) { log.push_back("up"); };
    // A single user click is expected to give MouseDown with button 1 at the given point, then
    // Click, then MouseUp.
    l.user_click(30, 45);
    EXPECT_EQ(log, (std::vector<std::string>{"down1@30,45", "click", "up"}));
    log.clear();
    // Without coordinates the press is reported at 0,0; a double click is expected to play a full
    // click, then DblClick, then a second MouseUp.
    l.user_double_click();
    EXPECT_EQ(log, (std::vector<std::string>{"down1@0,0", "click", "up", "dbl", "up"}));
}

TEST(UserInput, DisabledOrHiddenControlsIgnoreTheUser) {
    Surface s;
    Frame frame(&s, "Frame1");
    Label inside(&frame, "Label1");
    TextBox box(&s, "Text1");
    int clicks = 0, changes = 0;
    inside.Click = [&] { ++clicks; };
    box.Change = [&] { ++changes; };

    // A disabled parent frame blocks its child's click, and a hidden frame makes the child not
    // shown and blocks it too; only the click after both are restored counts.
    frame.set_enabled(false);
    inside.user_click();
    frame.set_enabled(true);
    frame.set_visible(false);
    EXPECT_FALSE(inside.shown());
    inside.user_click();
    frame.set_visible(true);
    inside.user_click();
    EXPECT_EQ(clicks, 1);

    box.set_enabled(false);
    // User edits on a disabled box leave the text empty and fire no Change.
    box.user_edit("typed");
    EXPECT_EQ(box.text(), "");
    box.set_text("code");  // code still reaches a disabled box
    EXPECT_EQ(changes, 1);
}

TEST(TextBox, EditsFocusAndKeys) {
    Surface s;
    TextBox t(&s, "Text4");
    std::vector<std::string> log;
    t.Change = [&] { log.push_back("change:" + t.text()); };
    t.GotFocus = [&] { log.push_back("got"); };
    t.LostFocus = [&] { log.push_back("lost"); };
    t.KeyDown = [&](int key, int shift) { log.push_back("key" + std::to_string(key) + "/" + std::to_string(shift)); };
    t.Click = [&] { log.push_back("click"); };
    t.DblClick = [&] { log.push_back("dbl"); };

    t.user_got_focus();
    t.user_edit("abc");
    // Editing to the text already there fires no second Change.
    t.user_edit("abc");
    t.user_key_down(13, 2);
    // No mouse handlers are set here, so a double click logs only click then dbl.
    t.user_double_click();
    t.user_lost_focus();
    EXPECT_EQ(log, (std::vector<std::string>{"got", "change:abc", "key13/2", "click", "dbl", "lost"}));

    // The placeholder test reads the colour back.
    t.set_fore_color(0x808080);
    EXPECT_EQ(t.fore_color(), 0x808080u);
    t.set_password_char('*');
    EXPECT_EQ(t.password_char(), '*');
}

TEST(TextBox, TypingReplacesTheSelectionAndANewTextPutsTheCaretFirst) {
    Surface s;
    TextBox t(&s, "Text4");
    std::vector<std::string> changes;
    t.Change = [&] { changes.push_back(t.text() + "@" + std::to_string(t.sel_start())); };
    // A new text fires Change with the caret at 0.
    t.set_text("127.0.0.1");
    t.set_sel_start(0);
    t.set_sel_length(99);  // no further than the text
    EXPECT_EQ(t.sel_length(), 9);
    // Typing replaces all 9 selected characters with the 8 typed, leaving the caret after them at
    // 8 and the selection empty.
    t.user_type("10.0.0.2");
    EXPECT_EQ(t.text(), "10.0.0.2");
    EXPECT_EQ(t.sel_start(), 8);
    EXPECT_EQ(t.sel_length(), 0);
    // With no selection ":7" is inserted at 8, giving 10 characters and the caret at 10.
    t.user_type(":7");  // at the caret
    EXPECT_EQ(t.text(), "10.0.0.2:7");
    // 50 is past the 10-character text, so the caret clamps to 10.
    t.set_sel_start(50);
    EXPECT_EQ(t.sel_start(), 10);
    t.set_sel_start(3);
    t.set_sel_length(2);
    // A new text resets both start and length to 0, though the old start of 3 would still fit.
    t.set_text("x");
    EXPECT_EQ(t.sel_start(), 0);
    EXPECT_EQ(t.sel_length(), 0);
    EXPECT_EQ(changes, (std::vector<std::string>{"127.0.0.1@0", "10.0.0.2@8", "10.0.0.2:7@10", "x@0"}));
    // Each selection setter is called through a member pointer with -1 and must throw RuntimeError
    // 380.
    for (auto set : {&TextBox::set_sel_start, &TextBox::set_sel_length}) {
        try {
            (t.*set)(-1);
            ADD_FAILURE() << "a negative selection was taken";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, 380);
        }
    }
}

}  // namespace
}  // namespace platform
