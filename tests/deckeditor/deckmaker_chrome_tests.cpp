// The deck editor's chrome: the title drag, the image buttons, and closing the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cards/settings_window.hpp"
#include "cards/token_editor.hpp"
#include "cards/updater.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "platform/picture/picture.hpp"
#include "tests/deckeditor/editor_fixture.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Starts the editor for a returning player and adds a way to install a companion program.
struct Chrome : test::EditorTest {
    Chrome() {
        returning_player();
        start();
    }
    win::DeckMaker& dm() { return editor(); }
    // An executable companion program in the Utilities folder, named as it is on disk.
    void install_utility(const std::string& file_name) {
        const auto file = dir.write("Utilities/" + file_name, "#!/bin/sh\n");
        // The owner-execute bit makes the script count as executable. A plain file with the same
        // name is not started, as the missing-utility test shows.
        fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
    }
};

// The window moves by the move point minus the grab point, and only the grab point is rounded,
// half to even. In case two, grab (100, 50) and move (100.5, 50.5) give +0.5 on both axes. In case
// three, grab x 102 and move x 101.5 give -0.5, so left is 999.5.
TEST_F(Chrome, DraggingTheTitleMovesTheWindowByTheRoundedGrabPoint) {
    const struct {
        double press_x, press_y, move_x, move_y;
        double left, top;  // the window's place after the move, from (1000, 2000)
    } cases[] = {
        {100, 50, 400, 250, 1300, 2200},
        {100.5, 50.5, 100.5, 50.5, 1000.5, 2000.5},  // halves round to even: grab (100, 50)
        {101.5, 0, 101.5, -300, 999.5, 1700},        // grab 102
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press_x);
        dm().move(1000, 2000);
        dm().Image6.user_mouse_down(2, 0, c.press_x, c.press_y);  // any button
        dm().Image6.user_mouse_move(2, 0, c.move_x, c.move_y);
        EXPECT_DOUBLE_EQ(dm().left(), c.left);
        EXPECT_DOUBLE_EQ(dm().top(), c.top);
        // The release ends the drag, so the next case starts from a fresh press.
        dm().Image6.user_mouse_up(2, 0, c.move_x, c.move_y);
    }
}

// A move before any press, or after the release, leaves the window at (1000, 2000).
TEST_F(Chrome, TheWindowMovesOnlyBetweenPressAndRelease) {
    dm().move(1000, 2000);
    dm().Image6.user_mouse_move(0, 0, 500, 500);
    EXPECT_EQ(dm().left(), 1000);
    dm().Image6.user_mouse_down(1, 0, 0, 0);
    dm().Image6.user_mouse_up(1, 0, 0, 0);
    dm().Image6.user_mouse_move(0, 0, 500, 500);
    EXPECT_EQ(dm().left(), 1000);
    EXPECT_EQ(dm().top(), 2000);
}

TEST_F(Chrome, APressOnTheTitleTextDragsTheWindowAsTheTitlePictureDoes) {
    dm().move(1000, 2000);
    // The move from (200, 30) to (500, 130) is +300, +100 from the start.
    dm().Label4.user_mouse_down(1, 0, 200, 30);
    dm().Label4.user_mouse_move(1, 0, 500, 130);
    EXPECT_DOUBLE_EQ(dm().left(), 1300);
    EXPECT_DOUBLE_EQ(dm().top(), 2100);
    dm().Label4.user_mouse_up(1, 0, 500, 130);
    dm().Label4.user_mouse_move(0, 0, 900, 130);
    EXPECT_DOUBLE_EQ(dm().left(), 1300);
}

TEST_F(Chrome, TheMinimiseButtonMinimisesTheEditor) {
    dm().Image3.user_click();
    EXPECT_EQ(dm().window_state(), platform::WindowState::Minimized);
    // Minimising the editor also leaves FormA hidden.
    EXPECT_FALSE(tw().FormA.peek()->visible());
}

TEST_F(Chrome, TheChatButtonStartsTheUtilityMinimisedWithoutWaiting) {
    install_utility("chatwell");  // the name is matched without regard to case
    dm().Image2.user_click();
    ASSERT_EQ(host.processes().size(), 1u);
    EXPECT_EQ(fs::path(host.processes()[0].program), dir.path() / "Utilities" / "chatwell");
    EXPECT_TRUE(host.processes()[0].args.empty());
    // Started with no arguments, minimised with focus, and no message box.
    EXPECT_EQ(host.processes()[0].style, platform::WindowStyle::MinimizedFocus);
    EXPECT_TRUE(host.messages().empty());
}

// Three failures: no Utilities folder, a file without execute permission, and a start the host
// refuses. Each shows one message with the same text and title.
TEST_F(Chrome, AChatUtilityThatIsMissingOrWillNotStartIsReported) {
    // The same words as the duel window's launchers.
    const std::string text = "Chatwell cannot be started: the program was not found.";
    dm().Image2.user_click();  // no Utilities folder at all
    EXPECT_TRUE(host.processes().empty());

    dir.write("Utilities/Chatwell", "not executable");
    dm().Image2.user_click();
    EXPECT_TRUE(host.processes().empty());

    install_utility("Chatwell");
    host.set_start_process_result(false);
    dm().Image2.user_click();
    // The host records the attempt even though set_start_process_result(false) makes it fail.
    EXPECT_EQ(host.processes().size(), 1u);

    ASSERT_EQ(host.messages().size(), 3u);
    for (const auto& m : host.messages()) {
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.title, "Tablewright Version 9.1");
    }
}

// A second click gives back the same loaded window, still visible, rather than a new one.
TEST_F(Chrome, TheSettingsButtonShowsOneSettingsWindowOwnedByTheEditor) {
    dm().imgSettings.user_click();
    ASSERT_TRUE(tw().settings.loaded());
    auto* settings = tw().settings.peek();
    EXPECT_TRUE(settings->visible());
    EXPECT_EQ(settings->owner(), &dm());

    dm().imgSettings.user_click();
    EXPECT_EQ(tw().settings.peek(), settings);
    EXPECT_TRUE(settings->visible());
}

TEST_F(Chrome, TheTokenAndUpdaterButtonsOpenTheirWindowsOwnedByTheEditor) {
    // The tokens window's list shows "Spark", the name read from this file.
    dir.write("token.ptcg", "[Spark]\r\nNAME=Spark\r\n");
    dm().Command14.user_click();
    ASSERT_TRUE(tw().frmTokens.loaded());
    auto* tokens = tw().frmTokens.peek();
    EXPECT_TRUE(tokens->visible());
    EXPECT_EQ(tokens->owner(), &dm());
    EXPECT_EQ(tokens->List1.items(), std::vector<std::string>{"Spark"});  // initialised

    dm().Image7.user_click();
    ASSERT_TRUE(tw().frmUpdater.loaded());
    EXPECT_TRUE(tw().frmUpdater.peek()->visible());
    EXPECT_EQ(tw().frmUpdater.peek()->owner(), &dm());

    // A second press brings the same window forward.
    dm().Command14.user_click();
    EXPECT_EQ(tw().frmTokens.peek(), tokens);
    EXPECT_TRUE(host.messages().empty());
}

// Command16 throws ProgramEnd right away, with no question, no message and no network command
// sent. FormA and DeckMaker both stay loaded.
TEST_F(Chrome, TheCloseButtonEndsTheProgramAtOnce) {
    tw().net.SentCommands.clear();
    EXPECT_THROW(dm().Command16.user_click(), platform::ProgramEnd);
    EXPECT_TRUE(app.ended());
    EXPECT_TRUE(host.questions().empty());
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(tw().net.SentCommands.empty());
    // No other window's unload ran.
    EXPECT_TRUE(tw().FormA.loaded());
    EXPECT_TRUE(tw().DeckMaker.loaded());
}

// A one-pixel picture, used only so the preview has something other than null.
std::shared_ptr<const platform::Picture> SomePicture() {
    auto p = std::make_shared<platform::Picture>();
    p->width = p->height = 1;
    p->pixels = {0xFF000000};
    return p;
}

TEST_F(Chrome, ClosingTheEditorClearsThePreviewAndEndsTheProgram) {
    dm().Image1.set_picture(SomePicture());
    dm().Image1.paint_picture(SomePicture(), 0, 0, 10, 10);
    // Taken before the unload, so the checks after it reach the form's controls through this
    // reference.
    auto& window = dm();
    EXPECT_THROW(tw().DeckMaker.unload(), platform::ProgramEnd);
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(window.Image1.picture(), nullptr);
    EXPECT_TRUE(window.Image1.display_list().empty());
    EXPECT_TRUE(host.questions().empty());
    EXPECT_TRUE(tw().FormA.loaded());
}

// With ClosingWithDuelWindow set, unload returns true and the form is unloaded, but the program
// does not end. The preview picture is still cleared.
TEST_F(Chrome, ClosedByTheDuelWindowsShutdownTheEditorOnlyClearsThePreview) {
    dm().Image1.set_picture(SomePicture());
    auto& window = dm();
    window.ClosingWithDuelWindow = true;
    EXPECT_TRUE(tw().DeckMaker.unload());
    EXPECT_FALSE(app.ended());
    EXPECT_FALSE(tw().DeckMaker.loaded());
    EXPECT_EQ(window.Image1.picture(), nullptr);  // destroyed only once the loop runs
}

// The program folder with the shipped button pictures: every picture button shows one, drawn
// at its own size, so it must be made to the size of its place (neither cut off nor leaving a
// blank margin). The title strip is drawn wider than this window, for the wider duel window.
struct ShippedPictures : test::EditorTest {
    ShippedPictures() {
        const fs::path root = fs::path(TW_SOURCE_DIR);
        // Copies the shipped Buttons folder into the test folder before start, so the editor loads
        // the real pictures.
        fs::copy(root / "data" / "Buttons", dir.path() / "Buttons", fs::copy_options::recursive);
        returning_player();
        start();
    }
};

// Each picture's pixel height times 15 must equal its control's height in twips, the same 15 as
// 195 twips for a 13-pixel list row. The width must match too, except for Image6, the title strip,
// which may be wider. Every button other than Image6 must also have a tool tip.
TEST_F(ShippedPictures, EveryPictureButtonShowsAPictureOfItsOwnSize) {
    win::DeckMaker& d = editor();
    for (platform::Image* image : {&d.Command14, &d.Image2, &d.Image7, &d.imgSettings, &d.Image3, &d.Command16,
                                   &d.Image4, &d.imgAdvancedSearch, &d.Command3, &d.Command6, &d.Command4, &d.Command8,
                                   &d.Command12, &d.Command7, &d.Command1, &d.Command2, &d.Command5, &d.Image6}) {
        SCOPED_TRACE(image->name());
        ASSERT_NE(image->picture(), nullptr);
        EXPECT_EQ(image->picture()->height * 15, image->height());
        if (image == &d.Image6) {
            EXPECT_GE(image->picture()->width * 15, image->width());
        } else {
            EXPECT_EQ(image->picture()->width * 15, image->width());
            EXPECT_FALSE(image->tool_tip_text().empty());
        }
    }
}

}  // namespace
}  // namespace tw
