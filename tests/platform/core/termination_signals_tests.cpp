#include "platform/core/termination_signals.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

using platform::FakeClock;
using platform::Reactor;
using platform::TerminationSignals;

// The process lives on through the signals; the step runs only from the loop, on its thread,
// once for the requests the loop finds waiting.
TEST(TerminationSignals, ASignalRunsTheStepFromTheLoopOnItsThread) {
    FakeClock clock;
    Reactor reactor(clock);
    int runs = 0;
    std::thread::id ran_on;
    TerminationSignals requests(reactor, [&] {
        ++runs;
        ran_on = std::this_thread::get_id();
    });
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        runs = 0;
        ASSERT_EQ(std::raise(signal), 0);
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(runs, 0) << "nothing of the program runs in the signal handler";
        ASSERT_TRUE(reactor.run_until([&] { return runs > 0; }, 10000));
        reactor.pump(0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ran_on, std::this_thread::get_id());
    }
    // A signal from another thread reaches the same loop.
    runs = 0;
    std::thread([] { std::raise(SIGTERM); }).join();
    ASSERT_TRUE(reactor.run_until([&] { return runs > 0; }, 10000));
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_THROW(TerminationSignals(reactor, [] {}), std::logic_error) << "the signals are the process's";
}

// A signal the process was started ignoring (nohup) stays ignored, and once the object is gone
// each signal is handled as it was before.
TEST(TerminationSignals, AnIgnoredSignalStaysIgnoredAndTheOldHandlingComesBack) {
    FakeClock clock;
    Reactor reactor(clock);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction hup_before {};
    struct sigaction term_before {};
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &hup_before), 0);
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &term_before), 0);
    int runs = 0;
    {
        TerminationSignals requests(reactor, [&] { ++runs; });
        ASSERT_EQ(std::raise(SIGHUP), 0);
        reactor.pump(0);
        EXPECT_EQ(runs, 0);
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, term_before.sa_handler);
    }
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, term_before.sa_handler);
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGHUP, &hup_before, nullptr);
    // Another may take the signals now.
    EXPECT_NO_THROW(TerminationSignals(reactor, [] {}));
}

}  // namespace
