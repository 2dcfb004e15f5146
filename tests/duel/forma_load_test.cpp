/*
 * Tests what the duel window sets up the first time `FormA()` loads it. Covered are start values,
 * controls, menus, chat lines, macros, wallpaper, the user name, the log file name, the token
 * menu, and the early exit when another copy is running. Most tests use the shared fixture, which
 * stores a valid user name before the load. Tests that need other settings in place first, or one
 * load per case, build a fresh `TableFixture` for each case. That is because a table's window is
 * loaded only once.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/settings.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "platform/rt/rt_error.hpp"
#include "program/tablewright.hpp"
#include "tests/support/table_fixture.hpp"
#include "tests/support/tiny_bmp.hpp"

namespace tw {
namespace {

// The text of the message box shown when the stored user name is replaced. Both the reserved-name
// cases and the second-copy test expect it.
constexpr const char* kUserNameNotice = "Make sure you goto Menu|Settings to set your username";

using test::TinyBmp;

// Gives each test a fresh table whose user name is already stored, so a plain load raises no
// user-name notice.
struct DuelWindowLoad : ::testing::Test {
    test::TableFixture fx;
    // `fx` is declared before `tw`, so the fixture exists when this reference binds to its table;
    // swapping the two members would bind to an unconstructed fixture.
    Tablewright& tw = fx.tw();

    // Runs before each test body, so settings the body writes afterwards, such as `slot2`, still
    // land before `Load()`.
    void SetUp() override { WriteSetting(tw, "username", "Rook"); }
    // The first `FormA()` call on a table runs the window's load; later calls hand back that same
    // window.
    win::FormA& Load() { return tw.FormA(); }
    // Collects captions in menu order, so a whole menu array can be compared with one expected
    // list.
    std::vector<std::string> Captions(const platform::ControlArray<platform::Menu>& menu) {
        std::vector<std::string> out;
        for (const auto& m : menu) out.push_back(m.caption());
        return out;
    }
};

// Every value seeded here differs from its start value, so each check proves the load overwrites
// it. For example, `MyLP` goes from 1 to 8000, and grid cell (1,1) goes from 7 to 0.
TEST_F(DuelWindowLoad, GivesTheDuelItsStartValues) {
    tw.duel.MyLP = 1;
    tw.duel.OppLP = 2;
    tw.net.conn.PlayerNumber = 2;
    tw.duel.ChatForeColor = 0xFFFFFF;
    tw.piles.HandCards.redim(3);
    tw.field.FieldGrid(1, 1) = 7;
    auto& f = Load();

    EXPECT_EQ(tw.duel.MyLP, 8000);
    EXPECT_EQ(tw.duel.OppLP, 8000);
    EXPECT_EQ(f.Life.Text1.caption(), "8000");
    EXPECT_EQ(f.Life.Text2.caption(), "8000");
    EXPECT_EQ(tw.duel.VersionText, "Version 9.1");
    EXPECT_EQ(f.lblTitle.caption(), "Tablewright Version 9.1");
    EXPECT_EQ(f.Chat.chatsend.caption(), "SEND");
    EXPECT_EQ(tw.net.handshake.ProtocolVersion, 20);
    EXPECT_EQ(tw.net.conn.FrameStart, "^~");
    EXPECT_EQ(tw.net.conn.FrameEnd, "~^");
    EXPECT_EQ(tw.duel.Phase, 1);
    EXPECT_EQ(tw.net.conn.PlayerNumber, 0);
    EXPECT_EQ(tw.net.conn.PlayerNames, std::vector<std::string>(5));
    EXPECT_TRUE(tw.duel.ChatInMainWindow);
    // 16777215 is 0xFFFFFF in decimal: the fore colour the test seeded is reset to 0, and the back
    // colour takes 0xFFFFFF.
    EXPECT_EQ(tw.duel.ChatForeColor, 0u);
    EXPECT_EQ(tw.duel.ChatBackColor, 16777215u);
    EXPECT_EQ(tw.log.ChatCardLinks, std::vector<std::string>(1));
    EXPECT_TRUE(tw.editor.SearchResults.positions().empty());
    EXPECT_EQ(tw.cards.SpareCardList, std::vector<Card>(1));
    // The hand was redimmed to 3 above; an upper bound of 0 shows the load sized it again.
    EXPECT_EQ(tw.piles.HandCards.ubound(), 0);
    EXPECT_EQ(tw.piles.TrashCards.ubound(), 0);
    EXPECT_EQ(tw.piles.ExtraDeckCards.ubound(), 0);
    // The deck gets 60 as its upper bound, while the other piles start at 0.
    EXPECT_EQ(tw.piles.DeckCards.ubound(), 60);
    EXPECT_EQ(tw.field.FieldGrid.ubound(1), 3);
    EXPECT_EQ(tw.field.FieldGrid.ubound(2), 6);
    EXPECT_EQ(tw.field.FieldGrid(1, 1), 0);
    EXPECT_FALSE(tw.log.LoggingOn);

    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.border_style(), platform::BorderStyle::None);
    EXPECT_TRUE(f.Connection.Timer2.running());
    EXPECT_EQ(f.Connection.Timer2.interval(), 60000);
    EXPECT_FALSE(f.Connection.browser.visible());
    EXPECT_FALSE(f.Field.Label5[0].visible());
    EXPECT_FALSE(f.Field.cardstencil[0].visible());
    EXPECT_EQ(f.Chat.chattext.text(), "");
    EXPECT_EQ(f.Chat.chattext.insertion_format().color, 0u);
    EXPECT_EQ(f.Chat.chat.back_color(), 16777215u);
    // No message boxes appear because `SetUp` stored an acceptable user name.
    EXPECT_TRUE(fx.host.messages().empty());
}

// Five connection modes are filled in, in this order, with the first selected while the box stays
// hidden.
TEST_F(DuelWindowLoad, FillsTheDuelModesHiddenWithTheFirstSelected) {
    auto& f = Load();
    EXPECT_EQ(f.Connection.Combo2.items(), (std::vector<std::string>{
                                               "Normal Duel: Im connecting to my Opponent.",
                                               "Server Duel: Im going to be the HOST",
                                               "Server Duel: Im going to be the CLIENT",
                                               "Relay Duel: Im going to be the HOST",
                                               "Relay Duel: Im going to be the CLIENT",
                                           }));
    EXPECT_EQ(f.Connection.Combo2.list_index(), 0);
    EXPECT_FALSE(f.Connection.Combo2.visible());
}

// The grid is row 0 for headers and column 0 for pile names, giving 1 + 5 rows by 1 + 2 columns.
// Only header cells are bold.
TEST_F(DuelWindowLoad, LabelsThePileCounts) {
    auto& s = Load().Counts.Stats;
    ASSERT_EQ(s.rows(), 6);
    ASSERT_EQ(s.cols(), 3);
    EXPECT_EQ(s.text_matrix(0, 1), "You");
    EXPECT_EQ(s.text_matrix(0, 2), "Opp");
    const char* piles[] = {"Hand", "Deck", "Graveyard", "RFG", "Extra"};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(s.text_matrix(r, 0), piles[r - 1]);
        EXPECT_TRUE(s.cell(r, 0).bold) << r;
    }
    EXPECT_TRUE(s.cell(0, 1).bold);
    EXPECT_TRUE(s.cell(0, 2).bold);
    EXPECT_FALSE(s.cell(1, 1).bold);
    EXPECT_EQ(s.col_width(0), 950);
    EXPECT_EQ(s.col_width(1), 450);
    EXPECT_EQ(s.col_width(2), 450);
    EXPECT_EQ(s.col_alignment(1), platform::Align::CenterCenter);
    EXPECT_EQ(s.col_alignment(2), platform::Align::CenterCenter);
}

TEST_F(DuelWindowLoad, SetsTheMenusAsNoDuelIsOn) {
    auto& f = Load();
    // Holds a reference, so each entry checks the live window's menu rather than a copy.
    struct State {
        const char* what;
        platform::Menu& menu;
        bool visible, enabled;
    };
    const State states[] = {
        {"File", f.File, false, true},
        {"StickyNoteMenu", f.Notes.StickyNoteMenu, false, true},
        {"HP", f.HP, false, false},
        {"cardinhand", f.Hand.cardinhand, false, true},
        {"CardInPlay", f.Field.CardInPlay, false, true},
        {"PlayField", f.PlayField, false, true},
        {"gameplay", f.gameplay, false, false},
        {"SubmitLoss", f.SubmitLoss, false, true},
        {"SearchFusionDeck", f.SearchFusionDeck, true, false},
        {"SearchOppGraveyard", f.SearchOppGraveyard, true, false},
        {"SearchOppRFG", f.SearchOppRFG, true, false},
        {"Player1GY", f.Player1GY, true, false},
        {"Player2GY", f.Player2GY, true, false},
        {"Player1RFG", f.Player1RFG, true, false},
        {"Player2RFG", f.Player2RFG, true, false},
        {"drawcard", f.drawcard, true, true},
    };
    for (const auto& s : states) {
        // Labels any failure with the menu's name, since the loop checks sixteen menus with the
        // same two lines.
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.menu.visible(), s.visible);
        EXPECT_EQ(s.menu.enabled(), s.enabled);
    }
    EXPECT_EQ(f.Player1GY.caption(), "Search...");
    EXPECT_EQ(f.Player1RFG.caption(), "Search...");
    EXPECT_EQ(f.Player2GY.caption(), "Search Player 2 GY (Blue)");
    EXPECT_EQ(f.Player2RFG.caption(), "Search Player 2 RFG (Blue)");
}

TEST_F(DuelWindowLoad, PlacesTheLabelMenuBarAfterTheTitle) {
    auto& f = Load();
    // The right edge is left plus width. If the title ended at 3000, for example, `lblFile` would
    // start at 3150, and each later label 100 past the one before.
    auto right = [](const platform::Control& c) { return c.left() + c.width(); };
    EXPECT_EQ(f.Bar.lblFile.left(), right(f.lblTitle) + 150);
    EXPECT_EQ(f.Bar.lblChat.left(), right(f.Bar.lblFile) + 100);
    EXPECT_EQ(f.Bar.lblGameplay.left(), right(f.Bar.lblChat) + 100);
    EXPECT_EQ(f.Bar.lblMore.left(), right(f.Bar.lblGameplay) + 100);
}

// The welcome text goes only into the local chat box. No recorded outgoing command may start with
// `ch~`.
TEST_F(DuelWindowLoad, WritesTwoWelcomeLinesThatAreNotSent) {
    tw.net.conn.PlayerNumber = 2;  // whatever the seat, the lines stay local
    auto& f = Load();
    const std::string base = SiteBase(tw);
    // Built from `SiteBase` and `SiteUrl`, so the expectation follows whatever site the table is
    // configured with. Each line ends in `\r\n`.
    EXPECT_EQ(f.Chat.chat.text(), "<Game> Tablewright Version 9.1. Visit " + base +
                                      "/index.html for updates and news.\r\n"
                                      "<Game> Cant Host a Duel? Try this page: " +
                                      SiteUrl(tw, site::kForumHelp) + "\r\n");
    for (const auto& c : tw.net.SentCommands) EXPECT_NE(c.command.substr(0, 3), "ch~") << c.command;
}

// Checks every macro three ways: the 1-based `prefs.Macros` entry, its menu caption, and the
// stored setting. The stored `slot2` survives, while empty slots get their defaults and have them
// written back.
TEST_F(DuelWindowLoad, MacrosKeepStoredTextsAndStoreTheirDefaults) {
    WriteSetting(tw, "slot2", "Good game!");
    auto& f = Load();
    const std::vector<std::string> expected = {"Heads or Tails?", "Good game!",  "Tails!",     "Ladder or Non-Ladder?",
                                               "Ladder!",         "Non-Ladder!", "Change Me!", "Change Me!",
                                               "Change Me!"};
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tw.prefs.Macros[k], expected[k - 1]);
        EXPECT_EQ(f.macro_item(k)->caption(), expected[k - 1]);
        EXPECT_EQ(ReadSetting(tw, setting_key::slot(k)), expected[k - 1]);
    }
}

// Only the exact text "1" turns timestamps on; "true" and "11" do not, so the value is compared as
// a string rather than parsed. Each case needs a fresh table so the setting is stored before that
// table's only load.
TEST_F(DuelWindowLoad, ReadsTimestampsOnlyFromOne) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool on;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"true", false}, Case{"0", false}, Case{"11", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        test::TableFixture one;
        WriteSetting(one.tw(), "username", "Rook");
        if (c.stored) WriteSetting(one.tw(), "timestamp", c.stored);
        one.tw().FormA();
        EXPECT_EQ(one.tw().prefs.ShowTimestamps, c.on);
    }
}

// Covers an absolute path, a relative path in a different letter case, a missing file, and a file
// that is not a picture. A wallpaper that cannot be shown must not stop the load.
TEST_F(DuelWindowLoad, ShowsTheWallpaperOnlyWhenItsFileIsAPicture) {
    struct Case {
        const char* what;
        std::string stored;
        bool shown;
    };
    const auto pic = fx.dir.write("pics/wall.bmp", TinyBmp());
    for (const Case& c :
         {Case{"absolute", pic.string(), true}, Case{"in the program folder", "PICS/Wall.bmp", true},
          Case{"missing", (fx.dir / "gone.bmp").string(), false}, Case{"no picture", "pics/notes.bmp", false}}) {
        SCOPED_TRACE(c.what);
        test::TableFixture one;
        one.dir.write("pics/wall.bmp", TinyBmp());
        one.dir.write("pics/notes.bmp", "not a picture");
        WriteSetting(one.tw(), "username", "Rook");
        WriteSetting(one.tw(), "wallpaper", c.stored);
        auto& f = one.tw().FormA();
        EXPECT_EQ(f.playsurface.picture() != nullptr, c.shown);
        EXPECT_EQ(one.tw().duel.VersionText, "Version 9.1");  // the load went on
    }
}

// With no wallpaper setting, the picture is taken from `images/playfield.png` below the program
// folder.
TEST_F(DuelWindowLoad, WithoutAWallpaperTheTableShowsItsOwnPlayfield) {
    // The shipped picture, where the program folder keeps it.
    const auto shipped = std::filesystem::path(TW_SOURCE_DIR) / "data" / "images" / "playfield.png";
    fx.dir.write("images/playfield.png", test::TempDir::read(shipped));
    auto& f = Load();
    ASSERT_NE(f.playsurface.picture(), nullptr);
    // Drawn to the table's size, so its marks lie where a click opens the piles.
    EXPECT_EQ(f.playsurface.picture()->width * 15, 10215);
    EXPECT_EQ(f.playsurface.picture()->height * 15, 7110);
}

// Asterisks are dropped and spaces trimmed, so "ga*me" and "  GAME " both reduce to a reserved
// name. "***" reduces to nothing, and all of these become "Newbie". "Gamer" differs from that
// reserved name, so it is kept.
TEST_F(DuelWindowLoad, ReplacesAMissingOrReservedUserName) {
    struct Case {
        const char* stored;  // nullptr: no key
        const char* name;
        bool replaced;
    };
    for (const Case& c :
         {Case{"ga*me", "Newbie", true}, Case{"  GAME ", "Newbie", true}, Case{"***", "Newbie", true},
          Case{nullptr, "Newbie", true}, Case{"Gamer", "Gamer", false}, Case{"R*o*o*k", "Rook", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        test::TableFixture one;
        if (c.stored) WriteSetting(one.tw(), "username", c.stored);
        one.tw().FormA();
        EXPECT_EQ(one.tw().prefs.UserName, c.name);
        const auto& boxes = one.host.messages();
        if (c.replaced) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kUserNameNotice);
            EXPECT_EQ(boxes[0].title, "Tablewright ");  // before the version text exists
            EXPECT_EQ(ReadSetting(one.tw(), "username"), "Newbie");
        } else {
            EXPECT_TRUE(boxes.empty());
            // A kept name is not written back: "R*o*o*k" stays stored as typed, even though
            // `UserName` holds "Rook".
            EXPECT_EQ(ReadSetting(one.tw(), "username"), c.stored);
        }
    }
}

// The OCG mark needs the command line to be exactly "-ocg". Upper case or a trailing space leaves
// the plain version text.
TEST_F(DuelWindowLoad, MarksOcgModeOnlyForTheExactSwitch) {
    struct Case {
        const char* command;
        const char* version;
    };
    for (const Case& c : {Case{"-ocg", "Version 9.1 [OCG Mode]"}, Case{"-OCG", "Version 9.1"},
                          Case{"-ocg ", "Version 9.1"}, Case{"", "Version 9.1"}}) {
        SCOPED_TRACE(c.command);
        test::TableFixture one;
        one.app.command = c.command;
        WriteSetting(one.tw(), "username", "Rook");
        auto& f = one.tw().FormA();
        EXPECT_EQ(one.tw().duel.VersionText, c.version);
        EXPECT_EQ(f.lblTitle.caption(), std::string("Tablewright ") + c.version);
    }
}

// A log is named month-day-year_hour-minute.qlra from the clock's local time, with no zero
// padding. It goes into the stored `lang` folder, with or without its trailing separator, or into
// Logs below the program folder when no folder is stored.
TEST_F(DuelWindowLoad, NamesTheGameLogByFolderAndStartTime) {
    struct Case {
        const char* what;
        const char* lang;  // below the program folder; nullptr: no key
        int year, month, day, hour, minute;
        const char* folder;  // where the log goes, below the program folder
        const char* name;
    };
    const Case cases[] = {
        {"a minute after midnight", "duels/", 2027, 1, 1, 0, 1, "duels", "1-1-2027_0-1.qlra"},
        {"no leading zeros", "duels/", 2026, 4, 3, 9, 5, "duels", "4-3-2026_9-5.qlra"},
        {"late in the year", "duels/", 2026, 12, 31, 23, 59, "duels", "12-31-2026_23-59.qlra"},
        {"folder without its separator", "duels", 2026, 4, 3, 9, 5, "duels", "4-3-2026_9-5.qlra"},
        {"no folder stored: the program's Logs", nullptr, 2026, 4, 3, 9, 5, "Logs", "4-3-2026_9-5.qlra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TableFixture one;
        std::tm t{};
        // `std::tm` counts years from 1900 and months from 0, so the case's calendar numbers are
        // shifted here.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        // -1 marks daylight saving as unknown, the way `std::mktime` expects when it is to work
        // that out itself.
        t.tm_isdst = -1;
        one.clock.set_local_time(t);
        WriteSetting(one.tw(), "username", "Rook");
        // The duels folder is created in every case, so the cases differ only in what setting is
        // stored.
        std::filesystem::create_directories(one.dir.path() / "duels");
        const std::string lang = c.lang ? (one.dir.path() / c.lang).string() : "";
        if (c.lang) WriteSetting(one.tw(), "lang", lang);
        one.tw().FormA();
        // `LogFolder` keeps the stored text exactly, or stays empty with no key, while the full
        // file name always has its separator.
        EXPECT_EQ(one.tw().log.LogFolder, lang);
        EXPECT_EQ(one.tw().log.LogFileName, (one.dir.path() / c.folder / c.name).string());
    }
}

// ---- The token menu ----------------------------------------------------------------------

TEST_F(DuelWindowLoad, TokenMenuWithoutATokenListOffersNothing) {
    // Without a token list, the menu holds one disabled placeholder entry.
    auto& f = Load();
    EXPECT_EQ(f.TokenRoot.count(), 1);
    EXPECT_EQ(f.TokenRoot[0].caption(), "No Tokens");
    EXPECT_FALSE(f.TokenRoot[0].enabled());
}

// The menu lists names from token.cnl that also head a section in token.ptcg, matched regardless
// of case and shown as the list spells them. A section without a GROUP line, or a name that
// matches only part of a section name ("Pebble"), is left out. With no match, no list or no token
// file, only the disabled "No Tokens" entry remains.
TEST_F(DuelWindowLoad, TokenMenuHasOneEntryPerNameThatTheTokenFileHolds) {
    const std::string tokens =
        "[Ember Spark Token]\r\nGROUP=Sprite\r\n[Pebble Token]\r\nGROUP=Golem\r\n"
        "[A]\r\nGROUP=g\r\n[b]\r\nGROUP=g\r\n[C]\r\nGROUP=g\r\n[No Type Line]\r\nATK=100\r\n";
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> entries;
        bool enabled;
        // Defaults to true, so only the last case has to spell out that token.ptcg is absent.
        bool token_file = true;
    };
    const Case cases[] = {
        {"as the token editor writes it",
         "Ember Spark Token\r\nPebble Token\r\n",
         {"Ember Spark Token", "Pebble Token"},
         true},
        {"blank lines between", "Ember Spark Token\r\n\r\nPebble Token", {"Ember Spark Token", "Pebble Token"}, true},
        {"one name without a line end", "Pebble Token", {"Pebble Token"}, true},
        {"bare line feeds, a name in another case", "A\nB\nC\n", {"A", "B", "C"}, true},
        {"an empty list", "", {"No Tokens"}, false},
        // What a token save cut off between its two files leaves: the old list, the new tokens.
        {"names the token file lacks",
         "Gone Token\r\nEmber Spark Token\r\nNo Type Line\r\nPebble\r\n",
         {"Ember Spark Token"},
         true},
        {"only names the token file lacks", "Gone Token\r\n", {"No Tokens"}, false},
        {"no token file", "Ember Spark Token\r\n", {"No Tokens"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TableFixture one;
        WriteSetting(one.tw(), "username", "Rook");
        one.dir.write("token.cnl", c.file);
        if (c.token_file) one.dir.write("token.ptcg", tokens);
        auto& f = one.tw().FormA();
        EXPECT_EQ(Captions(f.TokenRoot), c.entries);
        // Entries are enabled or disabled together, and every entry stays visible.
        for (const auto& m : f.TokenRoot) {
            EXPECT_EQ(m.enabled(), c.enabled) << m.caption();
            EXPECT_TRUE(m.visible()) << m.caption();
        }
    }
}

// A list the editor did not write, naming tokens many times over, gives each name one entry,
// and no more entries than the editor keeps tokens.
TEST_F(DuelWindowLoad, TokenMenuTakesEachNameOnceAndAtMostFifty) {
    std::string tokens, list;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "Token " + std::to_string(i);
        tokens += "[" + name + "]\r\nGROUP=Sprite\r\n";
        for (int copy = 0; copy < 200; ++copy) list += name + "\r\n";
        if (i < 50) expected.push_back(name);
    }
    fx.dir.write("token.ptcg", tokens);
    fx.dir.write("token.cnl", list);
    EXPECT_EQ(Captions(Load().TokenRoot), expected);
}

// ---- A second copy -------------------------------------------------------------------------

TEST(DuelWindowSecondCopy, EndsAtOnceAfterTheSettings) {
    // A second-copy check that answers true makes the load throw `ProgramEnd` once the settings
    // step is done. The reserved name "game" shows that the user-name step ran first and stored
    // "Newbie", and that the log name was set. The unset `slot1` and `Phase` 0 show that the macro
    // and duel steps never ran.
    test::TableFixture fx;
    fx.app.prev_instance_check = [] { return true; };
    auto& tw = fx.tw();
    WriteSetting(tw, "username", "game");
    EXPECT_THROW(tw.FormA(), platform::ProgramEnd);
    EXPECT_TRUE(fx.app.ended());
    // Steps before the test ran; those after it did not.
    ASSERT_EQ(fx.host.messages().size(), 1u);
    EXPECT_EQ(fx.host.messages()[0].text, kUserNameNotice);
    EXPECT_EQ(ReadSetting(tw, "username"), "Newbie");
    EXPECT_FALSE(tw.log.LogFileName.empty());
    EXPECT_EQ(ReadSetting(tw, "slot1"), "");
    EXPECT_EQ(tw.duel.Phase, 0);
    // `peek` returns the window without loading it: it exists but is hidden and has no chat lines.
    auto* f = tw.FormA.peek();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(f->Chat.chat.text(), "");
}

// Each fixture leaves the second-copy check off. Two tables load side by side, each with its own
// window, name and welcome lines.
TEST(DuelWindowSecondCopy, TwoTablesRunSideBySideWithTheCheckOff) {
    test::TableFixture a, b;
    WriteSetting(a.tw(), "username", "Rook");
    WriteSetting(b.tw(), "username", "Kite");
    a.tw().FormA();
    b.tw().FormA();
    EXPECT_FALSE(a.app.ended());
    EXPECT_FALSE(b.app.ended());
    EXPECT_EQ(a.tw().prefs.UserName, "Rook");
    EXPECT_EQ(b.tw().prefs.UserName, "Kite");
    EXPECT_NE(&a.tw().FormA(), &b.tw().FormA());
    EXPECT_NE(a.tw().FormA().Chat.chat.text().find("Cant Host a Duel?"), std::string::npos);
    EXPECT_NE(b.tw().FormA().Chat.chat.text().find("Cant Host a Duel?"), std::string::npos);
}

}  // namespace
}  // namespace tw
