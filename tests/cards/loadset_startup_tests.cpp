// Start-up from Main through the set-loading window to the deck editor, headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_lookup.hpp"
#include "cards/loadset.hpp"
#include "cards/main.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "platform/controls/control.hpp"
#include "platform/controls/controls.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"
#include "tests/support/table_fixture.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Set files used by these start-up tests, read from the source tree.
const fs::path kFixtures = fs::path(TW_SOURCE_DIR) / "tests" / "cards" / "fixtures";

std::string read_fixture(const char* name) { return test::TempDir::read(kFixtures / name); }

// What the set-loading window showed, in order.
struct ProgressRecorder : platform::ControlObserver {
    std::vector<std::string> labels;
    std::vector<double> bar;
    // Only controls whose parent is the set-loading window count. From those it keeps Label2
    // captions and progress bar values, in the order they changed.
    void changed(platform::Control& c, platform::Prop p) override {
        if (c.parent() == nullptr || c.parent()->name() != "LoadSet") return;
        if (auto* l = dynamic_cast<platform::Label*>(&c); l && c.name() == "Label2" && p == platform::Prop::Caption)
            labels.push_back(l->caption());
        if (auto* b = dynamic_cast<platform::ProgressBar*>(&c); b && p == platform::Prop::Value)
            bar.push_back(b->value());
    }
};

struct StartUp : ::testing::Test {
    ProgressRecorder seen;  // outlives the forms that report to it
    test::TableFixture f;
    // Set before any test body runs Main, so each form created during start-up reports to seen.
    StartUp() { f.app.observer = &seen; }
    Tablewright& tw() { return f.tw(); }
};

TEST_F(StartUp, MainLoadsTheSetAndHandsOverToTheDeckEditor) {
    f.dir.write("zqm.set", read_fixture("startup.set"));
    // Runs when the load first lets pending events through.
    std::string label_when_events_ran;
    // Posted before Main runs. It reads Label2 at the first moment the load lets events through,
    // proving the first progress step is already shown by then.
    f.reactor.post([&] {
        if (auto* w = tw().LoadSet.peek()) label_when_events_ran = w->Label2.caption();
    });

    Main(tw());

    // The fixture has eight record ends, so both the label and the bar follow the rounding traced
    // in the set file tests.
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"12%", "25%", "38%", "50%", "62%", "75%", "88%", "100%"}));
    EXPECT_EQ(seen.bar, (std::vector<double>{12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(label_when_events_ran, "12%");

    ASSERT_EQ(tw().cards.CardDatabase.size(), 10u);
    EXPECT_EQ(tw().cards.CardDatabase[2].Name, "Salt & Ash Wyrm");
    EXPECT_TRUE(tw().cards.CardDatabase[2].Fusion);
    EXPECT_EQ(tw().cards.CardDatabase[4], Card{});  // the empty record
    EXPECT_EQ(tw().cards.CardDatabase[5], Card{});  // three fields
    EXPECT_EQ(tw().cards.CardDatabase.back(), Card{});
    // The first element is empty, then codes in the order they first appear. Codes differing only
    // in letter case are kept apart.
    EXPECT_EQ(tw().cards.SetCodes,
              (std::vector<std::string>{"", "SET-001", "SET-014", "SET-002", "SET-003", "set-003"}));

    // After the handover the loading window is gone, the duel form is loaded but hidden, and the
    // deck editor is shown.
    EXPECT_FALSE(tw().LoadSet.loaded());
    ASSERT_TRUE(tw().FormA.loaded());
    EXPECT_FALSE(tw().FormA.peek()->visible());
    ASSERT_TRUE(tw().DeckMaker.loaded());
    EXPECT_TRUE(tw().DeckMaker.peek()->visible());
    EXPECT_FALSE(tw().duel.AttentionShown);
    EXPECT_FALSE(f.app.ended());

    // The load leaves an index that answers as the scan does.
    EXPECT_EQ(LookupCard(tw(), "set-014", "salt & ash wyrm"), tw().cards.CardDatabase[2]);
}

// Stale files are named "." plus the saved file's name plus ".tmp-" plus six letters or digits.
// They count only in the program folder, Logs, Decks, or the DECKS folder from settings.ini.
TEST_F(StartUp, RemovesWhatCrashedSavesLeftButNotASaveInProgress) {
    f.dir.write("zqm.set", read_fixture("startup.set"));
    const fs::path own_decks = f.dir.path() / "my decks";
    fs::create_directories(own_decks);
    // The trailing slash on DECKS is the form the settings file holds. This folder is swept
    // besides the fixed ones.
    f.dir.write("settings.ini", "[settings]\r\nDECKS=" + own_decks.string() + "/\r\nFIRSTTIME=no\r\n");
    struct Case {
        const char* file;
        bool stale;
    };
    const Case cases[] = {
        {".settings.ini.tmp-a1B2c3", true},
        {".errormessage.txt.tmp-Zz9Yy8", true},
        {"Logs/.5-3_14_2_Rook.qlra.tmp-q1w2e3", true},
        {"Decks/.burn.dek.tmp-abcdef", true},
        {"my decks/.x.dek.tmp-123456", true},
        // Not the writer's names, or not in the folders it writes.
        {"Logs/5-3_14_2_Rook.qlra", false},
        {".settings.ini.tmp-12345", false},
        {"notes.tmp-abcdef", false},
        {".tmp-abcdef", false},
        {"Logs/old/.a.qlra.tmp-abcdef", false},
        {"elsewhere/.a.dek.tmp-abcdef", false},
    };
    for (const Case& c : cases) f.dir.write(c.file, "left behind");
    // A save still running in another copy of the program holds its temporary file locked.
    const fs::path live = f.dir.write("Logs/.5-3_14_3_Rook.qlra.tmp-L1ve00", "being written");
    // flock locks belong to the open file description, so a second open of this file, even in this
    // process, still finds it locked.
    const int live_fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live_fd, 0);
    // The lock is held across all of Main and released only after it returns.
    ASSERT_EQ(::flock(live_fd, LOCK_EX), 0);

    Main(tw());
    ::close(live_fd);

    // Each listed file is gone exactly when it matches the writer's name pattern in one of its
    // folders.
    for (const Case& c : cases) EXPECT_EQ(fs::exists(f.dir / c.file), !c.stale) << c.file;
    EXPECT_TRUE(fs::exists(live));
    ASSERT_TRUE(tw().DeckMaker.loaded());
}

TEST(StartUpWindow, ShowsItselfWithItsCaptionsWhileLoading) {
    struct Shown {
        bool visible = false;
        std::string caption, label1, label2;
    };
    // Looks at the set-loading window when the deck editor starts loading.
    struct Spy : platform::ControlObserver {
        Tablewright* tw = nullptr;
        std::optional<Shown> shown;
        // Takes one snapshot, the first time a DeckMaker control is created, while the loading
        // window still exists.
        void created(platform::Control& c) override {
            if (c.name() != "DeckMaker" || shown) return;
            if (auto* w = tw->LoadSet.peek())
                shown = Shown{w->visible(), w->caption(), w->Label1.caption(), w->Label2.caption()};
        }
        // Property changes do not matter here; the override is required by the observer interface.
        void changed(platform::Control&, platform::Prop) override {}
    } spy;  // outlives the forms that report to it
    test::TableFixture f;
    // A file without separator never moves the progress.
    f.dir.write("zqm.set", "x|Only|1|S|Golem|STONE|1||1|1|t");
    spy.tw = &f.tw();
    f.app.observer = &spy;
    Main(f.tw());

    ASSERT_TRUE(spy.shown);
    EXPECT_TRUE(spy.shown->visible);
    EXPECT_EQ(spy.shown->caption, "Loading Set File");
    EXPECT_EQ(spy.shown->label1, "Loading");
    EXPECT_EQ(spy.shown->label2, "0%");
    // One record with no separator gives one entry and no trailing empty one.
    EXPECT_EQ(f.tw().cards.CardDatabase.size(), 1u);
}

TEST_F(StartUp, AMissingSetFileEndsTheProgramBeforeAnyOtherWindow) {
    // No set file is written, so the load fails before any card is read.
    EXPECT_THROW(Main(tw()), platform::ProgramEnd);

    EXPECT_TRUE(f.app.ended());
    ASSERT_EQ(f.host.messages().size(), 1u);
    EXPECT_EQ(f.host.messages()[0].text, "I cannot find the Main Card List. Program Closing.");
    // The loading window is the only form ever created. The duel form, deck editor and hax are
    // never loaded.
    ASSERT_EQ(f.app.forms().size(), 1u);
    EXPECT_EQ(f.app.forms()[0]->name(), "LoadSet");
    EXPECT_FALSE(tw().FormA.loaded());
    EXPECT_FALSE(tw().DeckMaker.loaded());
    EXPECT_FALSE(tw().hax.loaded());
    EXPECT_TRUE(tw().cards.CardDatabase.empty());
}

TEST(StartUpUnreadableSetFile, EndsTheProgramWithTheMissingFilesMessage) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"over the size limit",
         [](const fs::path& p) {
             // The temporary ofstream creates an empty file and closes it at once, so resize_file
             // can grow it past the read limit.
             std::ofstream{p};
             fs::resize_file(p, platform::kMaxReadBytes + 1);  // sparse: costs no disk
         }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TableFixture f;
        // A fresh fixture per case keeps each bad file in an empty folder of its own.
        c.make(f.dir / "zqm.set");
        EXPECT_THROW(Main(f.tw()), platform::ProgramEnd);
        EXPECT_TRUE(f.app.ended());
        ASSERT_EQ(f.host.messages().size(), 1u);
        EXPECT_EQ(f.host.messages()[0].text, "I cannot find the Main Card List. Program Closing.");
        EXPECT_FALSE(f.tw().DeckMaker.loaded());
    }
}

// A file that is there but yields no card ends the program as a missing one does, with words
// of its own: every deck would otherwise load as "bad card" cards.
TEST(StartUpSetFileWithoutCards, EndsTheProgramSayingSo) {
    std::string noise(30'000, '\0');
    unsigned x = 7;
    // A fixed linear congruential sequence from seed 7 gives the same bytes on every run.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::string>>{
             {"empty", ""}, {"random bytes", noise}, {"a letter", "Dear player,\r\nno cards here.\r\n"}}) {
        SCOPED_TRACE(what);
        test::TableFixture f;
        f.dir.write("zqm.set", bytes);
        EXPECT_THROW(Main(f.tw()), platform::ProgramEnd);
        EXPECT_TRUE(f.app.ended());
        ASSERT_EQ(f.host.messages().size(), 1u);
        EXPECT_EQ(f.host.messages()[0].text, "The Main Card List holds no cards. Program Closing.");
        ASSERT_EQ(f.app.forms().size(), 1u);
        EXPECT_EQ(f.app.forms()[0]->name(), "LoadSet");
        EXPECT_FALSE(f.tw().DeckMaker.loaded());
    }
}

// The shipped list with every line end an editor could have made of it loads every card.
TEST(StartUpSetFileLineEnds, EveryLineEndGivesTheSameCards) {
    const std::string shipped = read_fixture("startup.set");
    std::optional<std::vector<std::string>> first;
    for (const auto& [what, end] : {std::pair{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}}) {
        SCOPED_TRACE(what);
        test::TableFixture f;
        // Only "|" followed by CR LF, which is a record end, is rewritten. Line breaks inside card
        // text stay CR LF.
        f.dir.write("zqm.set", rt::replace_all(shipped, "|\r\n", std::string("|") + end));
        Main(f.tw());
        ASSERT_TRUE(f.tw().DeckMaker.loaded());
        std::vector<std::string> names;
        for (const CardView c : f.tw().cards.CardDatabase)
            names.emplace_back(std::string(c.Name) + "/" + std::string(c.SetCode));
        EXPECT_EQ(names.size(), 10u);
        // The first line end's result is the reference the other two must equal.
        if (!first) first = names;
        EXPECT_EQ(names, *first);
    }
}

TEST(StartUpCommandLine, OnlyExactlyMinusOcgReadsTheAlternativeList) {
    const struct {
        const char* command;
        const char* first_card;
    } cases[] = {{"", "Plain"}, {"-ocg", "Alternative"}, {"-OCG", "Plain"}, {"-ocg extra", "Plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        test::TableFixture f;
        f.app.command = c.command;
        f.dir.write("zqm.set", "x|Plain|1|S|Golem|STONE|1||1|1|t");
        f.dir.write("ocg_zqm.set", "x|Alternative|1|S|Golem|STONE|1||1|1|t");
        Main(f.tw());
        ASSERT_EQ(f.tw().cards.CardDatabase.size(), 1u);
        EXPECT_EQ(f.tw().cards.CardDatabase[0].Name, c.first_card);
    }
}

TEST(StartUpCommandLine, TheSetFileNameIsFoundWithoutRegardToCase) {
    test::TableFixture f;
    // Only an upper-case file exists, so loading it shows the name is matched without regard to
    // case.
    f.dir.write("ZQM.SET", "x|Upper|1|S|Golem|STONE|1||1|1|t");
    Main(f.tw());
    ASSERT_EQ(f.tw().cards.CardDatabase.size(), 1u);
    EXPECT_EQ(f.tw().cards.CardDatabase[0].Name, "Upper");
}

}  // namespace
}  // namespace tw
