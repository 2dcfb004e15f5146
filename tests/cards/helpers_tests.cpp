/*
 * Tests the general helpers in tw: number checks, random draws, file reads and writes, picture and
 * font loading, opening addresses, listing local addresses, and small window and keyboard calls.
 * Most tests run on a TableFixture, which gives a temporary program folder (dir), a fake clock and
 * a host that records what the helpers ask of it, such as opened addresses, registered fonts,
 * alerts and sleeps. A Panel form built on the fixture's app holds the controls that the control
 * helpers act on. Each test sets the host or files up, calls one helper and checks the result or
 * what the host recorded.
 */
#include "cards/helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/controls/controls.hpp"
#include "platform/desktop/desktop.hpp"
#include "platform/files/files.hpp"
#include "platform/forms/form.hpp"
#include "platform/rt/rt_error.hpp"
#include "program/tablewright.hpp"
#include "tests/support/table_fixture.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using tw::test::TableFixture;
using tw::test::TempDir;

// A plain window to hold controls under test.
struct Panel : platform::Form {
    // The name "Panel" is what the host records for this form's alerts and topmost calls, so tests
    // compare against it.
    explicit Panel(platform::App& app) : platform::Form(app, "Panel") {}
    platform::ListBox Text1{this, "Text1"};
    platform::PictureBox Picture1{this, "Picture1"};
    platform::Image Image1{this, "Image1"};
    // A control array: index 0 counts as loaded from the start, and other indexes only after
    // load().
    platform::ControlArray<platform::Label> StickyNote{this, "StickyNote"};
};

// Mixing the fixture into the test lets test bodies use tw(), host, dir and clock directly; panel
// is built after the fixture, so app already exists.
struct Helpers : ::testing::Test, TableFixture {
    Panel panel{app};
};

// ---- Numbers ------------------------------------------------------------------------------

TEST(NumberTests, IsNumberAndIsOddNumber) {
    struct Case {
        const char* text;
        bool want;
    } numbers[] = {
        {" 12 ", true},        {"-7", true},   {"+3", true},   {"2.5", true},  {"2147483647", true},
        {"-2147483648", true}, {"", false},    {"   ", false}, {"12a", false}, {"99999999999", false},
        {"2147483648", false}, {"1 2", false}, {"-", false},
    };
    // The cases bound the accepted range: "2147483647" and "-2147483648" pass, while "2147483648"
    // fails. A decimal such as "2.5" passes, and blanks, inner spaces or a lone sign fail.
    for (const auto& c : numbers) EXPECT_EQ(tw::IsNumber(c.text), c.want) << "[" << c.text << "]";

    struct OddCase {
        std::int32_t n;
        bool want;
    } odds[] = {{-3, true}, {10, false}, {0, false}, {7, true}, {-2147483647 - 1, false}, {2147483647, true}};
    // The most negative 32-bit value is even, so it must give false without overflowing.
    for (const auto& c : odds) EXPECT_EQ(tw::IsOddNumber(c.n), c.want) << c.n;
}

// ---- Random numbers ------------------------------------------------------------------------

TEST_F(Helpers, RandomIntRangesOverManyDraws) {
    // A fixed seed makes the 4000 draws the same on each run, so the "every value seen" check
    // cannot fail by chance.
    tw().random.seed(20260101);
    struct Case {
        std::int32_t low, high, min, max;
    } cases[] = {
        {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 4, 1, 4}, {8, 32, 8, 32}, {1, 6, 1, 6}, {1, 9, 1, 9}, {0, 60, 1, 60},
    };
    for (const auto& c : cases) {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 4000; ++i) {
            const auto v = tw::RandomInt(tw(), c.low, c.high);
            ASSERT_GE(v, c.min) << c.low << ".." << c.high;
            ASSERT_LE(v, c.max) << c.low << ".." << c.high;
            seen.insert(v);
        }
        // Each value in min..max must turn up. For example, low 0 and high 4 must give all of 1,
        // 2, 3 and 4, so a low of 0 acts as 1.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min + 1)) << c.low << ".." << c.high;
    }
}

TEST_F(Helpers, RandomIntIsEvenAndMovesOnWithinOneClockTick) {
    tw().random.seed(7);
    std::map<std::int32_t, int> counts;
    // The fake clock never advances, so this checks that successive draws vary without the clock
    // changing. With 8000 draws over four values, each should come near 2000.
    for (int i = 0; i < 8000; ++i) ++counts[tw::RandomInt(tw(), 0, 4)];  // the fake clock stands still
    for (int v = 1; v <= 4; ++v) {
        EXPECT_GT(counts[v], 1800) << v;
        EXPECT_LT(counts[v], 2200) << v;
    }
    std::set<std::int32_t> distinct;
    for (int i = 0; i < 1000; ++i) distinct.insert(tw::RandomInt(tw(), 0, 1000000));
    // Out of 1000 draws over a million values, more than 990 distinct results means repeats stay
    // rare.
    EXPECT_GT(distinct.size(), 990u);
}

TEST_F(Helpers, RandomIntWithNoQualifyingDrawReturnsLow) {
    // When low is above high, no draw can qualify and low comes back unchanged.
    EXPECT_EQ(tw::RandomInt(tw(), 5, 3), 5);
    EXPECT_EQ(tw::RandomInt(tw(), 7, 0), 7);
    EXPECT_EQ(tw::RandomInt(tw(), 2, 1), 2);
    EXPECT_EQ(tw::RandomInt(tw(), 1, -3), 1);
    // The single-precision draw cannot reach this high a top: bounded, and still in range.
    const auto v = tw::RandomInt(tw(), 1000000000, 1000000001);
    EXPECT_GE(v, 1000000000);
    EXPECT_LE(v, 1000000001);
}

TEST_F(Helpers, FlipCoinGivesBothSidesAboutHalf) {
    tw().random.seed(99);
    int heads = 0;
    // With a fixed seed, 4000 flips must land within 150 of an even 2000.
    for (int i = 0; i < 4000; ++i) heads += tw::FlipCoin(tw()) ? 1 : 0;
    EXPECT_GT(heads, 1850);
    EXPECT_LT(heads, 2150);
}

// ---- Files ---------------------------------------------------------------------------------

TEST_F(Helpers, FileExistsTakesOrdinaryFilesLiterally) {
    dir.write("decks/a1.dek", "x");
    dir.write("decks/.hidden", "x");
    dir.write("only-hidden/.x", "x");
    std::filesystem::create_directory(dir / "empty");
    struct Case {
        std::filesystem::path path;
        // Expected truth for each path: a folder counts only with a trailing separator and at
        // least one non-hidden file, and names are taken literally, with no wildcards.
        bool want;
    } cases[] = {
        {"", false},
        {dir / "decks/a1.dek", true},
        {dir / "decks", false},  // a folder without the trailing separator
        {dir.path() / "decks/", true},
        {dir.path() / "empty/", false},
        {dir.path() / "only-hidden/", false},
        {dir / "decks/.hidden", false},
        {dir / "decks/a*.dek", false},  // no wildcards
        {dir / "decks/a?.dek", false},
        {dir / "missing.dek", false},
        {dir / "decks/a1.dek/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(tw::FileExists(c.path), c.want) << c.path;
}

TEST_F(Helpers, ReadFileTextReplacesEntitiesInOnePass) {
    struct Case {
        const char* bytes;
        const char* want;
    } cases[] = {
        {"A &amp; B", "A & B"},
        {"&amp;amp;", "&amp;"},
        {"&amp&amp;;", "&amp&;"},
        {"|Name|\r\n|x|", "|Name|\r\n|x|"},
    };
    for (const auto& c : cases) {
        const auto file = dir.write("set.txt", c.bytes);
        // The same file name is rewritten for each case. The results show replacement in one pass:
        // "&amp;amp;" gives "&amp;", because the "&" just produced is not scanned again.
        EXPECT_EQ(tw::ReadFileText(file), c.want) << c.bytes;
    }
    const std::string binary("a\0b\xE9", 4);
    // Bytes are passed through unchanged, including a NUL and high bytes.
    EXPECT_EQ(tw::ReadFileText(dir.write("bin", binary)), binary);
    EXPECT_EQ(tw::ReadFileText(dir / "missing.set"), "");
    // A missing file and a folder both read as empty text, not as an error.
    EXPECT_EQ(tw::ReadFileText(dir.path()), "");  // a folder
}

TEST_F(Helpers, WriteFileTextReplacesALongerFileWhole) {
    const auto file = dir.write("deck.dek", std::string(5000, 'o') + "\r\nold tail");
    // The old file is 5000 characters longer, so this checks that no tail of it survives the
    // shorter write.
    ASSERT_TRUE(tw::WriteFileText("new\r\n", file));
    EXPECT_EQ(TempDir::read(file), "new\r\n");

    ASSERT_TRUE(tw::WriteFileText("", file));
    EXPECT_EQ(TempDir::read(file), "");
}

TEST_F(Helpers, WriteFileTextCreatesOneMissingFolderLevelOnly) {
    EXPECT_TRUE(tw::WriteFileText("x", dir / "Logs/a.txt"));
    EXPECT_EQ(TempDir::read(dir / "Logs/a.txt"), "x");

    // Two missing folder levels fail the write, and the check that follows shows that even the
    // first level is not left behind.
    EXPECT_FALSE(tw::WriteFileText("x", dir / "no/such/b.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST_F(Helpers, FailedWriteFileTextLeavesTheOldFileWhole) {
    const auto file = dir.write("deck.dek", "the old deck");
    struct Hook {
        platform::BeforeRenameHook saved = platform::before_rename_hook;
        // Swapping the rename hook for one returning false makes the final rename fail. The
        // destructor puts the saved hook back, so later tests write normally.
        Hook() {
            platform::before_rename_hook = [](const std::filesystem::path&, const std::filesystem::path&) {
                return false;
            };
        }
        ~Hook() { platform::before_rename_hook = saved; }
    } crash;
    EXPECT_FALSE(tw::WriteFileText("the new deck", file));
    // The failure happens before the rename, so the earlier content is kept.
    EXPECT_EQ(TempDir::read(file), "the old deck");
}

TEST_F(Helpers, LoadPictureIfExists) {
    const unsigned char pixel[4] = {255, 0, 0, 255};
    // A 1x1 bitmap written at test time gives a real picture file without shipping one.
    ASSERT_TRUE(stbi_write_bmp((dir / "art.bmp").c_str(), 1, 1, 4, pixel));
    dir.write("notes.gif", "not a picture");

    tw::LoadPictureIfExists(panel.Picture1, dir / "missing.gif");
    EXPECT_EQ(panel.Picture1.picture(), nullptr);

    tw::LoadPictureIfExists(panel.Picture1, dir / "art.bmp");
    ASSERT_NE(panel.Picture1.picture(), nullptr);
    const auto loaded = panel.Picture1.picture();
    tw::LoadPictureIfExists(panel.Picture1, dir / "missing.gif");
    // Asking for a missing file keeps the picture already shown rather than clearing it.
    EXPECT_EQ(panel.Picture1.picture(), loaded);  // left unchanged

    tw::LoadPictureIfExists(panel.Image1, dir / "art.bmp");
    EXPECT_NE(panel.Image1.picture(), nullptr);

    try {
        tw::LoadPictureIfExists(panel.Image1, dir / "notes.gif");
        ADD_FAILURE() << "no error for a file that is no picture";
    } catch (const rt::RuntimeError& e) {
        // A file that exists but is not a picture raises a runtime error with the invalid-picture
        // number rather than being skipped.
        EXPECT_EQ(e.number, rt::ErrInvalidPicture);
    }
}

TEST_F(Helpers, InstallFontRegistersTheProgramFoldersFileOnly) {
    dir.write("LCD-BOLD.TTF", "font bytes");
    // The program folder is dir, and the lower-case name still finds the upper-case file.
    tw::InstallFont(tw(), "lcd-bold.ttf");  // found without regard to case
    ASSERT_EQ(host.fonts().size(), 1u);
    EXPECT_EQ(host.fonts()[0], dir / "LCD-BOLD.TTF");

    tw::InstallFont(tw(), "MISSING.TTF");
    EXPECT_EQ(host.fonts().size(), 1u);

    host.set_register_font_result(false);
    // A registration refused by the host must not throw.
    EXPECT_NO_THROW(tw::InstallFont(tw(), "LCD-BOLD.TTF"));
}

// ---- Desktop -------------------------------------------------------------------------------

TEST_F(Helpers, OpenUrlNormalisesTheAddress) {
    struct Case {
        const char* url;
        // A null want means the host must record no opened address for that case.
        const char* want;  // nullptr: nothing opened
    } cases[] = {
        {"   ", nullptr},
        {"", nullptr},
        {"HTTP://Example.org/a", "HTTP://Example.org/a"},
        {"http://x.org", "http://x.org"},
        {"www.x.org", "http://www.x.org"},
        {"localhost:8080/a", "http://localhost:8080/a"},
        // An address that names its scheme keeps it.
        {"https://x.org", "https://x.org"},
        {"HTTPS://x.org/a,b", "HTTPS://x.org/ab"},
        {"svn+ssh://x.org", "svn+ssh://x.org"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"://x.org", "http://://x.org"},
        {"1http://x.org", "http://1http://x.org"},
        {"a b://x.org", "http://a b://x.org"},
        {"  x.org/a,b,c  ", "http://x.org/abc"},
        {",http://x.org", "http://http://x.org"},  // the prefix test comes before the commas go
    };
    for (const auto& c : cases) {
        const auto before = host.urls().size();
        tw::OpenUrl(tw(), c.url);
        // The host's url list is counted before and after the call, so each case checks that
        // exactly one address, or none, was opened.
        if (!c.want) {
            EXPECT_EQ(host.urls().size(), before) << c.url;
        } else {
            ASSERT_EQ(host.urls().size(), before + 1) << c.url;
            EXPECT_EQ(host.urls().back(), c.want);
        }
    }
}

TEST_F(Helpers, ListLocalIPsGuideLinesAndSkippedAddresses) {
    struct Case {
        std::vector<std::string> table;
        // table feeds the helper's address list directly, and want is the list box's full expected
        // content.
        std::vector<std::string> want;
    } cases[] = {
        {{}, {}},
        {{"127.0.0.1", "192.168.1.5"},
         {"2 IP addresses found on your PC, Choose 1", "Dbl. Clicking an entry will add it to your Clipboard"}},
        {{"127.0.0.1", "10.0.0.7", "192.168.0.2", "172.16.1.1", "127.0.1.1"},
         {"5 IP addresses found on your PC, Choose 1", "Dbl. Clicking an entry will add it to your Clipboard",
          "10.0.0.7", "172.16.1.1"}},
        // Past six rows every qualifying address is still listed, with no fallback lines.
        {{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.8"},
         {"8 IP addresses found on your PC, Choose 1", "Dbl. Clicking an entry will add it to your Clipboard",
          "10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.8"}},
    };
    for (const auto& c : cases) {
        panel.Text1.clear();
        tw::ListLocalIPs(tw(), panel.Text1, c.table);
        EXPECT_EQ(panel.Text1.items(), c.want) << c.table.size() << " rows";
    }
}

TEST_F(Helpers, ListLocalIPsOnThisMachineListsItsOwnAddressTable) {
    // Loopback is always up, so the table is never empty and the list always has its guide.
    const auto table = platform::local_ipv4_addresses(true);
    ASSERT_FALSE(table.empty());
    tw::ListLocalIPs(tw(), panel.Text1);
    std::vector<std::string> want{std::to_string(table.size()) + " IP addresses found on your PC, Choose 1",
                                  "Dbl. Clicking an entry will add it to your Clipboard"};
    for (const auto& a : table)
        if (a.rfind("127.", 0) != 0 && a.rfind("192", 0) != 0) want.push_back(a);
    EXPECT_EQ(panel.Text1.items(), want);
}

TEST_F(Helpers, FlashWindowAlertOnlyWithAPositiveInterval) {
    tw().duel.FlashFlags = 2;
    // An interval of zero or below must produce no alert.
    for (std::int32_t interval : {0, -1}) tw::FlashWindowAlert(tw(), panel, interval, 100);
    EXPECT_TRUE(host.alerts().empty());
    tw::FlashWindowAlert(tw(), panel, 1000, 100);
    EXPECT_EQ(host.alerts(), std::vector<std::string>{"Panel"});
    // FlashFlags is set to 2 beforehand to show that the helper leaves it as it was.
    EXPECT_EQ(tw().duel.FlashFlags, 2);
}

TEST_F(Helpers, IsCtrlDownByWhich) {
    struct Case {
        bool left, right, either;
        std::int32_t which;
        bool want;
    } cases[] = {
        {true, true, true, 0, true},   {true, false, true, 0, false}, {true, false, true, 1, true},
        {false, true, true, 1, false}, {false, true, true, 2, true},  {true, false, true, 2, false},
        {false, false, true, 3, true}, {true, true, false, 3, false}, {false, false, true, -1, true},
    };
    for (const auto& c : cases) {
        host.set_key_down(162, c.left);
        host.set_key_down(163, c.right);
        // For each case, the host's three key states come from the case's left, right and either
        // flags.
        host.set_key_down(17, c.either);
        // From the cases: which 0 needs both left and right, 1 reads left, 2 reads right, and 3
        // reads only the either key. With -1, the shown case gives true when the either key is
        // down.
        EXPECT_EQ(tw::IsCtrlDown(tw(), c.which), c.want) << c.left << c.right << c.either << " " << c.which;
    }
}

TEST_F(Helpers, SleepMsBlocksThroughTheHost) {
    const auto start = clock.now_ms();
    tw::SleepMs(tw(), 300);
    // A negative duration sleeps nothing, so the total stays at 300.
    tw::SleepMs(tw(), -5);
    EXPECT_EQ(host.slept_ms(), 300);
    // The host's sleep moves the fake clock forward by the same amount.
    EXPECT_EQ(clock.now_ms() - start, 300);
}

TEST_F(Helpers, WindowHelpers) {
    tw::SetTopMost(tw(), panel, true);
    tw::SetTopMost(tw(), panel, false);
    const std::vector<std::pair<std::string, bool>> want{{"Panel", true}, {"Panel", false}};
    // Both calls are recorded in order, with the form's name and the requested state.
    EXPECT_EQ(host.topmost_calls(), want);

    EXPECT_TRUE(tw::IsControlLoaded(panel.StickyNote, 0));
    EXPECT_FALSE(tw::IsControlLoaded(panel.StickyNote, 3));
    panel.StickyNote.load(3);
    EXPECT_TRUE(tw::IsControlLoaded(panel.StickyNote, 3));
    panel.StickyNote.unload(3);
    EXPECT_FALSE(tw::IsControlLoaded(panel.StickyNote, 3));
    // A negative index reports not loaded.
    EXPECT_FALSE(tw::IsControlLoaded(panel.StickyNote, -1));
}

// Panels the mouse passes through are not offered here: a control given to it stays on screen
// and keeps taking the mouse.
TEST_F(Helpers, ClickThroughLeavesTheControlAsItWas) {
    int clicks = 0;
    panel.Text1.add_item("one");
    panel.Text1.Click = [&] { ++clicks; };
    panel.show();
    // After the call, the form and control must still be visible and enabled, and a click must
    // still reach the handler and select item 0.
    tw::SetClickThrough(panel.Text1);
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.Text1.visible());
    EXPECT_TRUE(panel.Text1.enabled());
    panel.Text1.user_click(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(panel.Text1.list_index(), 0);
}

}  // namespace
