#include "platform/core/termination_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using platform::FakeClock;
using platform::Reactor;
using platform::TerminationSignals;

// The process lives on through the signal; the step runs only from the loop, on its thread.
TEST(TerminationSignals, ASignalRunsTheStepFromTheLoopOnItsThread) {
    FakeClock clock;
    Reactor reactor(clock);
    struct Case {
        const char* what;
        int signal;
        bool other_thread;
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM, false}, Case{"SIGHUP", SIGHUP, false},
                          Case{"SIGTERM from another thread", SIGTERM, true}}) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        std::thread::id ran_on;
        TerminationSignals requests(reactor, [&] {
            ++runs;
            ran_on = std::this_thread::get_id();
        });
        if (c.other_thread)
            std::thread([&] { std::raise(c.signal); }).join();
        else
            ASSERT_EQ(std::raise(c.signal), 0);
        EXPECT_EQ(runs, 0) << "nothing of the program runs in the signal handler";
        ASSERT_TRUE(reactor.run_until([&] { return runs > 0; }, 10000));
        reactor.pump(0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ran_on, std::this_thread::get_id());
        EXPECT_THROW(TerminationSignals(reactor, [] {}), std::logic_error) << "the signals are the process's";
    }
}

// The earlier handling of the signals in these tests: it counts, so that a signal that reaches
// it does not end the test.
volatile std::sig_atomic_t g_earlier_calls = 0;
extern "C" void CountEarlier(int) { g_earlier_calls = g_earlier_calls + 1; }

struct sigaction Counting() {
    struct sigaction counting {};
    counting.sa_handler = CountEarlier;
    sigemptyset(&counting.sa_mask);
    return counting;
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

    // A request gives back what was taken, and only that: the ignored signal stays ignored.
    const struct sigaction counting = Counting();
    ASSERT_EQ(sigaction(SIGTERM, &counting, nullptr), 0);
    {
        TerminationSignals requests(reactor, [&] { ++runs; });
        ASSERT_EQ(std::raise(SIGTERM), 0);
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_EQ(now.sa_handler, CountEarlier);
        ASSERT_TRUE(reactor.run_until([&] { return runs > 0; }, 10000));
    }
    sigaction(SIGTERM, &term_before, nullptr);
    sigaction(SIGHUP, &hup_before, nullptr);
    // Another may take the signals now.
    EXPECT_NO_THROW(TerminationSignals(reactor, [] {}));
}

// One request is all a program gets: the first signal, either of the two, gives both their
// earlier handling back in the handler itself, before the loop has looked, so the next one is
// handled as before whatever the loop is doing.
TEST(TerminationSignals, TheFirstSignalGivesBothSignalsTheirEarlierHandlingBack) {
    FakeClock clock;
    Reactor reactor(clock);
    struct sigaction term_before {};
    struct sigaction hup_before {};
    const struct sigaction counting = Counting();
    ASSERT_EQ(sigaction(SIGTERM, &counting, &term_before), 0);
    ASSERT_EQ(sigaction(SIGHUP, &counting, &hup_before), 0);
    for (const int first : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(first == SIGTERM ? "SIGTERM first" : "SIGHUP first");
        g_earlier_calls = 0;
        int runs = 0;
        bool earlier_in_step = false;
        {
            TerminationSignals requests(reactor, [&] {
                ++runs;
                struct sigaction now {};
                sigaction(SIGTERM, nullptr, &now);
                earlier_in_step = now.sa_handler == CountEarlier;
            });
            ASSERT_EQ(std::raise(first), 0);
            EXPECT_EQ(g_earlier_calls, 0) << "the first signal is the program's request";
            for (const int signal : {SIGTERM, SIGHUP}) {
                struct sigaction now {};
                sigaction(signal, nullptr, &now);
                EXPECT_EQ(now.sa_handler, CountEarlier) << signal;
            }
            ASSERT_EQ(std::raise(SIGTERM), 0);
            ASSERT_EQ(std::raise(SIGHUP), 0);
            EXPECT_EQ(g_earlier_calls, 2) << "the later ones reach the earlier handling";
            ASSERT_TRUE(reactor.run_until([&] { return runs > 0; }, 10000));
            reactor.pump(0);
            EXPECT_EQ(runs, 1);
            EXPECT_TRUE(earlier_in_step);
        }
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_EQ(now.sa_handler, CountEarlier);
    }
    sigaction(SIGTERM, &term_before, nullptr);
    sigaction(SIGHUP, &hup_before, nullptr);
}

// What the forked program below tells its test through its pipe.
constexpr char kListening = 'L';
constexpr char kEnding = 'E';
// Its exit codes when no signal ended it.
constexpr int kEndReturned = 3;
constexpr int kNeverAsked = 4;
// How long the test waits for the program at each step. No step takes more than a moment, even on
// a loaded machine, while a program that a fault keeps alive costs the suite this much each case.
constexpr int kStepLimitMs = 5000;

constexpr int kGone = 0;
constexpr int kNothingInTime = -1;

// The byte the program sent next; kGone at its end, kNothingInTime when neither came within
// kStepLimitMs.
int NextByte(int fd) {
    pollfd p{fd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&p, 1, kStepLimitMs)) < 0 && errno == EINTR) {
    }
    if (ready != 1) return kNothingInTime;
    char byte = 0;
    return ::read(fd, &byte, 1) == 1 ? byte : kGone;
}

// A program whose end is held up (its step waits, as for a disk or a box that never answers)
// is ended by the next signal as the system ends a program: by the signal itself.
TEST(TerminationSignals, ASecondSignalEndsAProgramWhoseEndIsHeldUp) {
    struct Case {
        int first;
        int second;
    };
    for (const Case& c : {Case{SIGTERM, SIGTERM}, Case{SIGHUP, SIGTERM}, Case{SIGTERM, SIGHUP}}) {
        SCOPED_TRACE(std::string(c.first == SIGTERM ? "SIGTERM" : "SIGHUP") + " then " +
                     (c.second == SIGTERM ? "SIGTERM" : "SIGHUP"));
        int told[2];
        int held[2];
        ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            ::close(held[1]);
            // The system's own handling is what a second signal must come back to, however the
            // test itself was started.
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
            FakeClock clock;
            Reactor reactor(clock);
            TerminationSignals requests(reactor, [&] {
                (void)::write(told[1], &kEnding, 1);
                char byte;
                while (::read(held[0], &byte, 1) < 0 && errno == EINTR) {
                }
                ::_exit(kEndReturned);
            });
            (void)::write(told[1], &kListening, 1);
            for (int i = 0; i < kStepLimitMs / 100; ++i) reactor.pump(100);
            ::_exit(kNeverAsked);
        }
        ::close(told[1]);
        ::close(held[0]);
        const int listening = NextByte(told[0]);
        if (listening == kListening) ::kill(child, c.first);
        const int ending = listening == kListening ? NextByte(told[0]) : kNothingInTime;
        if (ending == kEnding) ::kill(child, c.second);
        // Its end closes the pipe; a program still there when the wait runs out is killed.
        const int after = ending == kEnding ? NextByte(told[0]) : kNothingInTime;
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(told[0]);
        ::close(held[1]);
        EXPECT_EQ(listening, kListening);
        EXPECT_EQ(ending, kEnding);
        EXPECT_EQ(after, kGone) << "the second signal left the program running";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.second);
    }
}

}  // namespace
