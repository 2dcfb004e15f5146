#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cards/settings.hpp"
#include "cards/settings_window.hpp"
#include "deckeditor/deckmaker.hpp"
#include "platform/files/files.hpp"
#include "program/tablewright.hpp"
#include "tests/support/table_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The boxes of the saves refused for the size limit, word for word, with the settings file's
// full path on a line of its own.
std::string WouldPassTheLimit(const fs::path& file) {
    return "The settings could not be saved.\r\n"
           "With them the settings file would pass 1 MiB, the most the program reads, so it was not changed:\r\n" +
           file.string();
}
std::string NotMovedAside(const fs::path& file) {
    return "The settings could not be saved.\r\n"
           "The settings file is over 1 MiB, the most the program reads, and could not be moved aside as "
           "settings.ini.too-large:\r\n" +
           file.string();
}

TEST(ProfileFile, ReadsKeysOfAnySectionWithoutRegardToCase) {
    test::TempDir dir;
    const auto file = dir.write("p.ini",
                                "[Settings]\r\n"
                                "USERNAME=Joe\r\n"
                                "wallpaper=   /pics/a b.jpg   \r\n"
                                "empty=\r\n"
                                "[chatwindow]\r\n"
                                "title=Chat\r\n"
                                "username=Other\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"settings", "username", "Joe"},
        {"SETTINGS", "USERNAME", "Joe"},
        {"settings", "UserName", "Joe"},
        {"settings", "wallpaper", "/pics/a b.jpg"},  // blanks around trimmed, inside kept
        {"settings", "empty", ""},
        {"settings", "title", ""},  // belongs to another section
        {"chatwindow", "username", "Other"},
        {"chatwindow", "title", "Chat"},
        {"settings", "missing", ""},
        {"nosuch", "username", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniValue(c.section, c.key, file), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileFile, MissingOrUnreadableFileReadsEmpty) {
    test::TempDir dir;
    EXPECT_EQ(ReadIniValue("settings", "username", dir / "nothing.ini"), "");
    EXPECT_EQ(ReadIniValue("settings", "username", dir.path()), "");  // a folder
    EXPECT_EQ(ReadIniValue("settings", "username", ""), "");
}

TEST(ProfileFile, WriteCreatesFileAndSectionWithUpperCaseKeyAndReplacesInPlace) {
    test::TempDir dir;
    const auto file = dir / "p.ini";
    WriteIniValue("settings", "username", "Joe", file);
    WriteIniValue("settings", "lastdeck", "/d/x.dek", file);
    WriteIniValue("settings", "UserName", "Ann", file);
    EXPECT_EQ(test::TempDir::read(file),
              "[settings]\r\n"
              "USERNAME=Ann\r\n"
              "LASTDECK=/d/x.dek\r\n");
    EXPECT_EQ(ReadIniValue("settings", "username", file), "Ann");
}

TEST(ProfileFile, WriteKeepsOtherSectionsAndLinesByteForByte) {
    test::TempDir dir;
    const std::string before =
        "; a note\n"
        "[other]\n"
        "Key = spaced value\n"
        "[settings]\n"
        "timestamp=0\n";
    const auto file = dir.write("p.ini", before);
    WriteIniValue("settings", "timestamp", "1", file);
    EXPECT_EQ(test::TempDir::read(file),
              "; a note\n"
              "[other]\n"
              "Key = spaced value\n"
              "[settings]\n"
              "TIMESTAMP=1\n");
}

TEST(ProfileFile, LineBreaksInAValueCannotAddLinesToTheFile) {
    test::TempDir dir;
    const auto file = dir / "p.ini";
    WriteIniValue("settings", "username", "Joe", file);
    WriteIniValue("settings", "slot1", "one\r\ntwo\nthree\r[evil]\r\nUSERNAME=Mallory", file);
    EXPECT_EQ(ReadIniValue("settings", "username", file), "Joe");
    EXPECT_EQ(ReadIniValue("evil", "username", file), "");
    EXPECT_EQ(ReadIniValue("settings", "slot1", file), "one two three [evil] USERNAME=Mallory");
}

TEST(ProfileFile, ReadsAtMost749Characters) {
    test::TempDir dir;
    const auto file = dir / "p.ini";
    std::string long_value;
    for (int i = 0; i < 800; ++i) long_value += static_cast<char>('a' + i % 26);
    WriteIniValue("settings", "slot1", long_value, file);
    EXPECT_EQ(ReadIniValue("settings", "slot1", file), long_value.substr(0, 749));
    WriteIniValue("settings", "slot2", long_value.substr(0, 749), file);
    EXPECT_EQ(ReadIniValue("settings", "slot2", file), long_value.substr(0, 749));
}

TEST(ProfileFile, FailedWriteIsSilentAndLeavesNothing) {
    test::TempDir dir;
    EXPECT_NO_THROW(WriteIniValue("settings", "username", "Joe", dir / "no" / "such" / "p.ini"));
    EXPECT_FALSE(fs::exists(dir / "no"));
    // Keys the file layout cannot hold are refused rather than written broken.
    const auto file = dir / "p.ini";
    WriteIniValue("settings", "a=b", "x", file);
    WriteIniValue("settings", "", "x", file);
    EXPECT_FALSE(fs::exists(file));
}

TEST(SettingsFile, LivesBesideTheProgramAndIsCreatedOwnerOnly) {
    test::TableFixture f;
    WriteSetting(f.tw(), "jpass", "secret");
    const auto file = f.dir / "settings.ini";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(test::TempDir::read(file), "[settings]\r\nJPASS=secret\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadSetting(f.tw(), "JPass"), "secret");
    EXPECT_EQ(ReadSetting(f.tw(), "juser"), "");
}

// A settings file that others could read (made by hand, copied, restored) is private after any write.
TEST(SettingsFile, AWriteOverAnOpenFileLeavesItOwnerOnly) {
    test::TableFixture f;
    const auto file = f.dir.write("settings.ini", "[settings]\r\nUSERNAME=Rook\r\n");
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    WriteSetting(f.tw(), "jpass", "secret");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test::TempDir::read(file), "[settings]\r\nUSERNAME=Rook\r\nJPASS=secret\r\n");
}

TEST(SettingsFile, AnExistingFileIsFoundWithoutRegardToTheCaseOfItsName) {
    test::TableFixture f;
    f.dir.write("Settings.INI", "[SETTINGS]\r\nusername=Joe\r\n");
    EXPECT_EQ(ReadSetting(f.tw(), "username"), "Joe");
    WriteSetting(f.tw(), "decks", "/d/");
    EXPECT_FALSE(fs::exists(f.dir / "settings.ini"));
    EXPECT_EQ(test::TempDir::read(f.dir / "Settings.INI"), "[SETTINGS]\r\nusername=Joe\r\nDECKS=/d/\r\n");
}

int g_renames = 0;
bool CountRename(const fs::path&, const fs::path&) {
    ++g_renames;
    return true;
}

// A large settings file once cost seconds at every start: each key read it whole, each key
// written read and rewrote it.
TEST(SettingsFile, IsReadOnceKeptAndWrittenOncePerSave) {
    test::TableFixture f;
    f.dir.write("settings.ini", "[settings]\r\nUSERNAME=Rook\r\n");
    EXPECT_EQ(ReadSetting(f.tw(), "username"), "Rook");

    g_renames = 0;
    platform::before_rename_hook = CountRename;
    auto& s = f.tw().settings();
    s.show();
    s.Text1.user_edit("Joe");
    s.Command1.user_click();
    platform::before_rename_hook = nullptr;
    EXPECT_EQ(g_renames, 1);
    EXPECT_FALSE(s.visible());

    // What the program wrote itself it keeps: no key read after the save reads the file.
    const auto copies = f.tw().prefs.SettingsCache.generation();
    for (const char* key : {"username", "timestamp", "wallpaper", "lang", "decks", "jpass"})
        for (int i = 0; i < 20; ++i) ReadSetting(f.tw(), key);
    EXPECT_EQ(ReadSetting(f.tw(), "username"), "Joe");
    EXPECT_EQ(f.tw().prefs.SettingsCache.generation(), copies);

    // A change made by another program is seen, and kept by the next write.
    f.dir.write("settings.ini", "[settings]\r\nUSERNAME=Hand\r\nSLOT1=typed by hand\r\n");
    EXPECT_EQ(ReadSetting(f.tw(), "username"), "Hand");
    ASSERT_TRUE(WriteSetting(f.tw(), "username", "Joe"));
    EXPECT_EQ(test::TempDir::read(f.dir / "settings.ini"), "[settings]\r\nUSERNAME=Joe\r\nSLOT1=typed by hand\r\n");
}

// A settings file of many megabytes once cost seconds and hundreds of megabytes at every start.
// Up to a mebibyte it is read, and a save that would grow it past that is not written; above,
// none of it is, and the first save keeps it aside, says so once, and puts a new one in its place.
TEST(SettingsFile, AboveOneMebibyteItIsUnreadAndTheFirstSaveKeepsItAside) {
    const std::string head = "[settings]\r\nUSERNAME=Rook\r\n";
    for (const std::size_t size : {kMaxSettingsFileBytes, kMaxSettingsFileBytes + 1}) {
        const bool over = size > kMaxSettingsFileBytes;
        SCOPED_TRACE(over ? "over the limit" : "at the limit");
        test::TableFixture f;
        const std::string padding = "PAD=" + std::string(size - head.size() - 6, 'x') + "\r\n";
        const auto file = f.dir.write("settings.ini", head + padding);
        // What an earlier over-size file left is replaced, never added to.
        const auto kept = f.dir.write("settings.ini.too-large", "an older copy");
        ASSERT_EQ(fs::file_size(file), size);
        EXPECT_EQ(ReadSetting(f.tw(), "username"), over ? "" : "Rook");
        EXPECT_EQ(WriteSetting(f.tw(), "decks", "/d/"), over);
        EXPECT_EQ(WriteSetting(f.tw(), "lastdeck", "/d/a.dek"), over);
        const auto boxes = f.host.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, over ? std::string(kSettingsTooLarge) : WouldPassTheLimit(file));
        const std::string now = test::TempDir::read(file);
        const std::string added = "DECKS=/d/\r\nLASTDECK=/d/a.dek\r\n";
        const std::string expected = over ? "[settings]\r\n" + added : head + padding;
        EXPECT_TRUE(now == expected) << now.size() << " bytes: " << now.substr(0, 60);
        EXPECT_TRUE(test::TempDir::read(kept) == (over ? head + padding : "an older copy"));
        EXPECT_EQ(ReadSetting(f.tw(), "username"), over ? "" : "Rook");
        EXPECT_EQ(ReadSetting(f.tw(), "decks"), over ? "/d/" : "");
    }
}

// The program's own start on an over-size file that holds a name: the defaults, one box however
// many keys the start stores back, and the player's bytes whole beside the new file.
TEST(SettingsFile, AnOverSizeFileAtTheStartIsKeptAsideAndToldOnce) {
    test::TableFixture f;
    std::string old = "[settings]\r\nUSERNAME=Rook\r\nSLOT1=gg wp\r\nJUSER=rook\r\nJPASS=secret\r\n";
    while (old.size() <= kMaxSettingsFileBytes) old += "NOTE=" + std::string(1000, 'n') + "\r\n";
    f.dir.write("settings.ini", old);
    f.tw().DeckMaker();
    f.tw().FormA();
    EXPECT_EQ(f.tw().prefs.UserName, kDefaultUserName);
    EXPECT_EQ(f.tw().prefs.Macros[1], DefaultMacro(1));
    int told = 0;
    for (const auto& box : f.host.messages()) told += box.text == kSettingsTooLarge;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(test::TempDir::read(f.dir / "settings.ini.too-large") == old);
    const std::string now = test::TempDir::read(f.dir / "settings.ini");
    EXPECT_LT(now.size(), 4096u);
    EXPECT_NE(now.find("USERNAME=Newbie\r\n"), std::string::npos) << now;
    EXPECT_EQ(now.find("secret"), std::string::npos) << now;
}

// A file the program reads, right at the limit (a long key of the player's own beside the chat
// server and a macro), is never saved past it: the start's saves, which would grow it, fail as a
// refused save does, told once, and the file stays as it was. So the next start reads it again,
// the player's keys with it, rather than keep it aside and start on the defaults.
TEST(SettingsFile, ASaveThatWouldPassTheLimitIsNotWrittenAndTheNextStartReadsTheFile) {
    std::string old = "[settings]\r\nJABBER=chat.example.org\r\nSLOT1=gg wp\r\nNOTES=";
    old += std::string(kMaxSettingsFileBytes - old.size() - 2, 'n') + "\r\n";
    ASSERT_EQ(old.size(), kMaxSettingsFileBytes);
    const auto start = [&old](test::TableFixture& f) {
        f.tw().DeckMaker();
        f.tw().FormA();
        EXPECT_EQ(f.tw().prefs.JabberServer, "chat.example.org");
        EXPECT_EQ(f.tw().prefs.Macros[1], "gg wp");
        int not_saved = 0;
        int too_large = 0;
        for (const auto& box : f.host.messages()) {
            not_saved += box.text == WouldPassTheLimit(f.dir / "settings.ini");
            too_large += box.text == kSettingsTooLarge;
        }
        EXPECT_EQ(not_saved, 1);
        EXPECT_EQ(too_large, 0);
        EXPECT_FALSE(fs::exists(f.dir / std::string(kSettingsKeptName)));
        EXPECT_TRUE(test::TempDir::read(f.dir / "settings.ini") == old)
            << fs::file_size(f.dir / "settings.ini") << " bytes";
    };
    test::TableFixture first;
    first.dir.write("settings.ini", old);
    {
        SCOPED_TRACE("the first start");
        start(first);
    }
    // A save of the same size still goes through: only growth past the limit is refused.
    EXPECT_TRUE(WriteSetting(first.tw(), "slot1", "gg gl"));
    EXPECT_EQ(fs::file_size(first.dir / "settings.ini"), kMaxSettingsFileBytes);
    ASSERT_TRUE(WriteSetting(first.tw(), "slot1", "gg wp"));

    test::TableFixture next;
    next.dir.write("settings.ini", test::TempDir::read(first.dir / "settings.ini"));
    SCOPED_TRACE("the next start");
    start(next);
}

// Where the old file cannot be kept aside (a folder holds the name it would take), it stays
// whole where it is: the save fails, saying why and where, and nothing says it was kept.
TEST(SettingsFile, AnOverSizeFileThatCannotBeKeptAsideIsNotReplaced) {
    test::TableFixture f;
    const std::string old = "[settings]\r\nUSERNAME=Rook\r\n" + std::string(kMaxSettingsFileBytes, 'x');
    const auto file = f.dir.write("settings.ini", old);
    f.dir.write("settings.ini.too-large/inside", "taken");
    EXPECT_FALSE(WriteSetting(f.tw(), "decks", "/d/"));
    ASSERT_EQ(f.host.messages().size(), 1u);
    EXPECT_EQ(f.host.messages()[0].text, NotMovedAside(file));
    EXPECT_TRUE(test::TempDir::read(file) == old);
}

// A save refused for the size limit comes back at every start and every Save until the player
// changes the file by hand, so the box says why and which file; once the player has done what
// it says, the same Save goes through. A refusal the player could do nothing about from the box
// keeps its bare first line, and a cause that no longer holds is not repeated.
TEST(SettingsFile, ASaveRefusedForTheSizeLimitSaysWhyAndWhichFile) {
    const std::string head = "[settings]\r\nUSERNAME=Rook\r\n";
    const std::string at_limit = head + "PAD=" + std::string(kMaxSettingsFileBytes - head.size() - 6, 'x') + "\r\n";
    const std::string over_limit = head + "PAD=" + std::string(kMaxSettingsFileBytes, 'x') + "\r\n";
    using Step = std::function<void(const test::TempDir&)>;
    struct Case {
        const char* what;
        Step arrange;
        std::function<std::string(const fs::path&)> box;
        Step set_right;
    };
    const Case cases[] = {
        {"a file at the limit that the save would grow",
         [&](const test::TempDir& d) { d.write("settings.ini", at_limit); }, WouldPassTheLimit,
         [&](const test::TempDir& d) { d.write("settings.ini", head); }},
        {"a file over the limit whose kept name is taken",
         [&](const test::TempDir& d) {
             d.write("settings.ini", over_limit);
             d.write("settings.ini.too-large/inside", "taken");
         },
         NotMovedAside, [](const test::TempDir& d) { fs::remove_all(d / "settings.ini.too-large"); }},
        {"a folder in the file's place", [](const test::TempDir& d) { fs::create_directory(d / "settings.ini"); },
         [](const fs::path&) { return std::string(kSettingsNotSaved); },
         [](const test::TempDir& d) { fs::remove_all(d / "settings.ini"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TableFixture f;
        const auto file = f.dir / "settings.ini";
        c.arrange(f.dir);
        const std::string before = fs::is_directory(file) ? "(a folder)" : test::TempDir::read(file);
        const std::string box = c.box(file);

        auto& s = f.tw().settings();
        s.show();
        s.Text1.user_edit("Joe");
        // The Save is told each time it is pressed, the run's own writes once.
        s.Command1.user_click();
        s.Command1.user_click();
        EXPECT_FALSE(WriteSetting(f.tw(), "lastdeck", "/d/a.dek"));
        EXPECT_FALSE(WriteSetting(f.tw(), "decks", "/d/"));
        const std::size_t told = f.host.messages().size();
        ASSERT_EQ(told, 3u);
        for (const auto& b : f.host.messages()) EXPECT_EQ(b.text, box);
        EXPECT_TRUE(s.visible());
        const std::string after = fs::is_directory(file) ? "(a folder)" : test::TempDir::read(file);
        EXPECT_TRUE(after == before) << after.size() << " bytes: " << after.substr(0, 60);

        c.set_right(f.dir);
        s.Command1.user_click();
        EXPECT_FALSE(s.visible());
        EXPECT_EQ(ReadSetting(f.tw(), "username"), "Joe");
        for (std::size_t i = told; i < f.host.messages().size(); ++i)
            EXPECT_NE(f.host.messages()[i].text.rfind(kSettingsNotSaved, 0), 0u) << f.host.messages()[i].text;
    }

    // The limit refused one Save; a later refusal of another kind says nothing of the limit.
    test::TableFixture f;
    f.dir.write("settings.ini", at_limit);
    auto& s = f.tw().settings();
    s.show();
    s.Text1.user_edit("Joe");
    s.Command1.user_click();
    fs::remove(f.dir / "settings.ini");
    fs::create_directory(f.dir / "settings.ini");
    s.Command1.user_click();
    const auto& boxes = f.host.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, WouldPassTheLimit(f.dir / "settings.ini"));
    EXPECT_EQ(boxes[1].text, kSettingsNotSaved);
}

TEST(IsValidName, AcceptsOnlyLettersDigitsBlanksAndSevenMarks) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Newbie", true},
        {"Joe's Deck #2", true},
        {"A.B-C", true},
        {"back`tick, comma", true},
        {"game", true},  // refused later, by the window
        {std::string("O") + static_cast<char>(146) + "Neil", true},
        {"   ", true},
        {"Joe_1", false},
        {"star*", false},
        {"me@home", false},
        {"caf\xe9", false},
        {"tab\there", false},
        {"semi;colon", false},
        {"a/b", false},
        {"quote\"", false},
        {std::string("nul\0byte", 8), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidName(c.name), c.valid) << "[" << c.name << "]";
}

}  // namespace
}  // namespace tw
