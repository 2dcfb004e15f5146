/*
 * Tests RichTextBox selection and character formatting as a chat window drives it. Text is
 * appended by moving the caret to the end, setting the selection's colour and underline, and then
 * setting the selection text. Formatting is read back as runs of start, length and Fmt, where Fmt
 * holds colour, underline and bold in that order. Change is counted to show which calls alter the
 * text and which only alter formatting.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/controls/controls.hpp"
#include "platform/rt/rt_error.hpp"
#include "surface.hpp"

namespace platform {
namespace {

using test::Surface;
using Fmt = RichTextBox::Fmt;
using TextRun = RichTextBox::Run;

constexpr Color kBlack = 0x000000;
constexpr Color kCardLink = 20480;
constexpr Color kLink = 16711680;

struct Chat : ::testing::Test {
    Surface s;
    RichTextBox chat{&s, "chat"};
    int changes = 0;
    void SetUp() override {
        chat.Change = [this] { ++changes; };
    }

    // Appends at the end as the chat does: caret to the end, colour, text.
    void append(const std::string& t, Color c, bool underline = false) {
        // With the caret at text().size() and nothing selected, the colour and underline set next
        // become the insertion format, and the inserted text takes them.
        chat.set_sel_start(static_cast<int>(chat.text().size()));
        chat.set_sel_color(c);
        chat.set_sel_underline(underline);
        chat.set_sel_text(t);
    }
    // Selects len characters from pos and reads their colour. sel_color gives nullopt when the
    // selection mixes colours.
    std::optional<Color> color_of(int pos, int len = 1) {
        chat.set_sel_start(pos);
        chat.set_sel_length(len);
        return chat.sel_color();
    }
};

// Each append makes its own run: 11 black, 11 underlined in the card colour, then 2 black for the
// CRLF. That totals 24, which is where the caret ends. Each set_sel_text raised one Change.
TEST_F(Chat, InsertedTextTakesTheInsertionFormat) {
    append("<Ann> play ", kBlack);
    append("Night Heron", kCardLink, true);
    append("\r\n", kBlack);
    EXPECT_EQ(chat.text(), "<Ann> play Night Heron\r\n");
    EXPECT_EQ(chat.runs(), (std::vector<TextRun>{
                               {0, 11, Fmt{kBlack, false, false}},
                               {11, 11, Fmt{kCardLink, true, false}},
                               {22, 2, Fmt{kBlack, false, false}},
                           }));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(chat.sel_start(), 24);
}

// Four characters from position 2 span black "ee" and linked "si", so the colour reads as nullopt.
// From position 4, length 5 clamps to 4 because the text holds 8 characters.
TEST_F(Chat, SelColorOfOneCharacterAndOfMixedSelections) {
    append("see ", kBlack);
    append("site", kLink, true);
    EXPECT_EQ(color_of(4), kLink);
    EXPECT_EQ(color_of(3), kBlack);
    EXPECT_EQ(color_of(2, 4), std::nullopt);
    EXPECT_EQ(color_of(4, 4), kLink);
    chat.set_sel_start(4);
    chat.set_sel_length(4);
    EXPECT_EQ(chat.sel_underline(), true);
    chat.set_sel_length(5);  // clamped to the text's end
    EXPECT_EQ(chat.sel_length(), 4);
    EXPECT_EQ(chat.sel_text(), "site");
}

// With an empty selection, the format comes from the character before the caret. Setting a colour
// then changes only that pending format and adds no run, and moving the caret discards it.
TEST_F(Chat, EmptySelectionReportsTheInsertionFormat) {
    append("abc", kLink);
    chat.set_sel_start(3);
    EXPECT_EQ(chat.sel_color(), kLink);  // from the character before the caret
    chat.set_sel_color(kCardLink);
    EXPECT_EQ(chat.sel_color(), kCardLink);
    EXPECT_EQ(chat.runs().size(), 1u);  // no character changed
    chat.set_sel_start(0);              // a caret move takes the text's format again
    EXPECT_EQ(chat.sel_color(), kLink);
}

// Bold and colour on characters 2–3 split the single run into three without raising Change.
// Replacing those 2 characters with 3 gives the new text a run of length 3 in the selection's
// format.
TEST_F(Chat, FormattingASelectionChangesOnlyItAndRaisesNoChange) {
    append("abcdef", kBlack);
    changes = 0;
    chat.set_sel_start(2);
    chat.set_sel_length(2);
    chat.set_sel_bold(true);
    chat.set_sel_color(kLink);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(chat.runs(), (std::vector<TextRun>{
                               {0, 2, Fmt{kBlack, false, false}},
                               {2, 2, Fmt{kLink, false, true}},
                               {4, 2, Fmt{kBlack, false, false}},
                           }));
    // Replacing the selection: the new text takes the selection's format.
    chat.set_sel_text("XYZ");
    EXPECT_EQ(chat.text(), "abXYZef");
    EXPECT_EQ(chat.runs()[1], (TextRun{2, 3, Fmt{kLink, false, true}}));
    EXPECT_EQ(changes, 1);
}

// set_text replaces every run with one run in the fore colour 0x00FF00 and moves the caret to 0.
// "red blue" minus its first two characters is "d blue". Setting the same text again resets
// formats but raises no Change, since the text is unchanged.
TEST_F(Chat, TextSetDropsEveryFormat) {
    chat.set_fore_color(0x00FF00);
    append("red ", 0x0000FF, true);
    append("blue", 0xFF0000);
    changes = 0;
    chat.set_text(chat.text().substr(2));  // the trim keeps the tail as plain text
    EXPECT_EQ(chat.text(), "d blue");
    EXPECT_EQ(chat.runs(), (std::vector<TextRun>{{0, 6, Fmt{0x00FF00, false, false}}}));
    EXPECT_EQ(chat.sel_start(), 0);
    EXPECT_EQ(changes, 1);
    chat.set_text("d blue");  // the same text: formats reset, no Change
    EXPECT_EQ(changes, 1);
}

// The CRLF takes two positions, so "b" sits at position 3.
TEST_F(Chat, CrLfCountsAsTwoCharacters) {
    append("a\r\nb", kBlack);
    EXPECT_EQ(chat.text().size(), 4u);
    chat.set_sel_start(3);
    chat.set_sel_length(1);
    EXPECT_EQ(chat.sel_text(), "b");
}

// A start beyond the end clamps to 3, while a negative start or length throws 380. Setting empty
// text over an empty selection leaves the text as it was.
TEST_F(Chat, SelectionBounds) {
    append("abc", kBlack);
    chat.set_sel_start(10);
    EXPECT_EQ(chat.sel_start(), 3);
    for (auto set : {&RichTextBox::set_sel_start, &RichTextBox::set_sel_length}) {
        try {
            (chat.*set)(-1);
            ADD_FAILURE();
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, 380);
        }
    }
    chat.set_sel_start(1);
    chat.set_sel_text("");  // nothing selected, nothing inserted
    EXPECT_EQ(chat.text(), "abc");
}

// user_type raises Change once for the whole string. A user double click raises Click at the
// clicked position before DblClick.
TEST_F(Chat, UserTypingAndClicks) {
    std::vector<std::string> log;
    chat.Click = [&] { log.push_back("click@" + std::to_string(chat.sel_start())); };
    chat.DblClick = [&] { log.push_back("dbl"); };
    chat.user_type("hello");
    EXPECT_EQ(chat.text(), "hello");
    EXPECT_EQ(changes, 1);
    chat.user_click(2);
    chat.user_double_click(4);
    EXPECT_EQ(log, (std::vector<std::string>{"click@2", "click@4", "dbl"}));
}

}  // namespace
}  // namespace platform
