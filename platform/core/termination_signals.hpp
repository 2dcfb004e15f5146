#pragma once
// The desktop's polite requests that a program end (SIGTERM, and SIGHUP when the session that
// started it closes) come as signals, on any thread, at any moment: no program code may run
// there. While a TerminationSignals lives, such a signal only wakes the reactor, and the
// program's own step runs from the loop, on the loop's thread, as any other event does.
#include <functional>

#include "platform/core/reactor.hpp"

namespace platform {

class TerminationSignals {
public:
    // on_request runs from the loop once for each time the loop finds requests waiting. A request
    // asks for the end, and one is all the program gets: the first signal gives both signals
    // their earlier handling back at once, so that a second one ends the program as the system
    // would even while its end is held up (a slow disk, a box). A signal the process was started
    // ignoring (as under nohup) stays ignored. Signal handling belongs to the process: only one
    // may live at a time, and a second one throws std::logic_error.
    TerminationSignals(Reactor& reactor, std::function<void()> on_request);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    Reactor& reactor_;
    std::function<void()> on_request_;
    int read_fd_ = -1;
    int write_fd_ = -1;
    Reactor::WatchId watch_ = 0;
};

}  // namespace platform
