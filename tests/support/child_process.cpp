/*
 * Starts a program with posix_spawn, with its stdout tied to a pipe whose read end the object
 * keeps, and turns that output into lines. ReadLine gathers raw reads in pending_ and hands out
 * one line at a time, recording each in lines_; ReadUntil and Wait are built on it, each sharing
 * one deadline across many calls. Wait drains the output first and then polls waitpid until the
 * child is reaped, or kills it once the limit passes. The destructor kills and reaps any child not
 * yet reaped and closes the pipe.
 */
#include "tests/support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

// Handed to posix_spawn so the child gets the test's own environment.
extern char** environ;

namespace tw::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because a negative poll timeout means waiting without end; a deadline already 30 ms
// past gives 0, a poll that only checks.
int RemainingMs(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int pipe_fds[2];
    // Both ends close at exec; the dup2 action gives the child a copy on stdout that keeps no such
    // flag.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so program must be a path to the file.
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed on either outcome; left open, read would never see
    // end-of-file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        pid_ = -1;
        throw std::runtime_error("could not start " + program);
    }
    out_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

// Lines already buffered come back before anything more is read, so they return even with a zero
// limit: with pending_ "a\nb", the result is "a" and "b" stays.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        const std::size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            lines_.push_back(line);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        const int ready = ::poll(&p, 1, RemainingMs(until));
        // An interrupted poll is retried with the time then remaining.
        if (ready < 0 && errno == EINTR) continue;
        // A timeout keeps pending_ intact for the next call.
        if (ready <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End-of-file or a read error closes the pipe; output ending in "done" without a line
        // break still yields "done".
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            if (!pending_.empty()) {
                lines_.push_back(pending_);
                std::string last = std::move(pending_);
                pending_.clear();
                return last;
            }
            return std::nullopt;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

// Lines not starting with prefix are consumed but stay in lines_; rfind at position 0 is a
// starts-with test.
std::optional<std::string> ChildProcess::ReadUntil(const std::string& prefix, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (auto line = ReadLine(std::chrono::milliseconds(RemainingMs(until))))
        if (line->rfind(prefix, 0) == 0) return line;
    return std::nullopt;
}

// Does nothing once reaped, so a pid the system may have reused is not signalled.
void ChildProcess::Signal(int signal) const {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    // Draining first keeps a child from blocking on a full pipe; the loop ends at end-of-file or
    // at the deadline.
    while (ReadLine(std::chrono::milliseconds(RemainingMs(until)))) {
    }
    while (!reaped_) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            // exit(3) gives 3; a child ended by a signal gives -1.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (Clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            reaped_ = true;
            status_ = -1;
            break;
        }
        ::usleep(10 * 1000);
    }
    return status_;
}

}  // namespace tw::test
