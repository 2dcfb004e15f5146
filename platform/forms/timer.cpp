/*
 * Runs the timer as a chain of one-shot reactor timers. restart cancels any pending one and, when
 * enabled with a positive interval under a form, schedules a new one whose callback is fire. fire
 * reschedules from now before raising Tick inside an App::Dispatch scope, unless the form is gone
 * or unloaded or the app has ended.
 */
#include "platform/forms/timer.hpp"

#include "platform/forms/form.hpp"

namespace platform {

Timer::Timer(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

Timer::~Timer() { stop(); }

// The reactor of the nearest enclosing Form; nullptr when there is none, and restart then
// schedules nothing.
Reactor* Timer::reactor() const {
    for (Container* p = parent(); p; p = p->parent())
        if (auto* f = dynamic_cast<Form*>(p)) return &f->app().reactor();
    return nullptr;
}

void Timer::stop() {
    if (timer_id_ && scheduled_on_) scheduled_on_->cancel_timer(timer_id_);
    timer_id_ = 0;
    scheduled_on_ = nullptr;
}

void Timer::restart() {
    stop();
    if (!enabled() || interval_ <= 0) return;
    Reactor* r = reactor();
    if (!r) return;
    scheduled_on_ = r;
    // The callback captures this; the destructor's stop cancels it.
    timer_id_ = r->add_timer(interval_, [this] { fire(); });
}

void Timer::set_interval(int ms) {
    // A negative interval counts as 0, which leaves the timer stopped.
    interval_ = ms < 0 ? 0 : ms;
    restart();
}

void Timer::set_enabled(bool e) {
    const bool was = enabled();
    Control::set_enabled(e);
    if (!e)
        stop();
    else if (!was)
        restart();
}

void Timer::fire() {
    // The reactor timer has already fired, so its id is cleared rather than cancelled.
    timer_id_ = 0;
    scheduled_on_ = nullptr;
    // The next tick is counted from now, so ticks missed while the loop was busy come as one.
    restart();
    Form* form = nullptr;
    for (Container* p = parent(); p && !form; p = p->parent()) form = dynamic_cast<Form*>(p);
    if (!form || !form->loaded() || form->app().ended()) {
        // Cancels the tick that restart just scheduled.
        stop();
        return;
    }
    // A tick that falls due while a handler is still running, such as one that pumps the loop, is
    // dropped; the next one is already scheduled.
    if (Tick.depth() > 0) return;
    App::Dispatch scope(form->app());
    Tick();
}

void Timer::copy_from(const Timer& other) {
    copy_common_from(other);
    // set_interval also restarts, so the copy counts from now.
    set_interval(other.interval_);
}

}  // namespace platform
