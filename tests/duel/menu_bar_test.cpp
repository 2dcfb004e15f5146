/*
 * Tests the duel window's menu bar and skins. Clicking a bar label opens its popup through the
 * fixture's host, which records each popup and answers it with the choice set by `expect_popup`
 * beforehand. Hover lighting is read back as one letter per label. Skin paths are reduced to a
 * folder name by `SkinName`, and `LoadSkin` and the settings window apply a skin's colours to the
 * shared `duel` and `tw` state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cards/settings_window.hpp"
#include "cards/tip.hpp"
#include "platform/tcp/tcp.hpp"
#include "tests/duel/flow_fixture.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using F = win::FormA;

// Adds `Lit` to the shared flow fixture so hover tests can compare the whole bar in one string.
struct MenuBar : test::FlowTest {
    // Which bar labels are lit, as one letter each: w white, g grey.
    std::string Lit() {
        std::string out;
        // The letters follow `BarLabels` order, File, Chat, Gameplay, More, so "gwgg" means only
        // Chat is lit.
        for (platform::Label* l : duel.Bar.BarLabels())
            out += l->fore_color() == win::MenuBar::kBarLit    ? 'w'
                   : l->fore_color() == win::MenuBar::kBarIdle ? 'g'
                                                               : '?';
        return out;
    }
};

TEST_F(MenuBar, EachLabelOpensItsMenuUnderItself) {
    duel.gameplay.set_enabled(true);  // a deck in play enables it
    struct Case {
        platform::Label& label;
        const char* menu;
    };
    const Case cases[] = {
        {duel.Bar.lblFile, "File"},
        {duel.Bar.lblChat, "ChatCommands"},
        {duel.Bar.lblGameplay, "gameplay"},
        {duel.Bar.lblMore, "More"},
    };
    for (const Case& c : cases) {
        // The host answers with no choice, so the menu opens and closes without running an item.
        fx.host.expect_popup(std::nullopt);
        // Wherever in the label the click is, the menu opens at its left edge.
        c.label.user_click(c.label.width() - 10, 150);
        ASSERT_FALSE(fx.host.popups().empty());
        const auto& opened = fx.host.popups().back();
        EXPECT_EQ(opened.menu, c.menu);
        ASSERT_TRUE(opened.at.has_value());
        EXPECT_EQ(opened.at->x, c.label.left()) << c.menu;
        // The menu drops below the title image, whose height is the bar's bottom.
        EXPECT_EQ(opened.at->y, duel.Image6.height()) << c.menu;
    }
    // The labels sit in a row right of the title, each after the one before.
    EXPECT_EQ(duel.Bar.lblFile.left(), duel.lblTitle.left() + duel.lblTitle.width() + 150);
    // Labels are spaced by 100, while the first one sits 150 past the title.
    EXPECT_EQ(duel.Bar.lblChat.left(), duel.Bar.lblFile.left() + duel.Bar.lblFile.width() + 100);
    EXPECT_EQ(duel.Bar.lblMore.left(), duel.Bar.lblGameplay.left() + duel.Bar.lblGameplay.width() + 100);

    // "Gameplay" does not open before a deck is in play.
    duel.gameplay.set_enabled(false);
    // A click on the disabled label must leave the recorded popup count unchanged.
    const auto opened = fx.host.popups().size();
    duel.Bar.lblGameplay.user_click();
    EXPECT_EQ(fx.host.popups().size(), opened);
}

TEST_F(MenuBar, TheLabelUnderThePointerIsLit) {
    EXPECT_EQ(Lit(), "gggg");
    duel.Bar.lblChat.user_mouse_move(0, 0, 10, 10);
    EXPECT_EQ(Lit(), "gwgg");
    duel.Bar.lblMore.user_mouse_move(0, 0, 10, 10);
    EXPECT_EQ(Lit(), "gggw");
    // Moving onto the play surface puts out every label.
    duel.playsurface.user_mouse_move(0, 0, 100, 100);
    EXPECT_EQ(Lit(), "gggg");
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type to iterate.
    for (auto move : {+[](F& d) { d.user_mouse_move(0, 0, 5, 5); },
                      +[](F& d) { d.CardInfo.selectedcard.user_mouse_move(0, 0, 5, 5); },
                      +[](F& d) { d.Image6.user_mouse_move(0, 0, 5000, 100); }}) {
        duel.Bar.lblFile.user_mouse_move(0, 0, 10, 10);
        EXPECT_EQ(Lit(), "wggg");
        move(duel);
        EXPECT_EQ(Lit(), "gggg");
    }
    // Its menu closed, by a choice or none, the label is put out though no move came.
    duel.Bar.lblFile.user_mouse_move(0, 0, 10, 10);
    fx.host.expect_popup(std::nullopt);
    duel.Bar.lblFile.user_click();
    EXPECT_EQ(Lit(), "gggg");
}

TEST_F(MenuBar, SettingsAreOfferedOnlyWithoutAConnection) {
    // Disabled first, so the check after the click shows the menu's own build turning it on.
    duel.Settings2.set_enabled(false);
    // The host picks Settings2, which must show the settings window.
    fx.host.expect_popup("Settings2");
    duel.Bar.lblFile.user_click();
    EXPECT_TRUE(tw.settings().visible());
    tw.settings().hide();

    // Connected: the item is there but cannot be chosen.
    platform::TcpSocket listener(fx.reactor);
    // Port 0 lets the system pick a free port, read back by `bound_port`.
    listener.set_local_port(0);
    // On a request the listener stops listening and takes the connection itself, so one socket
    // serves the test.
    listener.ConnectionRequest = [&](long id) {
        listener.close();
        listener.accept(id);
    };
    listener.listen();
    duel.Connection.Winsock1.connect("127.0.0.1", listener.bound_port());
    ASSERT_TRUE(fx.reactor.wait_until(
        [&] { return duel.Connection.Winsock1.state() == platform::TcpSocket::StateConnected; }, 30000));
    fx.host.expect_popup(std::nullopt);
    duel.Bar.lblFile.user_click();
    // With a connection, building the menu leaves the item disabled.
    EXPECT_FALSE(duel.Settings2.enabled());
    duel.Connection.Winsock1.close();
}

TEST_F(MenuBar, TheYouLabelTakesTheSegmentFont) {
    duel.Life.Label6.user_click();
    // The You label switches to the "LCD" segment font once clicked.
    EXPECT_EQ(duel.Life.Label6.font_name(), "LCD");
}

struct Skins : test::FlowTest {
    // The generic form uses forward slashes, so the cases below can join paths by concatenation.
    std::string folder = fx.dir.path().generic_string();
    // Writes one skin, Dark, under the temp folder; the Blue cases need no file because `SkinName`
    // only reduces the path.
    Skins() { fx.dir.write("skins/Dark/settings.ini", "[settings]\r\nplayfield=dark.jpg\r\nskin=dark\r\n"); }
};

TEST_F(Skins, APathIsReducedToAFolderNameUnderTheSkinsFolder) {
    struct Case {
        std::string path;
        std::optional<std::string> name;
    };
    // Case and slash style are ignored and the name comes out lower-cased. A bare name is
    // accepted. Nested folders, `..` steps, paths outside the skins folder, and empty input give
    // no name.
    const Case cases[] = {
        {folder + "/skins/Blue/settings.ini", "blue"},
        {folder + "\\SKINS\\Dark\\Settings.INI", "dark"},
        {folder + "/skins/dark/", "dark"},
        {"Blue", "blue"},
        {folder + "/skins/a/b/settings.ini", std::nullopt},
        {folder + "/skins/../settings.ini", std::nullopt},
        {folder + "/skins/dark/../../x/settings.ini", std::nullopt},
        {"/elsewhere/dark/settings.ini", std::nullopt},
        {"../settings.ini", std::nullopt},
        {"..", std::nullopt},
        {"settings.ini", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(win::SkinName(tw, c.path), c.name) << c.path;
}

TEST_F(Skins, ASkinWhitensTheBoxesAndKeepsTheirTextDark) {
    // Our Main 1 and the opponent's Main 2 are set first, so the skin can be seen not to disturb
    // either.
    duel.Turn.JumpPhase(3);
    duel.Turn.ShowOpponentPhase(5);
    const std::string phases = test::PhaseColours(duel);
    std::string path = folder + "\\SKINS\\Dark\\Settings.INI";
    // `LoadSkin` rewrites its argument in place to the skin's name.
    duel.LoadSkin(path);
    EXPECT_EQ(path, "dark");
    EXPECT_TRUE(Notices().empty());
    // 16777215 is the white the boxes take; the chat keeps black text on it.
    EXPECT_EQ(tw.duel.ChatBackColor, 16777215u);
    EXPECT_EQ(tw.duel.ChatForeColor, 0u);
    for (platform::Control* box :
         std::vector<platform::Control*>{&duel.Chat.chat, &duel.Chat.chattext, &duel.CardInfo.selectedcard,
                                         &duel.Hand.hand, &duel.CardInfo.Combo1, &tw.Tip()})
        EXPECT_EQ(box->back_color(), 16777215u) << box->name();
    // Text on the white boxes stays dark; text on the window's ground is white.
    for (platform::Control* ink :
         std::vector<platform::Control*>{&duel.Hand.hand, &duel.CardInfo.Combo1, &tw.Tip().Label1})
        EXPECT_EQ(ink->fore_color(), 0u) << ink->name();
    EXPECT_EQ(tw.Tip().Shape1.border_color(), 0u);
    for (platform::Control* label : std::vector<platform::Control*>{
             &duel.Life.Label6, &duel.Life.Label7, &duel.CardInfo.Label8, &duel.Life.Text1, &duel.Life.Text2})
        EXPECT_EQ(label->fore_color(), 16777215u) << label->name();
    // The window's own ground is not whitened, which is why its labels turn white.
    EXPECT_NE(duel.back_color(), 16777215u);
    // Both players' phases still show.
    EXPECT_EQ(test::PhaseColours(duel), phases);
    // Own Main 1 shows blue at position 3 and the opponent's Main 2 white at position 5.
    EXPECT_EQ(phases, "ggbgwgg");
}

TEST_F(Skins, AMissingOrStraySkinChangesNothing) {
    auto colours = [&] {
        std::vector<platform::Color> out;
        for (platform::Control* c :
             std::vector<platform::Control*>{&duel.Hand.hand, &duel.CardInfo.Combo1, &duel.Chat.chat,
                                             &duel.CardInfo.selectedcard, &duel.Life.Label6, &duel.Life.Text1})
            out.insert(out.end(), {c->fore_color(), c->back_color()});
        return out;
    };
    const auto before = colours();
    // An absent skin, a path whose `..` steps leave the skins folder, and a path outside it all
    // fail the same way.
    for (std::string path : {folder + "/skins/Gone/settings.ini", folder + "/skins/../skins/x/../../settings.ini",
                             std::string("/elsewhere/dark/settings.ini")}) {
        // Notices are cleared so each path must raise exactly one.
        Forget();
        const std::string given = path;
        duel.LoadSkin(path);
        // On failure the path argument is not rewritten.
        EXPECT_EQ(path, given);
        EXPECT_EQ(Notices(), std::vector<std::string>{"I cannot find this skins`s settings file"}) << given;
    }
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(tw.duel.ChatBackColor, 16777215u);
    // The tip window is never loaded by a failed skin.
    EXPECT_FALSE(tw.Tip.loaded());
}

TEST_F(Skins, TheSettingsWindowAppliesTheChosenSkin) {
    // Off-white starting colours make the change to white visible.
    duel.Hand.hand.set_back_color(255);
    duel.Life.Label7.set_fore_color(255);
    auto& settings = tw.settings();
    settings.show();
    const std::string file = (fx.dir.path() / "skins" / "Dark" / "settings.ini").string();
    // The host answers the file dialog with the Dark skin's settings file.
    fx.host.expect_file(file);
    settings.Command3.user_click();
    // The text box keeps the full chosen path, not the reduced skin name.
    EXPECT_EQ(settings.Text4.text(), file);
    EXPECT_EQ(duel.Hand.hand.back_color(), 16777215u);
    EXPECT_EQ(duel.Life.Label7.fore_color(), 16777215u);
    EXPECT_EQ(duel.Turn.draw.fore_color(), win::TurnPhases::kPhaseCurrent);  // the current phase stays shown
    EXPECT_TRUE(Notices().empty());
}

}  // namespace
}  // namespace tw
