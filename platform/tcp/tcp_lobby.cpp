#include "platform/tcp/tcp_lobby.hpp"

#include <algorithm>

#include "platform/rt/rt_error.hpp"

namespace platform {

struct TcpLobby::Candidate {
    std::unique_ptr<TcpSocket> socket;
    std::string address;  // the remote one
    Judge judge;
    std::size_t looked = 0;      // bytes the judge has seen
    std::uint64_t greeted = 0;   // 0 until it greeted, then its turn
    std::uint64_t waiting = 0;   // 0 until it waits to be taken, then its turn
    std::shared_ptr<Exam> exam;  // once asked
    Reactor::TimerId timer = 0;
};

TcpLobby::TcpLobby(Reactor& reactor, std::string name)
    : reactor_(reactor), name_(std::move(name)), listener_(reactor, name_), alive_(std::make_shared<bool>(true)) {
    listener_.ConnectionRequest = [this](long id) { admit(listener_, id); };
}

TcpLobby::~TcpLobby() {
    *alive_ = false;
    clear();
}

void TcpLobby::admit(TcpSocket& listener, long request_id) {
    auto c = std::make_unique<Candidate>();
    c->socket = std::make_unique<TcpSocket>(reactor_, name_);
    c->socket->set_receive_cap(kReceiveCap);
    try {
        c->socket->accept(listener, request_id);
    } catch (const rt::RuntimeError&) {
        return;  // the request went already; nothing to hold
    }
    c->address = c->socket->remote_host_ip();
    catch_up();
    if (!make_room(c->address)) {
        // No event of its own has come yet, so it can go at once.
        c->socket->abandon();
        return;
    }
    c->judge = make_judge ? make_judge() : Judge([](std::string_view) { return Verdict::Passed; });
    Candidate& held = *c;
    candidates_.push_back(std::move(c));
    auto& s = *held.socket;
    s.DataArrival = [this, &held](long) { on_arrival(held); };
    s.Close = [this, &held] { fail(held); };
    s.Error = [this, &held](int, const std::string&) { fail(held); };
    held.timer = reactor_.add_timer(kLimitMs, [this, &held] {
        held.timer = 0;
        if (!held.greeted) drop(held);
    });
}

// Whom a newcomer pushes out is decided on what the candidates have sent, not on how far the
// loop has got with reading it: a greeting still in the system's buffer is a greeting.
void TcpLobby::catch_up() {
    std::vector<Candidate*> held;
    for (const auto& c : candidates_) held.push_back(c.get());
    // Judging one can let it go, so each is looked for again among those held before it is used.
    const auto still_held = [this](const Candidate* p) {
        return std::any_of(candidates_.begin(), candidates_.end(), [p](const auto& c) { return c.get() == p; });
    };
    for (Candidate* c : held) {
        if (!still_held(c)) continue;
        const bool live = c->socket->read_waiting();
        on_arrival(*c);
        // One that has closed would go on its own event anyway; it makes room for nobody else.
        if (!live && still_held(c)) fail(*c);
    }
}

bool TcpLobby::make_room(const std::string& address) {
    // Whom a newcomer pushes out among those `among` picks: the oldest that has not greeted, then
    // the oldest asked; nobody when every one waits to be taken.
    const auto push_out = [this](const auto& among) {
        Candidate* out = nullptr;
        for (const auto& c : candidates_) {
            if (c->waiting || !among(*c)) continue;
            if (!c->greeted) {
                out = c.get();
                break;
            }
            if (!out) out = c.get();
        }
        if (out) fail(*out);
        return out != nullptr;
    };
    const auto of_address = [&](const Candidate& c) { return c.address == address; };
    const auto held_there = [&] {
        std::size_t n = 0;
        for (const auto& c : candidates_) n += of_address(*c) ? 1 : 0;
        return n;
    };
    if (max_per_address)
        while (held_there() >= *max_per_address)
            if (!push_out(of_address)) return false;
    while (candidates_.size() >= max_candidates)
        if (!push_out([](const Candidate&) { return true; })) return false;
    return true;
}

void TcpLobby::on_arrival(Candidate& c) {
    const std::string_view bytes = c.socket->peek_view();
    if (bytes.size() <= c.looked) return;
    const std::string_view more = bytes.substr(c.looked);
    c.looked = bytes.size();
    bytes_seen_ += more.size();
    if (c.waiting) return;
    if (c.exam) {
        judge_answer(c, more);
        return;
    }
    switch (c.judge(more)) {
        case Verdict::Wait: return;
        case Verdict::Refused: drop(c); return;
        case Verdict::Passed: break;
    }
    c.greeted = ++next_greeted_;
    if (c.timer) reactor_.cancel_timer(c.timer);
    c.timer = 0;
    if (make_exam)
        ask(c);
    else
        waits(c);
}

void TcpLobby::ask(Candidate& c) {
    c.exam = make_exam();
    try {
        c.socket->send_data(c.exam->question());
    } catch (const rt::RuntimeError&) {
        fail(c);
        return;
    }
    c.timer = reactor_.add_timer(kLimitMs, [this, &c] {
        c.timer = 0;
        if (!c.waiting) fail(c);
    });
    // The answer may have come with the greeting; the exam sees everything from the start.
    judge_answer(c, c.socket->peek_view());
}

void TcpLobby::judge_answer(Candidate& c, std::string_view more) {
    switch (c.exam->answer(more)) {
        case Verdict::Wait: return;
        case Verdict::Refused: fail(c); return;
        case Verdict::Passed: break;
    }
    if (c.timer) reactor_.cancel_timer(c.timer);
    c.timer = 0;
    waits(c);
}

void TcpLobby::waits(Candidate& c) {
    c.waiting = ++next_waiting_;
    std::weak_ptr<bool> alive = alive_;
    reactor_.post([this, alive] {
        auto a = alive.lock();
        if (a && *a && has_waiting()) Waiting();
    });
}

bool TcpLobby::has_waiting() const {
    return std::any_of(candidates_.begin(), candidates_.end(), [](const auto& c) { return c->waiting != 0; });
}

bool TcpLobby::take(TcpSocket& into, std::shared_ptr<Exam>* exam) {
    for (;;) {
        Candidate* first = nullptr;
        for (const auto& c : candidates_)
            if (c->waiting && (!first || c->waiting < first->waiting)) first = c.get();
        if (!first) return false;
        try {
            into.take_over(*first->socket);
        } catch (const rt::RuntimeError&) {
            // It ended meanwhile and its own event has not come yet: it goes, the next is asked.
            fail(*first);
            continue;
        }
        if (exam) *exam = first->exam;
        drop(*first);
        return true;
    }
}

void TcpLobby::hold_listener(TcpSocket& from) {
    listener_.close();
    listener_.take_over(from);
}

bool TcpLobby::give_back_listener(TcpSocket& into) {
    if (!holds_listener()) return false;
    into.take_over(listener_);
    return true;
}

void TcpLobby::clear() {
    listener_.close();
    while (!candidates_.empty()) drop(*candidates_.front());
    retired_.clear();
}

TcpLobby::Place TcpLobby::find(const Candidate& c) {
    return std::find_if(candidates_.begin(), candidates_.end(), [&](const auto& p) { return p.get() == &c; });
}

void TcpLobby::fail(Candidate& c) {
    if (find(c) == candidates_.end()) return;
    std::shared_ptr<Exam> exam = std::move(c.exam);
    drop(c);
    if (!exam) return;
    std::weak_ptr<bool> alive = alive_;
    reactor_.post([alive, exam] {
        auto a = alive.lock();
        if (a && *a) exam->failed();
    });
}

void TcpLobby::drop(Candidate& c) {
    const auto at = find(c);
    if (at == candidates_.end()) return;
    if (c.timer) reactor_.cancel_timer(c.timer);
    std::unique_ptr<TcpSocket> socket = std::move(c.socket);
    candidates_.erase(at);
    // A candidate is owed no goodbye, and one left draining would hold a descriptor for each
    // connection of a loop that keeps connecting.
    socket->abandon();
    retire(std::move(socket));
}

void TcpLobby::retire(std::unique_ptr<TcpSocket> socket) {
    retired_.push_back(std::move(socket));
    if (retired_.size() > 1) return;  // a clean-up is on its way
    std::weak_ptr<bool> alive = alive_;
    reactor_.post([this, alive] {
        auto a = alive.lock();
        if (a && *a) retired_.clear();
    });
}

}  // namespace platform
