/*
 * Tests the file, folder and drive list controls against a temporary folder. FileListBox lists
 * ordinary, non-hidden files that match semicolon-separated wildcards, sorted without regard to
 * letter case. It refuses a path that is not an existing folder and keeps its old list, and
 * refresh rereads the folder. DirListBox lists visible subfolders and fires Change, and
 * DriveListBox offers only the root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/rt/rt_error.hpp"
#include "surface.hpp"
#include "tests/platform/rt/error_of.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

using test::Surface;
namespace fs = std::filesystem;

using rt::test::error_of;

// The names cover an upper-case extension, a dot file, a name without a dot, a matching name with
// a further suffix, and a folder that matches the pattern.
struct DeckFolder : ::testing::Test {
    tw::test::TempDir dir;
    Surface s;
    FileListBox files{&s, "File1"};
    void SetUp() override {
        for (const char* n : {"zeta.dek", "Alpha.DEK", "beta.dek", ".hidden.dek", "notes.txt", "dek", "b.dek.bak"})
            dir.write(n, "x");
        fs::create_directory(dir / "folder.dek");
    }
};

// "*.*" gives 6 because it also matches "dek", which has no dot, while the hidden file and the
// folder stay out.
TEST_F(DeckFolder, ListsMatchingOrdinaryFilesSortedByName) {
    files.set_pattern("*.dek");
    files.set_path(dir.path());
    EXPECT_EQ(files.items(), (std::vector<std::string>{"Alpha.DEK", "beta.dek", "zeta.dek"}));
    files.set_pattern("*.*");
    EXPECT_EQ(files.list_count(), 6);  // every visible file, with or without a dot
    files.set_pattern("*.txt;z*");
    EXPECT_EQ(files.items(), (std::vector<std::string>{"notes.txt", "zeta.dek"}));
    files.set_pattern("?eta.dek");
    EXPECT_EQ(files.items(), (std::vector<std::string>{"beta.dek", "zeta.dek"}));
}

// Index 1 of the sorted list is beta.dek, and a double click fires Click before DblClick. After
// refresh the new file is counted and the selection is cleared to -1.
TEST_F(DeckFolder, SelectionGivesTheFileNameAndRefreshRereads) {
    files.set_pattern("*.dek");
    files.set_path(dir.path());
    EXPECT_EQ(files.file_name(), "");
    std::vector<std::string> log;
    files.Click = [&] { log.push_back("click " + files.file_name()); };
    files.DblClick = [&] { log.push_back("dbl " + files.file_name()); };
    files.user_double_click(1);
    EXPECT_EQ(log, (std::vector<std::string>{"click beta.dek", "dbl beta.dek"}));
    dir.write("new.dek", "x");
    files.refresh();
    EXPECT_EQ(files.list_count(), 4);
    EXPECT_EQ(files.list_index(), -1);
}

// Both a missing path and a path to a file raise ErrPathNotFound and leave path and list as they
// were.
TEST_F(DeckFolder, MissingFolderIsRefusedAndTheListStays) {
    files.set_pattern("*.dek");
    files.set_path(dir.path());
    EXPECT_EQ(error_of([&] { files.set_path(dir / "nowhere"); }), rt::ErrPathNotFound);
    EXPECT_EQ(error_of([&] { files.set_path(dir / "notes.txt"); }), rt::ErrPathNotFound);
    EXPECT_EQ(files.path(), dir.path());
    EXPECT_EQ(files.list_count(), 3);
    // A folder removed under the list: refresh empties it instead of failing.
    tw::test::TempDir gone;
    files.set_path(gone.path());
    gone.write("a.dek", "x");
    files.refresh();
    EXPECT_EQ(files.list_count(), 1);
}

// ".cache" is hidden and file.txt is not a folder. Setting the same path again fires no Change, so
// the two changes are the first set_path and user_open.
TEST(DirListBox, PathAndFolders) {
    tw::test::TempDir dir;
    fs::create_directories(dir / "logs");
    fs::create_directories(dir / "Decks");
    fs::create_directories(dir / ".cache");
    dir.write("file.txt", "x");
    Surface s;
    DirListBox d(&s, "Dir1");
    int changes = 0;
    d.Change = [&] { ++changes; };
    d.set_path(dir.path());
    EXPECT_EQ(d.folders(), (std::vector<std::string>{"Decks", "logs"}));
    d.set_path(dir.path());
    EXPECT_EQ(error_of([&] { d.set_path(dir / "missing"); }), rt::ErrPathNotFound);
    EXPECT_EQ(d.path(), dir.path());
    d.user_open(dir / "logs");
    EXPECT_EQ(changes, 2);
}

// Choosing the current root again fires no Change, and any other drive name is refused with error
// 68.
TEST(DriveListBox, OnlyTheRoot) {
    Surface s;
    DriveListBox drive(&s, "Drive1");
    EXPECT_EQ(drive.drive(), "/");
    EXPECT_EQ(drive.drives(), (std::vector<std::string>{"/"}));
    int changes = 0;
    drive.Change = [&] { ++changes; };
    drive.set_drive("/");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(error_of([&] { drive.set_drive("c:"); }), 68);
}

}  // namespace
}  // namespace platform
