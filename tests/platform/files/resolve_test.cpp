#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.hpp"
#include "tests/platform/files/file_times_clock.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using platform::fs::path;
using tw::test::TempDir;

// A program folder whose names differ in case from the ones the programs glue together.
class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("images/Default.gif", "g");
        dir.write("Decks/My.dek", "d");
        dir.write("skins/Blue/settings.ini", "s");
        dir.write("token.ptcg", "t");
        dir.write("both/README", "1");
        dir.write("both/readme", "2");
        dir.write("both/ReadMe", "3");
    }
    TempDir dir;
};

struct Case {
    const char* rel;
    const char* expected;  // below the program folder
};

TEST_F(ResolveTest, MatchesEachComponentIgnoringCase) {
    const Case cases[] = {
        {"\\Images\\default.gif", "images/Default.gif"},
        {"images\\DEFAULT.GIF", "images/Default.gif"},
        {"decks\\", "Decks/"},
        {"\\decks", "Decks"},
        {"Token.ptcg", "token.ptcg"},
        {"skins/BLUE\\Settings.INI", "skins/Blue/settings.ini"},
        {"decks\\\\my.dek", "Decks/My.dek"},
        // Missing components are kept as written, below the last one that exists.
        {"images\\New\\x.gif", "images/New/x.gif"},
        {"Missing\\Sub\\", "Missing/Sub/"},
        {"token.ptcg\\below", "token.ptcg/below"},
        // An exact match wins; otherwise the byte-wise smallest of the others.
        {"both\\readme", "both/readme"},
        {"both\\ReadMe", "both/ReadMe"},
        {"both\\READme", "both/README"},
        // "." is skipped, ".." stays below the folder.
        {".\\images\\.\\default.gif", "images/Default.gif"},
        {"decks\\..\\IMAGES", "images"},
        {"..\\..\\Token.ptcg", "token.ptcg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::resolve(dir.path(), c.rel).string(), (dir.path() / c.expected).string()) << c.rel;
    EXPECT_EQ(platform::resolve(dir.path(), ""), dir.path());
    EXPECT_EQ(platform::resolve(dir.path(), std::string("DECKS")), dir.path() / "Decks");
}

TEST_F(ResolveTest, InsideRefusesPathsThatLeaveTheFolder) {
    const Case accepted[] = {
        {"images\\DEFAULT.gif", "images/Default.gif"},
        {"decks\\..\\Images", "images"},
        {"New Name.qlra", "New Name.qlra"},
    };
    for (const auto& c : accepted) {
        auto got = platform::resolve_inside(dir.path(), c.rel);
        ASSERT_TRUE(got.has_value()) << c.rel;
        EXPECT_EQ(got->string(), (dir.path() / c.expected).string()) << c.rel;
    }
    using namespace std::string_literals;
    const std::string refused[] = {
        "..\\x", "a\\..\\..\\x", "../etc/passwd", "\\etc\\passwd", "/etc/passwd", "C:\\x",
        "c:x",   "a\0b"s,        "a\x01",         "name\r\n",      "tab\there",   "del\x7f",
    };
    for (const auto& rel : refused) EXPECT_FALSE(platform::resolve_inside(dir.path(), rel).has_value()) << rel;
}

// The empty path is no folder, so its first component is kept as written, yet what lies below it
// is found in the working folder and matched.
TEST_F(ResolveTest, BelowAnEmptyBaseNamesAreMatchedInTheWorkingFolder) {
    const auto was = platform::fs::current_path();
    platform::fs::current_path(dir.path());
    EXPECT_EQ(platform::resolve(path(), "skins\\BLUE\\Settings.INI"), path("skins/Blue/settings.ini"));
    EXPECT_EQ(platform::resolve_inside(path(), "images/DEFAULT.gif"), path("images/Default.gif"));
    platform::fs::current_path(was);
}

TEST_F(ResolveTest, AbsolutePathIsResolvedOnlyBelowRoot) {
    EXPECT_EQ(platform::resolve(dir.path(), dir.path() / "IMAGES" / "default.GIF"),
              dir.path() / "images" / "Default.gif");
    EXPECT_EQ(platform::resolve(dir.path() / "", dir.path() / "decks" / ""), dir.path() / "Decks" / "");
    // A relative fs::path is taken below the root.
    EXPECT_EQ(platform::resolve(dir.path(), path("Skins/blue")), dir.path() / "skins" / "Blue");
    // Outside the root nothing is changed: the case of foreign folders is not ours to guess.
    path outside = dir.path().parent_path() / "Elsewhere" / "IMAGES";
    EXPECT_EQ(platform::resolve(dir.path() / "images", outside), outside);
    EXPECT_EQ(platform::resolve(dir.path() / "images", dir.path() / "Decks"), dir.path() / "Decks");
}

// Lookups keep a folder's listing once the folder has been still for a while; so that a test sees
// kept listings at all, the clock that folder times are held against is put past that once its
// folders are made.
constexpr std::int64_t kSettledMs = 2200;

void Touch(const platform::fs::path& file) {
    platform::fs::create_directories(file.parent_path());
    ASSERT_TRUE(platform::write_file_atomic(file, "x"));
}

// Each thread keeps listings of its own: a fresh one starts with none, whatever ran before.
void OnAFreshThread(const std::function<void()>& body) { std::thread(body).join(); }

TEST(ResolveKeptListings, AChangeToAFolderIsSeenAtTheNextLookup) {
    namespace fs = platform::fs;
    TempDir dir;
    tw::test::FileTimesClock times;
    const struct {
        const char* what;
        std::vector<const char*> files;
        const char* rel;
        const char* before;  // below the folder
        std::function<void(const fs::path&)> change;
        const char* after;
    } cases[] = {
        {"a file created",
         {"created/Old.jpg"},
         "created\\new.JPG",
         "created/new.JPG",
         [](const fs::path& d) { Touch(d / "created/New.jpg"); },
         "created/New.jpg"},
        {"a file renamed to another case",
         {"renamed/Pic.JPG"},
         "renamed\\pic.jpg",
         "renamed/Pic.JPG",
         [](const fs::path& d) { fs::rename(d / "renamed/Pic.JPG", d / "renamed/PIC.jpg"); },
         "renamed/PIC.jpg"},
        {"the smallest of two removed",
         {"removed/A.gif", "removed/a.GIF"},
         "removed\\a.gif",
         "removed/A.gif",
         [](const fs::path& d) { fs::remove(d / "removed/A.gif"); },
         "removed/a.GIF"},
        {"an exact name created",
         {"exact/README"},
         "exact\\readme",
         "exact/README",
         [](const fs::path& d) { Touch(d / "exact/readme"); },
         "exact/readme"},
        {"a folder replaced by another",
         {"swapped/Blue/x"},
         "swapped\\blue\\X",
         "swapped/Blue/x",
         [](const fs::path& d) {
             fs::rename(d / "swapped", d / "gone");
             Touch(d / "swapped/BLUE/x");
         },
         "swapped/BLUE/x"},
        {"folders made below a missing one",
         {"deep/file"},
         "deep\\Sub\\File.txt",
         "deep/Sub/File.txt",
         [](const fs::path& d) { Touch(d / "deep/sub/file.TXT"); },
         "deep/sub/file.TXT"},
    };
    for (const auto& c : cases)
        for (const char* f : c.files) dir.write(f, "x");
    times.StillFor(kSettledMs);
    OnAFreshThread([&] {
        auto lookup = [&](const char* rel) { return platform::resolve(dir.path(), rel).string(); };
        for (const auto& c : cases) EXPECT_EQ(lookup(c.rel), (dir.path() / c.before).string()) << c.what;
        // From the kept listings now, with the same answers.
        const auto taken = platform::folder_listing_stats().taken;
        EXPECT_GT(platform::folder_listing_stats().folders, 0u);
        for (const auto& c : cases) EXPECT_EQ(lookup(c.rel), (dir.path() / c.before).string()) << c.what;
        EXPECT_EQ(platform::folder_listing_stats().taken, taken);
        // Each change follows its lookup within the same second.
        for (const auto& c : cases) {
            c.change(dir.path());
            EXPECT_EQ(lookup(c.rel), (dir.path() / c.after).string()) << c.what;
            const auto inside = platform::resolve_inside(dir.path(), c.rel);
            ASSERT_TRUE(inside.has_value()) << c.what;
            EXPECT_EQ(inside->string(), (dir.path() / c.after).string()) << c.what;
        }
    });
}

TEST(ResolveKeptListings, StayWithinTheirBounds) {
    using platform::kMaxKeptFolders;
    using platform::kMaxKeptNamesPerFolder;
    TempDir dir;
    tw::test::FileTimesClock times;
    for (std::size_t i = 0; i < 2 * kMaxKeptFolders; ++i) dir.write("f" + std::to_string(i) + "/Name", "x");
    for (std::size_t i = 0; i <= kMaxKeptNamesPerFolder; ++i) dir.write("big/n" + std::to_string(i), "x");
    dir.write("big/Wanted", "x");
    times.StillFor(kSettledMs);
    OnAFreshThread([&] {
        std::size_t most = 0;
        bool let_go = false;
        for (std::size_t i = 0; i < 2 * kMaxKeptFolders; ++i) {
            const std::string f = "f" + std::to_string(i);
            EXPECT_EQ(platform::resolve(dir.path(), f + "\\NAME"), dir.path() / f / "Name");
            const auto now = platform::folder_listing_stats().folders;
            EXPECT_LE(now, kMaxKeptFolders);
            let_go = let_go || now < most;
            most = std::max(most, now);
        }
        EXPECT_EQ(most, kMaxKeptFolders);
        EXPECT_TRUE(let_go);
        // A folder of too many names is listed at every lookup, never kept.
        EXPECT_EQ(platform::resolve(dir.path(), "BIG\\wanted"), dir.path() / "big" / "Wanted");
        const auto taken = platform::folder_listing_stats().taken;
        EXPECT_EQ(platform::resolve(dir.path(), "BIG\\wanted"), dir.path() / "big" / "Wanted");
        EXPECT_EQ(platform::folder_listing_stats().taken, taken + 1);
        EXPECT_LT(platform::folder_listing_stats().names, kMaxKeptNamesPerFolder);
    });
}

TEST(SafeComponent, ReducesNetworkTextToOneHarmlessName) {
    using namespace std::string_literals;
    const struct {
        std::string in, out;
    } cases[] = {
        {"Bob", "Bob"},
        {"Jo Ann-2", "Jo Ann-2"},
        {"", "_"},
        {".", "_"},
        {"..", "__"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..\\..\\x", "___.._x"},
        {".hidden", "_hidden"},
        {"name.", "name."},
        {"a\r\nb", "a__b"},
        {"nul\0x"s, "nul_x"},
        {"\x7f", "_"},
        {"star*?", "star*?"},
        {"caf\xe9", "caf\xe9"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::safe_component(c.in), c.out) << c.in;
    EXPECT_EQ(platform::safe_component(std::string(300, 'a')), std::string(200, 'a'));
}

}  // namespace
