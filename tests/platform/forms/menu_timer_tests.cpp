/*
 * Tests menus and timers on a scripted host and fake clock. popup_menu runs the opened menu's
 * Click, asks the host to choose, then runs Click for each menu on the path down to the chosen
 * leaf, all before it returns; only enabled, visible items under the opened menu can be chosen.
 * Control arrays pass the element's index to one shared handler. The timer tests pin down when
 * ticks fall due on pump, that late ticks come once, which calls restart a countdown, and that a
 * nested loop does not re-enter a timer that is still ticking.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/timer.hpp"

namespace formtest {
namespace {

// A form with a bar menu (File > Settings, Quit) and a hidden pop-up (Card > Play > Face up).
class MenuForm : public Form {
public:
    explicit MenuForm(App& app) : Form(app, "FormA") {
        file.set_caption("&File");
        settings.set_caption("&Settings...");
        quit.set_caption("&Quit");
        quit.set_shortcut_text("Ctrl+Q");
        card.set_visible(false);
        play.set_caption("Play");
        face_up.set_caption("Face up");
        discard.set_caption("Discard");
        // Parents log their names too, so the log shows the whole path that a choice took.
        std::vector<Menu*> all{&file, &settings, &quit, &card, &play, &face_up, &discard};
        for (Menu* m : all) m->Click = [this, m] { log.push_back(m->name()); };
    }
    std::vector<std::string> log;
    Menu file{this, "File"};
    Menu settings{&file, "Settings"};
    Menu quit{&file, "Quit"};
    // card is attached to the form like file, so it counts as a top menu even while hidden.
    Menu card{this, "CardInPlay"};
    Menu play{&card, "Play"};
    Menu face_up{&play, "FaceUp"};
    Menu discard{&card, "Discard"};
};

class Menus : public ::testing::Test {
protected:
    Program p;
    MenuForm f{p.app};
};

TEST_F(Menus, MenuBarListsTopMenusInOrder) {
    // The hidden card still appears in the menu bar; items() lists only direct children, so
    // face_up is not among card's items.
    EXPECT_EQ(f.menu_bar(), (std::vector<Menu*>{&f.file, &f.card}));
    EXPECT_EQ(f.card.items(), (std::vector<Menu*>{&f.play, &f.discard}));
    EXPECT_TRUE(f.quit.is_leaf());
    EXPECT_EQ(f.face_up.form(), &f);
}

TEST_F(Menus, ParentClickThenSubmenusThenLeafBeforeReturning) {
    // An expectation may name the item by its name, as here, or by its caption, as in the next
    // test.
    p.host.expect_popup("FaceUp");
    f.popup_menu(f.card);
    f.log.push_back("returned");
    EXPECT_EQ(f.log, (std::vector<std::string>{"CardInPlay", "Play", "FaceUp", "returned"}));
    EXPECT_EQ(p.host.expectations_left(), 0u);
}

TEST_F(Menus, ParentClickMayChangeItemsBeforeTheyShow) {
    // This replaces card's logging handler, and it runs before the host is asked, so the new
    // caption "Banish" can already be chosen; Discard's own Click still logs its name.
    f.card.Click = [&] { f.discard.set_caption("Banish"); };
    p.host.expect_popup("Banish");  // chosen by caption
    f.popup_menu(f.card, PointTw{120, 480});
    EXPECT_EQ(f.log, (std::vector<std::string>{"Discard"}));
}

TEST_F(Menus, DismissedMenuRunsOnlyTheParentClick) {
    // A dismissed menu still runs the opened menu's own Click, and nothing below it.
    p.host.expect_popup(std::nullopt);
    f.popup_menu(f.file);
    EXPECT_EQ(f.log, (std::vector<std::string>{"File"}));
}

TEST_F(Menus, DisabledMenuDoesNotOpen) {
    f.card.set_enabled(false);
    f.popup_menu(f.card);  // the host is not asked: an empty script would throw
    EXPECT_TRUE(f.log.empty());
}

TEST_F(Menus, ItemsAUserCannotReachCannotBeScripted) {
    // A disabled parent blocks the items beneath it, and a hidden item cannot be chosen; in both
    // cases the scripted answer is rejected as unscripted.
    f.play.set_enabled(false);
    p.host.expect_popup("FaceUp");
    EXPECT_THROW(f.popup_menu(f.card), UnscriptedQuestion);
    f.play.set_enabled(true);
    f.discard.set_visible(false);
    p.host.expect_popup("Discard");
    EXPECT_THROW(f.popup_menu(f.card), UnscriptedQuestion);
}

// A host that answers with an item outside the opened menu, or a disabled one.
TEST_F(Menus, OnlyAReachableLeafOfTheOpenedMenuRuns) {
    struct Rogue : ScriptedHost {
        using ScriptedHost::ScriptedHost;
        Menu* answer = nullptr;
        Menu* popup(Form&, Menu&, std::optional<PointTw>) override { return answer; }
    } rogue(p.reactor, p.clock);
    App app(p.reactor, rogue);
    MenuForm g(app);
    // Quit is outside the opened card menu and Play is not a leaf; after disabling, FaceUp cannot
    // be reached either. Each answer is ignored after the parent's Click, which gives three
    // "CardInPlay" entries.
    for (Menu* answer : {&g.quit, &g.play}) {
        rogue.answer = answer;
        g.popup_menu(g.card);
    }
    g.face_up.set_enabled(false);
    rogue.answer = &g.face_up;
    g.popup_menu(g.card);
    EXPECT_EQ(g.log, (std::vector<std::string>{"CardInPlay", "CardInPlay", "CardInPlay"}));
}

TEST_F(Menus, CopyFromMakesAHiddenCopy) {
    Menu token(&f.card, "TokenRoot", 1);
    f.discard.set_shortcut_text("Del");
    // copy_from takes the caption and shortcut text but leaves the copy hidden.
    token.copy_from(f.discard);
    EXPECT_EQ(token.caption(), "Discard");
    EXPECT_EQ(token.shortcut_text(), "Del");
    EXPECT_FALSE(token.visible());
}

// Items loaded at run time after the designed element, as a list of tokens.
TEST_F(Menus, RunTimeMenuArrayReportsTheChosenIndex) {
    // Element 0 is the designed item; load(i) adds hidden elements, which the test makes visible.
    // The shared Click gets the index of the chosen element.
    ControlArray<Menu> tokens(&f.card, "TokenRoot");
    tokens[0].set_caption("Token");
    std::vector<std::string> chosen;
    tokens.Click = [&](int i) { chosen.push_back(std::to_string(i) + " " + tokens[i].caption()); };
    for (int i = 1; i <= 3; ++i) {
        Menu& m = tokens.load(i);
        EXPECT_FALSE(m.visible());
        m.set_caption("Token " + std::to_string(i));
        m.set_visible(true);
    }
    p.host.expect_popup("Token 2");
    f.popup_menu(f.card);
    tokens[3].set_visible(false);
    // Hiding element 3 makes it impossible to choose, so only the "2 Token 2" choice is recorded.
    p.host.expect_popup("Token 3");  // hidden: a user cannot pick it
    EXPECT_THROW(f.popup_menu(f.card), UnscriptedQuestion);
    EXPECT_EQ(chosen, (std::vector<std::string>{"2 Token 2"}));
}

TEST_F(Menus, TimerArrayTicksWithIndex) {
    ControlArray<Timer> timers(&f, "Timer", 2);
    std::vector<int> ticked;
    timers.Tick = [&](int i) { ticked.push_back(i); };
    f.load();
    timers[1].set_interval(100);
    // Element 2 falls due at 50 and element 1 at 100, so after 100 ms the earlier one ticks first.
    // Element 2 ticks only once, though two of its intervals have passed.
    timers.load(2).set_interval(50);
    p.clock.advance(100);
    p.reactor.pump(0);
    EXPECT_EQ(ticked, (std::vector<int>{2, 1}));
}

// --- timers ---------------------------------------------------------------------------------

class Timers : public ::testing::Test {
protected:
    Program p;
    Form f{p.app, "f"};
    Timer t{&f, "Timer1"};
    int ticks = 0;

    void SetUp() override {
        // The form is loaded before the timer is set, so the countdown starts from SetUp.
        f.load();
        t.Tick = [this] { ++ticks; };
        t.set_interval(1000);
    }
    // Moves the clock and lets the loop run once.
    void after(int ms) {
        p.clock.advance(ms);
        p.reactor.pump(0);
    }
};

TEST_F(Timers, TicksEveryIntervalAndLateTicksComeOnce) {
    after(999);
    EXPECT_EQ(ticks, 0);
    after(1);
    EXPECT_EQ(ticks, 1);
    // At 4500 ms only one late tick comes, and the next one is due 1000 after it ran, at 5500
    // rather than 5000; that is why 999 more gives nothing and 1 more gives the third tick.
    after(3500);  // the loop was busy for three intervals
    EXPECT_EQ(ticks, 2);
    after(999);
    EXPECT_EQ(ticks, 2);
    after(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Timers, EnablingARunningTimerKeepsItsCountdown) {
    after(600);
    // Enabling a timer that is already running keeps its countdown, so the tick still comes at
    // 1000 ms.
    t.set_enabled(true);
    after(400);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Timers, ReEnablingAStoppedTimerAndSettingIntervalRestart) {
    struct Case {
        const char* what;
        std::function<void(Timer&)> act;
    };
    const Case cases[] = {
        {"disable then enable",
         [](Timer& t) {
             t.set_enabled(false);
             t.set_enabled(true);
         }},
        {"same interval again", [](Timer& t) { t.set_interval(1000); }},
    };
    for (const auto& c : cases) {
        ticks = 0;
        t.set_interval(1000);
        after(600);
        // Applied at 600 ms, either act restarts the countdown: nothing comes at 1000, and the
        // tick comes at 1600.
        c.act(t);
        after(400);
        EXPECT_EQ(ticks, 0) << c.what;
        after(600);
        EXPECT_EQ(ticks, 1) << c.what;
    }
}

TEST_F(Timers, IntervalZeroOrDisabledStops) {
    t.set_interval(0);
    after(5000);
    EXPECT_FALSE(t.running());
    // Disabling keeps the interval, so enabling again starts the timer with no new interval set.
    t.set_interval(1000);
    t.set_enabled(false);
    after(5000);
    EXPECT_EQ(ticks, 0);
    t.set_enabled(true);
    EXPECT_TRUE(t.running());
}

TEST_F(Timers, SleepDeliversNoTicks) {
    // Sleeping moves the clock past two intervals but delivers nothing; the next pump gives a
    // single tick.
    p.host.sleep_ms(2500);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(p.host.slept_ms(), 2500);
    p.reactor.pump(0);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Timers, NestedLoopInsideATickRunsOtherTimersButNotItself) {
    Timer other(&f, "Timer2");
    other.set_interval(300);
    std::vector<std::string> log;
    other.Tick = [&] { log.push_back("other"); };
    t.Tick = [&] {
        log.push_back("tick");
        for (int i = 0; i < 4; ++i) {
            // Each step moves the clock 300 so the other timer ticks in each do_events; Timer1
            // falls due again inside its own tick but is not re-entered.
            p.clock.advance(300);  // Timer1 falls due again meanwhile
            p.app.do_events();
        }
        log.push_back("tick done");
    };
    p.clock.advance(1000);
    p.reactor.pump(0);
    // At 1000 ms both timers are due and the other timer ticks first. Inside the tick, the four
    // nested loops give four more "other" entries, and no second "tick" entry.
    EXPECT_EQ(log, (std::vector<std::string>{"other", "tick", "other", "other", "other", "other", "tick done"}));
    // One more interval gives a second tick, so the tick that came due during the nested loop was
    // dropped without stopping the timer.
    after(1000);  // the dropped tick did not stop the timer
    EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 2);
}

TEST_F(Timers, CopyFromTakesIntervalAndEnabled) {
    Timer copy(&f, "Timer1", 1);
    t.set_enabled(false);
    // The copy takes the interval and the disabled state, so it does not run.
    copy.copy_from(t);
    EXPECT_EQ(copy.interval(), 1000);
    EXPECT_FALSE(copy.running());
}

}  // namespace
}  // namespace formtest
