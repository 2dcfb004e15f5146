/*
 * Drives watched descriptors, one-shot timers and two task queues from one pump. Watches are kept
 * by id as shared pointers, timers in a map ordered by (deadline, id) with a second map from id to
 * deadline so that they can be cancelled, and tasks in a sequence-numbered queue beside a queue
 * for post_next(). Each pump runs tasks first, then due timers, then one poll() over the watches
 * that are not busy; each ready watch is polled again before its callback runs, and due timers
 * fire once more after any blocking wait. Every change to watches, timers or tasks calls
 * on_change.
 */
#include "platform/core/reactor.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Shared so that a callback on the stack outlives unwatch() erasing it from the map. busy keeps
// the watch out of poll() and dispatch() while its callback runs, so nested pumps never re-enter
// it. gone stops the change notice at the end of that callback.
struct Watch {
    int fd;
    unsigned events;
    std::function<void(unsigned)> callback;
    bool busy = false;  // its callback is on the stack
    bool gone = false;  // unwatched
};

// seq comes from next_seq and only grows, so run_tasks() can tell which tasks were posted before
// its round began.
struct Task {
    std::uint64_t seq;
    std::function<void()> fn;
};

// IoError is not asked for: poll() reports POLLERR, POLLHUP and POLLNVAL whatever events are
// requested.
short poll_events(unsigned events) {
    short e = 0;
    if (events & IoReadable) e |= POLLIN;
    if (events & IoWritable) e |= POLLOUT;
    return e;
}

// POLLPRI counts as readable, so urgent data reaches the same callback as ordinary input.
unsigned ready_of(short revents) {
    unsigned r = 0;
    if (revents & (POLLIN | POLLPRI)) r |= IoReadable;
    if (revents & POLLOUT) r |= IoWritable;
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) r |= IoError;
    return r;
}

std::int64_t real_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

struct Reactor::Impl {
    Reactor& owner;
    std::map<WatchId, std::shared_ptr<Watch>> watches;
    // Keyed by (deadline, id): ids grow with creation, so equal deadlines fire in creation order.
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers;
    std::unordered_map<TimerId, std::int64_t> deadline_of;
    std::deque<Task> tasks;
    std::deque<std::function<void()>> next_tasks;  // post_next()
    WatchId next_watch = 1;
    TimerId next_timer = 1;
    std::uint64_t next_seq = 1;

    explicit Impl(Reactor& r) : owner(r) {}

    void changed() {
        if (owner.on_change) {
            auto notify = owner.on_change;  // the handler may replace itself
            notify();
        }
    }

    // After every handler: what it asked to run before anything else.
    bool run_next_tasks() {
        bool ran = false;
        while (!next_tasks.empty()) {
            auto fn = std::move(next_tasks.front());
            next_tasks.pop_front();
            ran = true;
            fn();
        }
        return ran;
    }

    bool run_tasks() {
        bool ran = run_next_tasks();
        // Only what was posted before this round: a task that posts again cannot starve the rest.
        const std::uint64_t limit = next_seq;
        // For example, with tasks 1 to 3 queued, limit is 4; a task 4 posted by task 2 fails 4 < 4
        // and waits for the next pump.
        while (!tasks.empty() && tasks.front().seq < limit) {
            auto fn = std::move(tasks.front().fn);
            tasks.pop_front();
            ran = true;
            fn();
            run_next_tasks();
        }
        return ran;
    }

    // Timers with an id at or above limit were created after the round began and are passed over.
    // The scan starts again from begin() after each call because a callback may add or cancel
    // timers, which can invalidate any iterator held across it.
    bool fire_due_timers(TimerId limit) {
        const std::int64_t now = owner.clock_.now_ms();
        bool fired = false;
        for (;;) {
            auto it = timers.begin();
            while (it != timers.end() && it->first.first <= now && it->first.second >= limit) ++it;
            if (it == timers.end() || it->first.first > now) break;
            auto fn = std::move(it->second);
            deadline_of.erase(it->first.second);
            timers.erase(it);
            fired = true;
            changed();
            fn();
            run_next_tasks();
        }
        return fired;
    }

    // Returns false for an unknown, busy, unwatched or event-less watch, or when the fresh poll
    // finds nothing, so the caller counts only callbacks that really ran.
    bool dispatch(WatchId id) {
        auto found = watches.find(id);
        if (found == watches.end()) return false;
        std::shared_ptr<Watch> w = found->second;  // keeps the callback alive through unwatch
        if (w->busy || w->gone || w->events == 0) return false;
        // Readiness seen by the round's poll may have been consumed by a nested pump of an earlier
        // callback; look again so that a handler is never called for data that is gone.
        pollfd p{w->fd, poll_events(w->events), 0};
        int n;
        do n = ::poll(&p, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0 || p.revents == 0) return false;
        const unsigned ready = ready_of(p.revents);
        call(*w, ready);
        run_next_tasks();
        return true;
    }

    // The guard clears busy and sends the change notice even if the callback throws; the notice's
    // own exception is swallowed there so it cannot replace the one already on its way out.
    void call(Watch& w, unsigned ready) {
        struct Busy {
            Impl& impl;
            Watch& w;
            Busy(Impl& i, Watch& wt) : impl(i), w(wt) { w.busy = true; }
            ~Busy() {
                w.busy = false;
                if (!w.gone) {
                    try {
                        impl.changed();
                    } catch (...) {
                    }
                }
            }
        } busy(*this, w);
        changed();
        w.callback(ready);
    }

    bool pump(int max_wait_ms) {
        bool did = run_tasks();
        // Captured before any timer fires, so a zero-delay timer added by a timer callback waits
        // for the next round rather than looping here.
        const TimerId timer_limit = next_timer;
        did = fire_due_timers(timer_limit) || did;

        std::vector<pollfd> fds;
        std::vector<WatchId> ids;
        fds.reserve(watches.size());
        ids.reserve(watches.size());
        for (const auto& [id, w] : watches) {
            if (w->busy || w->events == 0) continue;
            fds.push_back(pollfd{w->fd, poll_events(w->events), 0});
            ids.push_back(id);
        }

        // A blocking wait happens only when nothing ran and no task waits. The wait is the smaller
        // of max_wait_ms and the time to the first deadline, clamped to 0..one day: max_wait_ms
        // 500 with a timer due in 120 ms gives 120; -1 with no timers gives -1.
        int timeout = 0;
        if (!did && tasks.empty() && next_tasks.empty()) {
            timeout = max_wait_ms < 0 ? -1 : max_wait_ms;
            if (!timers.empty()) {
                const std::int64_t until = std::clamp<std::int64_t>(timers.begin()->first.first - owner.clock_.now_ms(),
                                                                    0, 24 * 3600 * 1000);
                if (timeout < 0 || until < timeout) timeout = static_cast<int>(until);
            }
        }

        // With no descriptors and a zero timeout there is nothing to wait for, so poll() is
        // skipped.
        if (!fds.empty() || timeout != 0) {
            const int n = ::poll(fds.empty() ? nullptr : fds.data(), fds.size(), timeout);
            if (n > 0) {
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    if (fds[i].revents != 0 && dispatch(ids[i])) did = true;
                }
            }
        }
        // After a wait the next deadline may have come; next_timer as the limit lets timers added
        // during this round fire too.
        if (timeout != 0) did = fire_due_timers(next_timer) || did;
        return did;
    }
};

// Impl keeps a reference to its owner, which is one reason the Reactor cannot be copied.
Reactor::Reactor(Clock& clock) : clock_(clock), impl_(std::make_unique<Impl>(*this)) {}

Reactor::~Reactor() = default;

Reactor::WatchId Reactor::watch(int fd, unsigned events, std::function<void(unsigned ready)> callback) {
    const WatchId id = impl_->next_watch++;
    auto w = std::make_shared<Watch>();
    w->fd = fd;
    w->events = events;
    w->callback = std::move(callback);
    impl_->watches.emplace(id, std::move(w));
    impl_->changed();
    return id;
}

void Reactor::modify(WatchId id, unsigned events) {
    auto it = impl_->watches.find(id);
    if (it == impl_->watches.end() || it->second->events == events) return;
    it->second->events = events;
    impl_->changed();
}

// gone is set before the erase so that a callback of this watch still on the stack skips its
// closing change notice.
void Reactor::unwatch(WatchId id) {
    auto it = impl_->watches.find(id);
    if (it == impl_->watches.end()) return;
    it->second->gone = true;
    impl_->watches.erase(it);
    impl_->changed();
}

Reactor::TimerId Reactor::add_timer(std::int64_t delay_ms, std::function<void()> callback) {
    const TimerId id = impl_->next_timer++;
    // A negative delay counts as 0, so the deadline is never before now.
    const std::int64_t deadline = clock_.now_ms() + std::max<std::int64_t>(0, delay_ms);
    impl_->timers.emplace(std::make_pair(deadline, id), std::move(callback));
    impl_->deadline_of.emplace(id, deadline);
    impl_->changed();
    return id;
}

void Reactor::cancel_timer(TimerId id) {
    auto it = impl_->deadline_of.find(id);
    if (it == impl_->deadline_of.end()) return;
    impl_->timers.erase(std::make_pair(it->second, id));
    impl_->deadline_of.erase(it);
    impl_->changed();
}

void Reactor::post(std::function<void()> task) {
    impl_->tasks.push_back(Task{impl_->next_seq++, std::move(task)});
    impl_->changed();
}

void Reactor::post_next(std::function<void()> task) {
    impl_->next_tasks.push_back(std::move(task));
    impl_->changed();
}

void Reactor::pump(int max_wait_ms) {
    DepthGuard guard(depth_);
    impl_->pump(max_wait_ms);
}

// Ends on whichever runs out first, real time or clock time; with a FakeClock that nobody
// advances, real time ends it.
bool Reactor::wait_until(const std::function<bool()>& pred, int timeout_ms) {
    if (pred()) return true;
    const std::int64_t real_start = real_ms();
    const std::int64_t clock_start = clock_.now_ms();
    for (;;) {
        int wait = 10;
        if (timeout_ms >= 0) {
            const std::int64_t left = timeout_ms - (real_ms() - real_start);
            if (left <= 0 || clock_.now_ms() - clock_start >= timeout_ms) return pred();
            wait = static_cast<int>(std::min<std::int64_t>(wait, left));
        }
        {
            DepthGuard guard(depth_);
            impl_->pump(wait);
        }
        if (pred()) return true;
    }
}

// Each turn pumps without blocking. With a FakeClock it then pumps once for up to 1 ms if anything
// is watched, and only then moves the clock to the first deadline. Otherwise it blocks for at most
// 10 ms of the time left.
bool Reactor::run_until(const std::function<bool()>& pred, int real_timeout_ms) {
    auto* fake = dynamic_cast<FakeClock*>(&clock_);
    const std::int64_t real_start = real_ms();
    for (;;) {
        if (pred()) return true;
        const std::int64_t left = real_timeout_ms - (real_ms() - real_start);
        if (left <= 0) return false;
        DepthGuard guard(depth_);
        if (impl_->pump(0)) continue;
        if (fake) {
            // Give bytes already on their way through a loopback socket a moment before
            // jumping the clock, so that a time-out does not overtake them.
            if (!impl_->watches.empty() && impl_->pump(1)) continue;
            if (!impl_->timers.empty()) {
                const std::int64_t next = impl_->timers.begin()->first.first;
                if (next > fake->now_ms()) fake->advance(next - fake->now_ms());
                continue;
            }
        }
        impl_->pump(static_cast<int>(std::min<std::int64_t>(10, left)));
    }
}

void Reactor::run() {
    while (!stopped_) pump(-1);
}

// Leaves out busy and event-less watches, as pump() does, so a front end polls the same set.
std::vector<Reactor::WatchInfo> Reactor::watches() const {
    std::vector<WatchInfo> out;
    for (const auto& [id, w] : impl_->watches) {
        if (w->busy || w->events == 0) continue;
        out.push_back(WatchInfo{w->fd, w->events});
    }
    return out;
}

std::optional<std::int64_t> Reactor::next_deadline_ms() const {
    // Posted tasks are due now, so a front end with its own loop pumps for them at once.
    if (!impl_->tasks.empty() || !impl_->next_tasks.empty()) return clock_.now_ms();
    if (impl_->timers.empty()) return std::nullopt;
    return impl_->timers.begin()->first.first;
}

}  // namespace platform
