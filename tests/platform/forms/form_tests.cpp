/*
 * Checks form lifetime as seen through FormSlot, which builds a LogForm on first touch, hands back
 * the same instance until it is unloaded, and builds a fresh one on the next touch. Each instance
 * writes its load, activate, unload, terminate and destroyed events into the fixture's shared log,
 * so the tests compare event order. Unload runs at once, but destruction waits in the app's
 * pending list until the reactor runs with no handler, dispatch or nested loop still using the
 * form. Later tests cover timers, observers, owners, start-up placement, key preview, End with the
 * program's last step, two apps on one reactor, and the command line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "harness.hpp"
#include "platform/forms/timer.hpp"
#include "platform/rt/rt.hpp"

namespace formtest {
namespace {

class Forms : public ::testing::Test {
protected:
    Program p;
    std::vector<std::string> log;
    // The factory calls this on each build, so a test must set it before the first touch; clearing
    // it makes later builds plain LogForms.
    std::function<void(LogForm&)> setup;  // applied to every new instance
    // Every instance, including one waiting for destruction, writes into the same fixture log, so
    // one vector shows the order across instances.
    FormSlot<LogForm> slot{[this] {
        auto f = std::make_unique<LogForm>(p.app, log);
        if (setup) setup(*f);
        return f;
    }};
};

// peek looks without building, while slot() builds and loads; the explicit load() on an already
// loaded form adds no second "f.load".
TEST_F(Forms, LoadsOnFirstTouchOnlyOnce) {
    EXPECT_FALSE(slot.loaded());
    EXPECT_EQ(slot.peek(), nullptr);
    EXPECT_TRUE(log.empty());

    EXPECT_FALSE(slot().visible());  // reading a property is a touch
    EXPECT_TRUE(slot.loaded());
    slot().load();
    slot->set_caption("changed");
    EXPECT_EQ(slot().caption(), "changed");
    EXPECT_EQ(log, (std::vector<std::string>{"f.load"}));
}

// The second show neither makes a second form nor logs a second activate: forms() stays at 1 and
// the window id is unchanged.
TEST_F(Forms, ShowTwiceIsOneWindowBroughtForward) {
    slot().show();
    const auto id = slot().hwnd();
    slot().show();
    EXPECT_TRUE(slot().visible());
    EXPECT_EQ(p.app.forms().size(), 1u);
    EXPECT_EQ(slot().hwnd(), id);
    EXPECT_EQ(log, (std::vector<std::string>{"f.load", "f.activate"}));
}

// Hiding an unloaded form first loads it; the load hook shows it, which logs the activate, and
// only then does the hide take effect.
TEST_F(Forms, HideOnUnloadedFormLoadsItFirst) {
    setup = [](LogForm& f) { f.on_load = [&f] { f.show(); }; };
    slot().set_visible(false);
    EXPECT_TRUE(slot.loaded());
    EXPECT_FALSE(slot().visible());
    EXPECT_EQ(log, (std::vector<std::string>{"f.load", "f.activate"}));
}

// unload returns true and the slot forgets the form at once, but the object stays in
// pending_destruction until pump(0) runs, which is when "f.destroyed" appears.
TEST_F(Forms, UnloadResetsToDesignStateAndDestroysLater) {
    slot().show();
    slot().set_caption("run time");
    const auto first_id = slot().hwnd();
    EXPECT_TRUE(slot.unload());
    EXPECT_FALSE(slot.loaded());
    EXPECT_EQ(p.app.pending_destruction(), 1u);
    p.reactor.pump(0);
    EXPECT_EQ(p.app.pending_destruction(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"f.load", "f.activate", "f.unload", "f.terminate", "f.destroyed"}));

    // The rebuilt form starts from the constructor's "design" caption, hidden, with a different
    // window id.
    EXPECT_EQ(slot().caption(), "design");
    EXPECT_FALSE(slot().visible());
    EXPECT_NE(slot().hwnd(), first_id);
}

TEST_F(Forms, UnloadCancelledKeepsTheFormAsItWas) {
    // Setting cancel in the unload hook makes unload return false; terminate never runs and the
    // caption and visibility stay.
    setup = [](LogForm& f) { f.on_unload = [](bool& cancel) { cancel = true; }; };
    slot().show();
    slot().set_caption("kept");
    EXPECT_FALSE(slot.unload());
    EXPECT_TRUE(slot.loaded());
    EXPECT_TRUE(slot().visible());
    EXPECT_EQ(slot().caption(), "kept");
    EXPECT_EQ(log, (std::vector<std::string>{"f.load", "f.activate", "f.unload"}));
}

TEST_F(Forms, UnloadOfAFormNeverLoadedDoesNothing) {
    // With no instance there is nothing to ask, so unload reports success and logs nothing.
    EXPECT_TRUE(slot.unload());
    EXPECT_FALSE(slot.loaded());
    EXPECT_TRUE(log.empty());
}

// The form's own load unloads it (through a second form's load, as when a loader hands over to
// the main window) and then carries on with its own members and a nested loop.
TEST_F(Forms, UnloadedInsideItsOwnLoadIsNotDestroyedUnderIt) {
    FormSlot<LogForm> next{[this] {
        auto f = std::make_unique<LogForm>(p.app, log, "next");
        // This is the handover: the second form's load unloads the first while the first is still
        // inside its own load.
        f->on_load = [this] { slot.unload(); };
        return f;
    }};
    setup = [&](LogForm& f) {
        // Trace: f.load, then show logs f.activate, then next().show logs next.load, which unloads
        // f (f.unload, f.terminate), then next.activate; control then comes back here.
        f.on_load = [&] {
            f.show();
            next().show();
            EXPECT_FALSE(slot.loaded());
            // The nested loop must not destroy f while its load is still on the stack, so the
            // members touched below are still alive.
            p.app.do_events();
            f.set_caption("still here");
            f.button.set_left(100);
            log.push_back("load continues: " + f.caption());
        };
    };
    // The reference outlives the slot's hold on the form: by the time slot() returns, the load has
    // already unloaded it.
    LogForm& f = slot();
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(f.visible());
    EXPECT_FALSE(slot.loaded());
    // Only this pump, after load has returned, destroys the form, so "f.destroyed" comes after
    // "load continues".
    p.reactor.pump(0);
    EXPECT_EQ(log, (std::vector<std::string>{"f.load", "f.activate", "next.load", "f.unload", "f.terminate",
                                             "next.activate", "load continues: still here", "f.destroyed"}));
    // A later touch builds a fresh form.
    setup = nullptr;
    // setup is cleared first so the rebuilt form's load does not repeat the handover.
    EXPECT_EQ(slot().caption(), "design");
}

TEST_F(Forms, UnloadedInsideItsControlsClickIsNotDestroyedUnderIt) {
    setup = [&](LogForm& f) {
        f.button.Click = [&] {
            // After unload the click keeps using the form's button; destruction is queued, not
            // run, so pending_destruction is 1 when the click returns.
            slot.unload();
            f.button.set_top(5);
            log.push_back("click continues");
        };
    };
    slot().show();
    slot().button.user_click();
    EXPECT_EQ(p.app.pending_destruction(), 1u);
    p.reactor.pump(0);
    EXPECT_EQ(log.back(), "f.destroyed");
    EXPECT_EQ(log[log.size() - 2], "click continues");
}

// A nested loop inside the handler runs the loop's tasks; the form must outlive the handler.
TEST_F(Forms, NestedLoopAfterUnloadInsideDispatchDoesNotDestroy) {
    setup = [&](LogForm& f) {
        f.button.Click = [&] {
            // Neither do_events nor run_until may destroy the form here, because the click is
            // still running.
            slot.unload();
            p.app.do_events();
            // The condition never holds, so this loop runs until its limit of 5 and then returns.
            p.reactor.run_until([] { return false; }, 5);
            f.button.set_top(5);
            log.push_back("click continues");
        };
    };
    slot().show();
    {
        // While this Dispatch is in scope the unloaded form must survive the loops run inside the
        // click; destruction happens only afterwards, in the run_until below.
        App::Dispatch user_action(p.app);
        slot().button.user_click();
    }
    EXPECT_EQ(log.back(), "click continues");
    p.reactor.run_until([&] { return p.app.pending_destruction() == 0; });
    EXPECT_EQ(log.back(), "f.destroyed");
}

// Unloaded from a task of the loop that then runs a nested loop: still not destroyed under it.
TEST_F(Forms, UnloadInsideLoopCallbackWithNestedLoop) {
    slot().show();
    // The raw pointer lets the task reach the instance after unload has made the slot forget it.
    LogForm* f = &slot();
    bool ran = false;
    p.reactor.post([&] {
        slot.unload();
        p.app.do_events();
        f->set_caption("still here");
        log.push_back("task continues");
        ran = true;
    });
    // run_until returns true only when the task has run and the deferred destruction has been
    // done.
    EXPECT_TRUE(p.reactor.run_until([&] { return ran && p.app.pending_destruction() == 0; }));
    EXPECT_EQ(log.back(), "f.destroyed");
    EXPECT_EQ(log[log.size() - 2], "task continues");
}

class TimerForm : public LogForm {
public:
    TimerForm(App& app, std::vector<std::string>& log) : LogForm(app, log) {
        // The timer is set up in the constructor, so it runs as soon as the form loads.
        timer.set_interval(100);
        timer.Tick = [this] { ++ticks; };
        button.Click = [this] {
            unload();
            timer.set_enabled(false);
            timer.set_enabled(true);  // an unloaded form's code cannot start it again
        };
    }
    Timer timer{this, "Timer1"};
    int ticks = 0;
};

TEST_F(Forms, UnloadingStopsItsTimersAndLoadRestartsThem) {
    // A separate slot is used, because the fixture's slot builds plain LogForms.
    FormSlot<TimerForm> ts([this] { return std::make_unique<TimerForm>(p.app, log); });
    TimerForm* first = &ts();
    // 100 ms at an interval of 100 gives exactly one tick, which shows the timer runs after the
    // first touch.
    p.clock.advance(100);
    p.reactor.pump(0);
    EXPECT_EQ(first->ticks, 1);
    {
        App::Dispatch user_action(p.app);  // keeps the form alive to look at it
        ts().button.user_click();
        p.clock.advance(500);
        p.reactor.pump(0);
        // 500 ms more gives no tick, because unload stopped the timer and the set_enabled(true)
        // that followed it in the click did not restart it.
        EXPECT_EQ(first->ticks, 1);
        EXPECT_FALSE(first->timer.running());
    }
    // A fresh load starts the designed timer again.
    TimerForm& second = ts();
    // The rebuilt form is a new object whose timer runs again from its designed interval.
    EXPECT_NE(&second, first);
    p.clock.advance(100);
    p.reactor.pump(0);
    EXPECT_EQ(second.ticks, 1);
}

TEST_F(Forms, ObserverSeesFormsLoadedAndUnloaded) {
    // The observer logs creation, destruction and caption changes only, by control name.
    struct Seen : ControlObserver {
        std::vector<std::string> log;
        void created(Control& c) override { log.push_back("+" + c.name()); }
        void destroyed(Control& c) override { log.push_back("-" + c.name()); }
        void changed(Control& c, Prop p) override {
            if (p == Prop::Caption) log.push_back(c.name() + ".caption");
        }
    } seen;
    p.app.observer = &seen;
    slot().set_caption("x");
    slot.unload();
    slot().set_caption("y");  // the unloaded instance is silent; the new one is mirrored
    p.reactor.pump(0);
    // "-f" comes before the second "+f" even though pump(0) comes later, so the observer hears of
    // the destruction at unload time rather than when the object is freed.
    EXPECT_EQ(seen.log, (std::vector<std::string>{"+f", "f.caption", "-f", "+f", "f.caption"}));
    slot.unload();
    p.reactor.pump(0);
}

TEST_F(Forms, OwnerIsForgottenWhenTheOwnerGoes) {
    // The owned form sits on the stack and outlives its owner; after the owner is destroyed by the
    // pump, owner() must read null.
    LogForm owned(p.app, log, "owned");
    slot().show();
    owned.show(&slot());
    EXPECT_EQ(owned.owner(), &slot());
    slot.unload();
    p.reactor.pump(0);
    EXPECT_EQ(owned.owner(), nullptr);
}

TEST_F(Forms, ACentredFormFirstShowsOverTheMiddleOfItsOwnerOrOfTheScreen) {
    // Owner at (3000, 1500), sized 12000 x 9000 twips; the centred 4000 x 3000 form goes at 3000 +
    // (12000 - 4000) / 2 = 7000 and 1500 + (9000 - 3000) / 2 = 4500.
    slot().move(3000, 1500, 12000, 9000);
    slot().show();
    using P = platform::StartUpPosition;
    // A work area of 800 x 600 pixels below a panel 30 pixels high: 12000 x 9000 twips from (0, 450).
    const platform::RectPx area{0, 30, 800, 600};
    struct Case {
        P position;
        bool with_owner;
        bool screen;
        double left, top;
    };
    // Screen centring gives (12000 - 4000) / 2 = 4000 and 450 + (9000 - 3000) / 2 = 3450.
    // CenterOwner without an owner falls back to the screen; with no work area, or with Manual,
    // the form stays at 0, 0.
    for (const Case& c : {Case{P::CenterOwner, true, true, 3000 + 4000, 1500 + 3000},
                          Case{P::CenterOwner, false, true, 4000, 450 + 3000}, Case{P::CenterOwner, false, false, 0, 0},
                          Case{P::CenterScreen, true, true, 4000, 450 + 3000},
                          Case{P::CenterScreen, false, false, 0, 0}, Case{P::Manual, true, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.position) << c.with_owner << c.screen);
        // With no work area known, screen centring has nothing to centre on, so those cases leave
        // the form where move put it.
        p.host.set_work_area_px(c.screen ? std::optional(area) : std::nullopt);
        LogForm owned(p.app, log, "owned");
        owned.move(0, 0, 4000, 3000);
        owned.set_start_up_position(c.position);
        owned.show(c.with_owner ? &slot() : nullptr);
        EXPECT_EQ(owned.left(), c.left);
        EXPECT_EQ(owned.top(), c.top);
        // Put elsewhere, hidden and shown again: it stays where it was put.
        owned.move(100, 200, 4000, 3000);
        owned.hide();
        // Centring applies only on the first show; a later show, even with an owner, keeps the
        // position set by move.
        owned.show(&slot());
        EXPECT_EQ(owned.left(), 100);
        EXPECT_EQ(owned.top(), 200);
    }
    // Shown over another form, whatever its own start-up position: over that form, unowned.
    for (P position : {P::Manual, P::CenterOwner, P::CenterScreen}) {
        LogForm over(p.app, log, "over");
        over.set_start_up_position(position);
        over.move(0, 0, 4000, 3000);
        // show_over centres over the given form whatever the start-up position is, and leaves the
        // form without an owner.
        over.show_over(slot());
        EXPECT_EQ(over.left(), 3000 + 4000);
        EXPECT_EQ(over.top(), 1500 + 3000);
        EXPECT_EQ(over.owner(), nullptr);
    }
    // An owner near the screen's top-left corner, or a form larger than the screen, never puts
    // the form off that corner.
    slot().move(0, 0, 2000, 2000);
    LogForm owned(p.app, log, "owned");
    owned.move(0, 0, 4000, 3000);
    owned.set_start_up_position(P::CenterOwner);
    owned.show(&slot());
    EXPECT_EQ(owned.left(), 0);
    EXPECT_EQ(owned.top(), 0);
    p.host.set_work_area_px(area);
    LogForm large(p.app, log, "large");
    // A 20000 x 12000 form on the 12000 x 9000 area would go at -4000 and 450 - 1500 = -1050; it
    // is clamped to the area's corner, (0, 450).
    large.move(0, 0, 20000, 12000);
    large.set_start_up_position(P::CenterScreen);
    large.show();
    EXPECT_EQ(large.left(), 0);
    EXPECT_EQ(large.top(), 450);
}

TEST_F(Forms, KeyPreviewDecidesWhoHearsAKeyFirst) {
    struct Case {
        bool preview;
        bool focus;
        std::vector<std::string> heard;
    };
    // With preview on, the form hears the key first and the focused control after; with preview
    // off, only the focused control hears it; with nothing focused, the form hears it in both
    // cases.
    const Case cases[] = {
        {true, true, {"form 65", "button 65"}},
        {false, true, {"button 65"}},
        {true, false, {"form 65"}},
        {false, false, {"form 65"}},
    };
    for (const auto& c : cases) {
        LogForm f(p.app, log);
        std::vector<std::string> heard;
        f.KeyDown = [&](int k, int) { heard.push_back("form " + std::to_string(k)); };
        f.button.KeyDown = [&](int k, int) { heard.push_back("button " + std::to_string(k)); };
        f.set_key_preview(c.preview);
        if (c.focus) f.set_focus(f.button);
        f.show();
        f.user_key_down(65, 2);
        EXPECT_EQ(heard, c.heard) << "preview " << c.preview << " focus " << c.focus;
    }
}

TEST_F(Forms, KeysDoNotReachAFocusedControlThatIsGone) {
    LogForm f(p.app, log);
    std::vector<int> heard;
    f.set_key_preview(true);
    f.KeyDown = [&](int k, int) { heard.push_back(k); };
    {
        // temp is destroyed at the end of this block while it still holds focus, so the form must
        // drop it as the focus target rather than call its handler.
        Button temp(&f, "temp");
        temp.KeyDown = [&](int, int) { ADD_FAILURE() << "key delivered to an unloaded control"; };
        f.set_focus(temp);
    }
    f.user_key_down(13, 0);
    EXPECT_EQ(heard, (std::vector<int>{13}));
}

// --- End ------------------------------------------------------------------------------------

TEST_F(Forms, EndPassesThroughSkipTheFailingStep) {
    bool after = false;
    setup = [&](LogForm& f) {
        f.button.Click = [&] {
            try {
                // ProgramEnd must leave try_step and must not be catchable as std::exception, or
                // the catch below would report it and "after" would be set.
                rt::try_step([&] { p.app.end(); });
            } catch (const std::exception&) {
                ADD_FAILURE() << "End was caught as an error";
            }
            after = true;
        };
    };
    EXPECT_THROW(slot().button.user_click(), ProgramEnd);
    EXPECT_FALSE(after);
    EXPECT_TRUE(p.app.ended());
    EXPECT_TRUE(log.size() == 1 && log[0] == "f.load") << "End runs no unload procedures";
}

TEST_F(Forms, RunReturnsWhenAHandlerEnds) {
    // Building the timer on slot() loads the form, and the timer then runs on it.
    Timer t(&slot(), "Timer1");
    t.set_interval(1000);
    int ticks = 0;
    // Each tick moves the clock a full interval so the next tick is due. The clock is advanced
    // once before run, so ticks come at 1, 2 and 3, and the third ends the program.
    t.Tick = [&] {
        if (++ticks == 3) p.app.end();
        p.clock.advance(1000);
    };
    p.clock.advance(1000);
    // run absorbs the ProgramEnd thrown from the tick and returns normally, with ended() set.
    p.app.run();
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(p.app.ended());
}

TEST_F(Forms, EndFromFormUnloadLeavesUnloadAtOnce) {
    // End inside the unload hook leaves unload through ProgramEnd, so the log ends at "f.unload"
    // with no terminate.
    setup = [this](LogForm& f) { f.on_unload = [this](bool&) { p.app.end(); }; };
    slot().show();
    EXPECT_THROW(slot.unload(), ProgramEnd);
    EXPECT_TRUE(p.app.ended());
    EXPECT_EQ(log.back(), "f.unload");
}

// What the program must do before it ends runs once, before the end, whichever way End is
// called; an End inside it is the same end.
TEST_F(Forms, EndRunsTheProgramsLastStepOnceFirst) {
    int runs = 0;
    // The step sees the program not yet ended; its own call to end joins the End in progress
    // instead of running the step again.
    p.app.before_end = [&] {
        ++runs;
        EXPECT_FALSE(p.app.ended());
        p.app.end();
    };
    setup = [this](LogForm& f) { f.on_unload = [this](bool&) { p.app.end(); }; };
    slot().show();
    EXPECT_THROW(slot.unload(), ProgramEnd);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(p.app.ended());
    // Later calls to end still throw ProgramEnd, but they do not run the step again.
    EXPECT_THROW(p.app.end(), ProgramEnd);
    EXPECT_EQ(runs, 1);
}

// The program's last step is run by ends that are not End too (the front end's, after an
// untrapped run-time error): still once, whichever comes first, and what it throws never
// changes how the program ends.
TEST_F(Forms, TheLastStepRunsOnceAndWhatItThrowsStaysInIt) {
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"run-time error", [] { throw rt::RuntimeError(rt::ErrFileNotFound); }},
        {"other exception", [] { throw std::runtime_error("disk gone"); }},
        {"End", [this] { p.app.end(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        p.app.before_end = [&] {
            ++runs;
            c.fail();
        };
        // run_before_end swallows whatever the step throws, including a run-time error, another
        // exception or an End, and runs the step only once.
        EXPECT_NO_THROW(p.app.run_before_end());
        EXPECT_EQ(runs, 1);
        EXPECT_NO_THROW(p.app.run_before_end());
        EXPECT_THROW(p.app.end(), ProgramEnd);
        EXPECT_EQ(runs, 1);

        // End first: the step's failure does not take End's place.
        p.app.before_end = [&] {
            ++runs;
            c.fail();
        };
        // The step's own failure is swallowed; ProgramEnd is what leaves end.
        EXPECT_THROW(p.app.end(), ProgramEnd);
        EXPECT_EQ(runs, 2);
        EXPECT_NO_THROW(p.app.run_before_end());
        EXPECT_EQ(runs, 2);
    }
}

// --- several programs in one process -----------------------------------------------------------

TEST(TwoApps, ShareOneLoopButNothingElse) {
    FakeClock clock;
    // One clock and one reactor serve both apps; hosts, titles, forms and ended state are kept per
    // app.
    Reactor reactor(clock);
    ScriptedHost host_a(reactor, clock), host_b(reactor, clock);
    App a(reactor, host_a), b(reactor, host_b);
    a.title = "A";
    b.title = "B";
    std::vector<std::string> log;
    FormSlot<LogForm> fa([&] { return std::make_unique<LogForm>(a, log, "a"); });
    FormSlot<LogForm> fb([&] { return std::make_unique<LogForm>(b, log, "b"); });

    Timer ta(&fa(), "t"), tb(&fb(), "t");
    int ticks_a = 0, ticks_b = 0;
    ta.Tick = [&] { ++ticks_a; };
    tb.Tick = [&] { ++ticks_b; };
    ta.set_interval(100);
    tb.set_interval(100);

    // OK boxes need no script. Each host records one box, with its own app's title as the default
    // title.
    a.msg_box("hello");
    b.msg_box("hello");
    ASSERT_EQ(host_a.messages().size(), 1u);
    EXPECT_EQ(host_a.messages()[0].title, "A");
    EXPECT_EQ(host_b.messages()[0].title, "B");
    EXPECT_EQ(a.forms().size(), 1u);
    EXPECT_EQ(b.forms().size(), 1u);

    EXPECT_THROW(a.end(), ProgramEnd);
    EXPECT_FALSE(b.ended());
    // After 250 ms at an interval of 100, b ticks only once per pump, since late ticks come once;
    // a's timer stays silent once a has ended.
    clock.advance(250);
    reactor.pump(0);
    EXPECT_EQ(ticks_a, 0) << "an ended program's timers are silent";
    EXPECT_EQ(ticks_b, 1);
}

TEST(AppBasics, CommandLineAndScreen) {
    Program p;
    const char* argv[] = {"/opt/tw/tablewright", "-ocg"};
    // command is argv[1] onward joined by single spaces, so "b c" looks the same as two arguments;
    // with argc 1 it is empty.
    p.app.set_command_line(2, argv);
    EXPECT_EQ(p.app.command, "-ocg");
    const char* argv3[] = {"tw", "a", "b c"};
    p.app.set_command_line(3, argv3);
    EXPECT_EQ(p.app.command, "a b c");
    p.app.set_command_line(1, argv);
    EXPECT_EQ(p.app.command, "");

    // The screen reads twips per pixel from the host on each call, 15 by default, so a later
    // change on the host shows at once.
    EXPECT_EQ(p.app.screen().twips_per_pixel_x, 15);
    p.host.set_twips_per_pixel(12);
    EXPECT_EQ(p.app.screen().twips_per_pixel_y, 12);

    EXPECT_FALSE(p.app.prev_instance());
    // prev_instance is false until a check is installed and returns what that check returns.
    p.app.prev_instance_check = [] { return true; };
    EXPECT_TRUE(p.app.prev_instance());
}

}  // namespace
}  // namespace formtest
