#include "platform/core/termination_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
constexpr int kSignalCount = 2;

// A signal handler can reach nothing but what is static: the pipe of the one live object, and
// the handling each signal had before it, which the first signal puts back.
std::atomic<int> wake_fd{-1};
struct sigaction earlier[kSignalCount] = {};
std::atomic<bool> taken[kSignalCount] = {};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

void give_back() {
    for (int i = 0; i < kSignalCount; ++i)
        if (taken[i].exchange(false)) ::sigaction(kSignals[i], &earlier[i], nullptr);
}

// Only what is safe in a signal handler: sigaction, one write, errno as it was. The handling
// goes back here rather than in the loop, which may be the very thing held up.
extern "C" void wake_loop(int) {
    const int saved = errno;
    give_back();
    const int fd = wake_fd.load();
    const char byte = 1;
    if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
        // A full pipe already holds a request.
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(Reactor& reactor, std::function<void()> on_request)
    : reactor_(reactor), on_request_(std::move(on_request)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe for termination signals");
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    int none = -1;
    if (!wake_fd.compare_exchange_strong(none, write_fd_)) {
        ::close(read_fd_);
        ::close(write_fd_);
        throw std::logic_error("termination signals are already handled");
    }
    watch_ = reactor_.watch(read_fd_, IoReadable, [this](unsigned) {
        char buf[64];
        while (::read(read_fd_, buf, sizeof buf) > 0) {
        }
        on_request_();
    });
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], nullptr, &earlier[i]) != 0 || earlier[i].sa_handler == SIG_IGN) continue;
        struct sigaction on {};
        on.sa_handler = wake_loop;
        sigemptyset(&on.sa_mask);
        on.sa_flags = SA_RESTART;
        // Marked before the handler is in place: a signal right after must find it to give back.
        taken[i].store(true);
        if (::sigaction(kSignals[i], &on, nullptr) != 0) taken[i].store(false);
    }
}

TerminationSignals::~TerminationSignals() {
    give_back();
    wake_fd.store(-1);
    reactor_.unwatch(watch_);
    ::close(read_fd_);
    ::close(write_fd_);
}

}  // namespace platform
