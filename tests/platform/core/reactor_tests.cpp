/*
 * Tests the Reactor event loop: timers, watched descriptors, posted tasks and post_next tasks,
 * driven by pump, run, run_until and wait_until. Most tests use the ReactorTest fixture, whose
 * Reactor reads a FakeClock, so deadlines pass only when a test calls advance. Real socket pairs
 * and pipes supply descriptor readiness. Handlers append to a shared log so that tests can compare
 * the order of callbacks. Much of the suite checks reentrancy: nested pumps inside handlers,
 * cancelling or unwatching from callbacks, exceptions leaving pump, and depth returning to 0. A
 * few tests use SystemClock to measure real waits.
 */
#include "platform/core/reactor.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rt/rt_error.hpp"

namespace {

using platform::FakeClock;
using platform::IoError;
using platform::IoReadable;
using platform::IoWritable;
using platform::Reactor;
using platform::SystemClock;

// A connected pair of non-blocking stream sockets, closed on destruction.
struct Pair {
    // -1 marks an end that was never opened; the destructor closes only ends that are 0 or above.
    int a = -1, b = -1;
    Pair() {
        int fds[2];
        // Non-blocking, so read_a on an empty socket returns at once with "" instead of hanging
        // the test.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) throw std::runtime_error("socketpair");
        a = fds[0];
        b = fds[1];
    }
    ~Pair() {
        if (a >= 0) ::close(a);
        if (b >= 0) ::close(b);
    }
    // A short or failed write fails the test through ASSERT_EQ.
    void send_to_a(const std::string& s) const { ASSERT_EQ(::write(b, s.data(), s.size()), ssize_t(s.size())); }
    // Reads up to n bytes from a; "" when nothing is there.
    std::string read_a(std::size_t n = 4096) const {
        std::string buf(n, '\0');
        ssize_t got = ::read(a, buf.data(), n);
        // A read of 0 or −1, as when no data is waiting, gives "".
        return got > 0 ? buf.substr(0, std::size_t(got)) : std::string();
    }
};

std::int64_t real_ms() {
    using namespace std::chrono;
    // Real elapsed time, used to prove that waits against the fake clock do not block for fake
    // durations.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class ReactorTest : public ::testing::Test {
protected:
    FakeClock clock;
    // Declared after clock, so clock is constructed before the reactor takes it.
    Reactor reactor{clock};
    std::vector<std::string> log;
};

// --- timers -------------------------------------------------------------------------------------

TEST_F(ReactorTest, TimersFireByDeadlineThenCreationOnceHoweverLate) {
    reactor.add_timer(30, [&] { log.push_back("c30"); });
    reactor.add_timer(10, [&] { log.push_back("a10"); });
    // Same deadline as a10; among equal deadlines, creation order decides.
    reactor.add_timer(10, [&] { log.push_back("b10"); });
    reactor.add_timer(20, [&] { log.push_back("x20"); });

    // At 9 ms nothing is due yet.
    clock.advance(9);
    reactor.pump();
    EXPECT_TRUE(log.empty());

    clock.advance(1000);  // far past every deadline
    reactor.pump();
    // The second pump shows each timer fires once, however late the pump comes.
    reactor.pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a10", "b10", "x20", "c30"}));
    EXPECT_FALSE(reactor.next_deadline_ms().has_value());
}

TEST_F(ReactorTest, CancelFromInsideATimerAndOfFiredOrUnknownIds) {
    Reactor::TimerId self = 0, later = 0;
    self = reactor.add_timer(10, [&] {
        log.push_back("self");
        reactor.cancel_timer(self);   // already fired: ignored
        reactor.cancel_timer(later);  // due in the same round: must not fire
        reactor.cancel_timer(9999);   // unknown: ignored
    });
    later = reactor.add_timer(10, [&] { log.push_back("later"); });
    // later was cancelled by self in the same round, so only self runs.
    clock.advance(10);
    reactor.pump();
    reactor.pump();
    EXPECT_EQ(log, std::vector<std::string>{"self"});
}

TEST_F(ReactorTest, TimerAddedInsideATimerFiresInALaterPump) {
    // A timer that re-arms itself with no delay must not keep one pump busy for ever.
    int fired = 0;
    std::function<void()> again = [&] {
        ++fired;
        // A timer added during a pump, even with 0 delay, waits for the next pump, so each pump
        // fires exactly one.
        reactor.add_timer(0, again);
    };
    reactor.add_timer(0, again);
    reactor.pump();
    EXPECT_EQ(fired, 1);
    reactor.pump();
    EXPECT_EQ(fired, 2);
}

TEST_F(ReactorTest, NestedPumpFromATimerRunsTheOthersOnce) {
    int inner_depth = 0;
    reactor.add_timer(10, [&] {
        log.push_back("outer");
        reactor.post([&] { log.push_back("task"); });
        reactor.pump();  // DoEvents
        log.push_back("outer done");
    });
    // Runs from the outer timer's nested pump, where depth is 2.
    reactor.add_timer(10, [&] {
        inner_depth = reactor.depth();
        log.push_back("inner");
    });
    clock.advance(10);
    reactor.pump();
    reactor.pump();
    // The nested pump runs the posted task and the other due timer before the outer timer resumes.
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "task", "inner", "outer done"}));
    EXPECT_EQ(inner_depth, 2);
    EXPECT_EQ(reactor.depth(), 0);
}

// --- descriptors --------------------------------------------------------------------------------

TEST_F(ReactorTest, FdCallbackIsNotReenteredAndLeftoverReadinessIsDeliveredLater) {
    Pair p;
    int calls = 0, on_stack = 0, max_on_stack = 0;
    bool hidden_while_busy = false;
    reactor.watch(p.a, IoReadable, [&](unsigned ready) {
        EXPECT_TRUE(ready & IoReadable);
        ++calls;
        max_on_stack = std::max(max_on_stack, ++on_stack);
        if (calls == 1) {
            p.send_to_a("y");
            // Still readable, but our own callback is on the stack: nested pumps must not call it.
            reactor.pump();
            reactor.pump(5);
            // While a watch's callback runs, the watch is absent from watches(), so nested pumps
            // cannot deliver it.
            hidden_while_busy = reactor.watches().empty();
        }
        p.read_a(1);  // one byte at a time: the rest must not be stranded
        --on_stack;
    });
    p.send_to_a("x");
    // Up to 5 pumps, until the leftover byte "y" has been delivered.
    for (int i = 0; i < 5 && calls < 2; ++i) reactor.pump();
    EXPECT_EQ(calls, 2);
    // A peak of 1 proves the callback was never on the stack twice.
    EXPECT_EQ(max_on_stack, 1);
    EXPECT_TRUE(hidden_while_busy);
    ASSERT_EQ(reactor.watches().size(), 1u);  // back in the set once it returned
    reactor.pump();
    EXPECT_EQ(calls, 2);  // both bytes read: nothing more to deliver
}

TEST_F(ReactorTest, NestedPumpInsideAnFdCallbackServesOtherWatchesAndTimers) {
    Pair first, second;
    bool timer_fired = false;
    std::string second_got;
    reactor.watch(first.a, IoReadable, [&](unsigned) {
        first.read_a();
        // Moving the clock 10 ms makes the timer due inside this nested pump.
        clock.advance(10);
        reactor.pump();
        log.push_back(timer_fired && !second_got.empty() ? "served inside" : "not served");
    });
    reactor.watch(second.a, IoReadable, [&](unsigned) {
        std::string got = second.read_a();
        // Readiness seen by the outer round was used up by the nested pump: no empty calls.
        log.push_back(got.empty() ? "called without data" : "second");
        second_got += got;
    });
    reactor.add_timer(10, [&] { timer_fired = true; });
    first.send_to_a("1");
    second.send_to_a("2");
    reactor.pump();
    reactor.pump();
    // second runs once, inside first's nested pump, and the outer round does not call it again.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "served inside"}));
}

TEST_F(ReactorTest, UnwatchAndModifyFromInsideCallbacks) {
    Pair p, q, r;
    int p_calls = 0, q_calls = 0, r_calls = 0;
    Reactor::WatchId pid = 0, qid = 0, rid = 0;
    pid = reactor.watch(p.a, IoReadable, [&](unsigned) {
        ++p_calls;
        // Removing and disabling watches mid-round stops q and r, though both are already
        // readable.
        reactor.unwatch(pid);  // its own watch, while running
        reactor.unwatch(qid);  // another one ready in the same round
        // Events 0 keeps r registered but delivers nothing.
        reactor.modify(rid, 0);
    });
    qid = reactor.watch(q.a, IoReadable, [&](unsigned) { ++q_calls; });
    rid = reactor.watch(r.a, IoReadable, [&](unsigned) { ++r_calls; });
    p.send_to_a("p");
    q.send_to_a("q");
    r.send_to_a("r");
    reactor.pump();
    reactor.pump();
    EXPECT_EQ(p_calls, 1);
    EXPECT_EQ(q_calls, 0);
    EXPECT_EQ(r_calls, 0);

    // r's byte was never read, so re-enabling it delivers it on the next pump.
    reactor.modify(rid, IoReadable);
    reactor.pump();
    EXPECT_EQ(r_calls, 1);
    reactor.unwatch(pid);  // already gone: ignored
}

TEST_F(ReactorTest, WatchAddedInsideACallbackWorks) {
    Pair p, q;
    std::string got;
    reactor.watch(p.a, IoReadable, [&](unsigned) {
        got += p.read_a();
        // The watch added here is delivered q's waiting byte in a later pump.
        reactor.watch(q.a, IoReadable, [&](unsigned) { got += q.read_a(); });
    });
    p.send_to_a("p");
    q.send_to_a("q");
    reactor.pump();
    reactor.pump();
    EXPECT_EQ(got, "pq");
}

TEST_F(ReactorTest, ReadyEventsReportWritableAndHangUp) {
    Pair p;
    unsigned seen = 0;
    // A fresh socket has room to send, so it reports exactly IoWritable.
    auto id = reactor.watch(p.a, IoWritable, [&](unsigned ready) { seen = ready; });
    reactor.pump();
    EXPECT_EQ(seen, IoWritable);
    reactor.unwatch(id);

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    ::close(fds[1]);
    seen = 0;
    reactor.watch(fds[0], IoReadable, [&](unsigned ready) { seen = ready; });
    reactor.pump();
    EXPECT_TRUE(seen & IoError);
    ::close(fds[0]);
}

// --- posted tasks -------------------------------------------------------------------------------

TEST_F(ReactorTest, PostedTasksRunInOrderAndRepostsWaitForTheNextRound) {
    reactor.post([&] {
        log.push_back("1");
        reactor.post([&] { log.push_back("4"); });
    });
    reactor.post([&] { log.push_back("2"); });
    reactor.post([&] { log.push_back("3"); });
    // post only queues; running waits for a pump.
    EXPECT_TRUE(log.empty());  // nothing runs at post time
    reactor.pump();
    // "4" was posted during this pump, so it waits for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
    reactor.pump();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(ReactorTest, NestedPumpInsideATaskKeepsPostingOrder) {
    reactor.post([&] {
        log.push_back("1");
        reactor.post([&] { log.push_back("3"); });
        reactor.pump();
        log.push_back("1 done");
    });
    reactor.post([&] { log.push_back("2"); });
    reactor.pump();
    // The nested pump runs "2", queued first, then "3"; the outer task resumes after both.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "1 done"}));
}

// What a handler posts to run next runs as soon as that handler returns: before the posted tasks,
// the due timers and the other ready descriptors that were already waiting, whichever kind of
// handler posted it.
TEST_F(ReactorTest, ATaskToRunNextGoesAheadOfEverythingThatWaits) {
    Pair first, second;
    const auto waiting = [&] {
        reactor.post([&] { log.push_back("task"); });
        reactor.add_timer(0, [&] { log.push_back("timer"); });
    };
    reactor.watch(first.a, IoReadable, [&](unsigned) {
        first.read_a();
        log.push_back("first");
        // Queues a plain task and a 0-delay timer before the post_next call, yet both must run
        // after it.
        waiting();
        reactor.post_next([&] { log.push_back("next after first"); });
    });
    reactor.watch(second.a, IoReadable, [&](unsigned) {
        second.read_a();
        log.push_back("second");
    });
    first.send_to_a("x");
    second.send_to_a("y");
    reactor.pump();
    reactor.pump();
    // first's post_next runs as soon as first returns, before second's ready descriptor and before
    // the task and timer first queued.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "next after first", "second", "task", "timer"}));

    log.clear();
    waiting();
    reactor.post([&] {
        log.push_back("posting");
        reactor.post_next([&] {
            log.push_back("next");
            reactor.post_next([&] { log.push_back("next of next"); });
        });
    });
    // A timer's post_next runs right after that timer.
    reactor.add_timer(0, [&] { reactor.post_next([&] { log.push_back("next after timer"); }); });
    reactor.pump();
    // A post_next from inside another post_next also goes ahead of the waiting timer.
    EXPECT_EQ(log, (std::vector<std::string>{"task", "posting", "next", "next of next", "timer", "next after timer"}));
}

// --- exceptions ---------------------------------------------------------------------------------

TEST_F(ReactorTest, ExceptionsPassOutAndTheReactorKeepsWorking) {
    Pair p;
    struct Source {
        const char* name;
        std::function<void(std::function<void()>)> install;
    };
    // Three ways to install a throwing callback, so each source is checked for letting exceptions
    // out.
    const Source sources[] = {
        {"timer", [&](std::function<void()> f) { reactor.add_timer(0, f); }},
        {"task", [&](std::function<void()> f) { reactor.post(f); }},
        {"fd",
         [&](std::function<void()> f) {
             p.send_to_a("!");
             // Shared so the callback can read its own id, which is assigned only after watch
             // returns; it unwatches itself so it runs once.
             auto id = std::make_shared<Reactor::WatchId>();
             *id = reactor.watch(p.a, IoReadable, [&, f, id](unsigned) {
                 p.read_a();
                 reactor.unwatch(*id);
                 f();
             });
         }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        s.install([] { throw std::runtime_error("boom"); });
        // Each exception passes out of pump or run_until, and depth returns to 0.
        EXPECT_THROW(reactor.pump(), std::runtime_error);
        EXPECT_EQ(reactor.depth(), 0);
        s.install([] { throw platform::ProgramEnd{}; });
        EXPECT_THROW(reactor.run_until([] { return false; }, 1000), platform::ProgramEnd);
        EXPECT_EQ(reactor.depth(), 0);
        bool after = false;
        reactor.post([&] { after = true; });
        // After both throws the reactor still runs posted work.
        EXPECT_TRUE(reactor.run_until([&] { return after; }, 1000));
    }

    // A callback that threw is not left marked as running.
    int calls = 0;
    p.send_to_a("ab");
    reactor.watch(p.a, IoReadable, [&](unsigned) {
        ++calls;
        p.read_a(1);
        if (calls == 1) throw std::runtime_error("once");
    });
    EXPECT_THROW(reactor.pump(), std::runtime_error);
    // The callback that threw is delivered again with the byte left unread.
    reactor.pump();
    EXPECT_EQ(calls, 2);
}

TEST_F(ReactorTest, RunStopsOnStopAndPassesProgramEndOut) {
    // The timer posts a task that calls stop, and run returns after it.
    reactor.add_timer(0, [&] { reactor.post([&] { reactor.stop(); }); });
    reactor.run();
    EXPECT_TRUE(reactor.stopped());

    Reactor other(clock);
    other.post([] { throw platform::ProgramEnd{}; });
    // ProgramEnd passes out of run as well.
    EXPECT_THROW(other.run(), platform::ProgramEnd);
}

// --- waiting ------------------------------------------------------------------------------------

TEST_F(ReactorTest, RunUntilAdvancesTheFakeClockToEachDeadline) {
    bool done = false;
    reactor.add_timer(1000, [&] { log.push_back("1000"); });
    reactor.add_timer(60000, [&] {
        log.push_back("60000");
        done = true;
    });
    reactor.add_timer(90000, [&] { log.push_back("90000"); });
    const std::int64_t start = real_ms();
    // With no time limit, run_until moves the fake clock straight to each deadline, 1000 then
    // 60000, and stops once done is true, leaving the 90000 timer. All of this takes well under 2
    // s of real time.
    EXPECT_TRUE(reactor.run_until([&] { return done; }));
    EXPECT_EQ(clock.now_ms(), 60000);
    EXPECT_EQ(log, (std::vector<std::string>{"1000", "60000"}));
    EXPECT_LT(real_ms() - start, 2000);

    EXPECT_FALSE(reactor.run_until([] { return false; }, 50));  // ends on real time, not fake
}

TEST_F(ReactorTest, PumpWithAFakeClockBlocksAtMostMaxWaitOfRealTime) {
    // Due far in fake time; pump(20) must return after at most 20 ms of real time.
    reactor.add_timer(10'000'000, [] {});
    const std::int64_t start = real_ms();
    reactor.pump(20);
    EXPECT_LT(real_ms() - start, 2000);
}

TEST_F(ReactorTest, WaitUntilWithAFakeClockEndsWhenTheClockPassesTheTimeout) {
    // A handler that sleeps moves the fake clock; the wait's time-out is counted on it too.
    reactor.post([&] { clock.advance(500); });
    // The task moves the fake clock 500 ms, past the 100 ms limit, so the wait ends false.
    EXPECT_FALSE(reactor.wait_until([] { return false; }, 100));
}

TEST(ReactorRealClockTest, WaitUntilTimesOutAndPumpWakesAtTheNextDeadline) {
    SystemClock clock;
    Reactor reactor(clock);

    std::int64_t start = real_ms();
    // With a real clock the wait must last at least its 50 ms.
    EXPECT_FALSE(reactor.wait_until([] { return false; }, 50));
    std::int64_t took = real_ms() - start;
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 5000);

    bool fired = false;
    reactor.add_timer(30, [&] { fired = true; });
    start = real_ms();
    reactor.pump(20000);  // the wait is cut at the timer's deadline, and the timer fires
    took = real_ms() - start;
    EXPECT_TRUE(fired);
    EXPECT_GE(took, 29);
    EXPECT_LT(took, 10000);

    fired = false;
    reactor.add_timer(20, [&] { fired = true; });
    // wait_until returns true once the timer fires.
    EXPECT_TRUE(reactor.wait_until([&] { return fired; }, 10000));
}

// --- front-end view -----------------------------------------------------------------------------

TEST_F(ReactorTest, WatchesDeadlinesAndChangeNotices) {
    int changes = 0;
    // on_change is expected once for each change to watches, timers or posted work.
    reactor.on_change = [&] { ++changes; };
    Pair p;

    auto id = reactor.watch(p.a, IoReadable, [](unsigned) {});
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(reactor.watches().size(), 1u);
    EXPECT_EQ(reactor.watches()[0].fd, p.a);
    EXPECT_EQ(reactor.watches()[0].events, unsigned(IoReadable));
    reactor.modify(id, IoReadable | IoWritable);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(reactor.watches()[0].events, unsigned(IoReadable | IoWritable));
    reactor.unwatch(id);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(reactor.watches().empty());

    clock.advance(100);
    EXPECT_FALSE(reactor.next_deadline_ms().has_value());
    auto late = reactor.add_timer(50, [] {});
    auto soon = reactor.add_timer(20, [] {});
    // The clock is at 100: soon falls due at 120 and late at 150.
    EXPECT_EQ(reactor.next_deadline_ms(), 120);
    reactor.cancel_timer(soon);
    EXPECT_EQ(reactor.next_deadline_ms(), 150);
    // Three watch changes, two timer adds and one cancel make 6.
    EXPECT_EQ(changes, 6);
    // Posted work is due at once, so a front end with its own loop knows to pump now.
    reactor.post([] {});
    EXPECT_EQ(changes, 7);
    // Posted work is due now, the clock's current 100.
    EXPECT_EQ(reactor.next_deadline_ms(), 100);
    reactor.pump();
    // Once the task has run, the next deadline is late's 150 again.
    EXPECT_EQ(reactor.next_deadline_ms(), 150);
    reactor.cancel_timer(late);
    EXPECT_FALSE(reactor.next_deadline_ms().has_value());
}

}  // namespace
