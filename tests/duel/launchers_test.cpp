/*
 * Tests the "More" menu items that start helper programs from the Utilities folder and open the
 * about, updater, settings and calculator windows. `Choose` first queues the answer for the next
 * pop-up, then clicks the "More" label, so the item runs as a user's choice would. Most tests only
 * record what the scripted host was asked to start. The last test swaps in a host that also starts
 * the program, and waits for the script to write its own process id.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cards/about.hpp"
#include "cards/settings_window.hpp"
#include "cards/site.hpp"
#include "cards/updater.hpp"
#include "duel/calc.hpp"
#include "platform/desktop/desktop.hpp"
#include "tests/duel/flow_fixture.hpp"
#include "tests/support/site_override.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct Launchers : test::FlowTest {
    void Install(const std::string& file_name, const std::string& script = "#!/bin/sh\n") {
        const auto file = fx.dir.write("Utilities/" + file_name, script);
        // Adds the owner's execute bit so the written script can be run as a program.
        fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
    }
    void Choose(const std::string& item) {
        // The answer must be queued before the click, since the click is what opens the pop-up.
        fx.host.expect_popup(item);
        duel.Bar.lblMore.user_click();
    }
};

TEST_F(Launchers, UtilitiesStartFromTheUtilitiesFolderOrSaySoWhenMissing) {
    Install("Scrollkeep");
    // Installed in lower case while the menu item differs in form, so the lookup must not depend
    // on letter case.
    Install("bridgehall");  // found whatever the letter case
    struct Case {
        const char* item;
        const char* started;  // null: missing
        const char* notice;
    };
    const Case cases[] = {
        {"launchScrollkeep", "Scrollkeep", nullptr},
        {"bridgehall", "bridgehall", nullptr},
        {"launchChat", nullptr, "Chatwell cannot be started: the program was not found."},
    };
    for (const Case& c : cases) {
        // Called before every choice so the checks below see only that choice's outcome. The
        // process count is taken afterwards, so only the new start is compared.
        Forget();
        const auto started = fx.host.processes().size();
        Choose(c.item);
        if (c.started) {
            ASSERT_EQ(fx.host.processes().size(), started + 1) << c.item;
            const auto& p = fx.host.processes().back();
            EXPECT_EQ(fs::path(p.program), fx.dir.path() / "Utilities" / c.started);
            EXPECT_TRUE(p.args.empty());
            EXPECT_EQ(p.style, platform::WindowStyle::MinimizedFocus);
            EXPECT_TRUE(Notices().empty());
        } else {
            EXPECT_EQ(fx.host.processes().size(), started) << c.item;
            EXPECT_EQ(Notices(), std::vector<std::string>{c.notice});
            EXPECT_EQ(fx.host.messages().back().title, "Tablewright Version 9.1");
        }
    }
    // A program that is there but will not start is said so as well.
    fx.host.set_start_process_result(false);
    Forget();
    Choose("launchScrollkeep");
    EXPECT_EQ(Notices(), std::vector<std::string>{"Scrollkeep cannot be started: the program was not found."});
}

// A second choice of the same item returns the window object the first opened. The about and
// updater windows are owned by the duel window; settings and the calculator have no owner.
TEST_F(Launchers, WindowsOpenOnceAndComeForward) {
    struct Case {
        const char* item;
        platform::Form* (*window)(Tablewright&);
        platform::Form* owner;
    };
    const Case cases[] = {
        {"about2", [](Tablewright& t) -> platform::Form* { return &t.about(); }, &duel},
        {"updateMySet", [](Tablewright& t) -> platform::Form* { return &t.frmUpdater(); }, &duel},
    };
    for (const Case& c : cases) {
        Choose(c.item);
        platform::Form* first = c.window(tw);
        EXPECT_TRUE(first->visible()) << c.item;
        EXPECT_EQ(first->owner(), c.owner) << c.item;
        Choose(c.item);
        EXPECT_EQ(c.window(tw), first) << c.item;
    }

    // Settings from "File" and from the table's "Change Playfield", without an owner.
    fx.host.expect_popup("Settings2");
    duel.Bar.lblFile.user_click();
    auto& settings = tw.settings();
    EXPECT_TRUE(settings.visible());
    EXPECT_EQ(settings.owner(), nullptr);
    settings.hide();
    fx.host.expect_popup("ChangePlayField");
    duel.popup_menu(duel.PlayField);
    EXPECT_EQ(&tw.settings(), &settings);
    EXPECT_TRUE(settings.visible());

    // The calculator from either life-point menu.
    fx.host.expect_popup("ShowCalc");
    duel.popup_menu(duel.PlayField);
    auto& calc = tw.calc();
    EXPECT_TRUE(calc.visible());
    EXPECT_EQ(calc.owner(), nullptr);
    // It first shows over the middle of the duel window, not at the screen's corner over the
    // card panel.
    EXPECT_DOUBLE_EQ(calc.left() + calc.width() / 2, duel.left() + duel.width() / 2);
    EXPECT_DOUBLE_EQ(calc.top() + calc.height() / 2, duel.top() + duel.height() / 2);
    duel.HP.set_enabled(true);
    fx.host.expect_popup("ShowCalc2");
    duel.Life.Text1.user_mouse_down(1, 0, 0, 0);
    EXPECT_EQ(&tw.calc(), &calc);
    // One list entry after the second opening shows the calculator did not load its list again.
    EXPECT_EQ(calc.List1.list_count(), 1);  // loaded once
}

TEST_F(Launchers, HelpOpensTheManual) {
    // Replaces the site base for this test only, so the manual's address follows from it.
    test::SiteOverride site("http://maker.example");
    Choose("Help");
    ASSERT_FALSE(fx.host.urls().empty());
    EXPECT_EQ(fx.host.urls().back(), "http://maker.example/zqmmanual.pdf");
}

// A desktop that really starts the programs, as the front end's does.
struct StartingHost : platform::ScriptedHost {
    using ScriptedHost::ScriptedHost;
    // Records the start like the scripted host, then starts the program detached and reports
    // whether that worked.
    bool start_process(const fs::path& program, const std::vector<std::string>& args,
                       platform::WindowStyle style) override {
        ScriptedHost::start_process(program, args, style);
        return platform::start_detached(program, args);
    }
};

// The script writes the shell's process id to a side file and renames it. The test polls every 5
// ms for up to 60 seconds, then checks the id differs from the test's own, so the utility ran as
// its own process.
TEST(LaunchedUtility, RunsAsAProcessOfItsOwn) {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    StartingHost host{reactor, clock};
    test::TempDir dir;
    platform::App app{reactor, host};
    app.path = dir.path().string();
    app.prev_instance_check = [] { return false; };
    Tablewright tw(app);
    WriteSetting(tw, "username", "Tester");
    // The pid is written aside and renamed, so that the file never shows up still empty.
    const auto file = dir.write(
        "Utilities/Scrollkeep",
        "#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho $$ > \"$d/started.part\" && mv \"$d/started.part\" \"$d/started\"\n");
    fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);

    tw.FormA().Launch.launchScrollkeep_Click();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir.path() / "Utilities" / "started") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string pid = test::TempDir::read(dir.path() / "Utilities" / "started");
    EXPECT_NE(std::stol(pid), static_cast<long>(::getpid()));
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace tw
