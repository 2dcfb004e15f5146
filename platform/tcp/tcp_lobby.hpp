#pragma once
// Connections taken from a listening port before they have shown what they are. Anything on the
// internet may connect to a listening port (a scan, a loop that connects again as soon as it is
// let go, a connection that never speaks), so none of them may hold the port or more than a
// bounded share of the program: each is a candidate until the bytes it sent show it to be a
// peer the owner wants, at most max_candidates are held, each for limit_ms at most, and one
// that closes, fails, runs out of time or sends what can never show it is closed without an
// event. Candidates that have shown themselves wait, in the order they did, until the owner
// takes one; the bytes they sent go with them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/reactor.hpp"
#include "platform/tcp/tcp.hpp"

namespace platform {

class TcpLobby {
public:
    enum class Verdict { Wait, Shown, Refused };
    // Looks at what one candidate sends, a piece at a time in the order it came; made anew for
    // every candidate by make_judge. Not asked again once it has said Shown or Refused.
    using Judge = std::function<Verdict(std::string_view more)>;

    static constexpr std::size_t kMaxCandidates = 8;
    static constexpr int kLimitMs = 10000;
    // What a candidate may send before it is taken; one that sends more is let go.
    static constexpr std::size_t kReceiveCap = 64 * 1024;

    // The reactor must outlive the lobby.
    explicit TcpLobby(Reactor& reactor, std::string name = {});
    ~TcpLobby();
    TcpLobby(const TcpLobby&) = delete;
    TcpLobby& operator=(const TcpLobby&) = delete;

    std::function<Judge()> make_judge;
    // A candidate has shown itself; raised from the loop, never inside a socket's own event.
    Event<> Shown;

    // Takes the request that listener's ConnectionRequest offers as a new candidate. With
    // kMaxCandidates held already, the oldest that has not shown itself goes first (the oldest of
    // all when every one has), so that silent connections cannot crowd out one that greeted.
    void admit(TcpSocket& listener, long request_id);
    // Moves the candidate that showed itself first, with what it sent, into `into` (closed);
    // false when none waits.
    bool take(TcpSocket& into);
    bool has_shown() const;

    // Holds the listening port of `from` while that socket serves a connection: requests there
    // become candidates here. give_back moves it into `into` (closed); false when none is held.
    void hold_listener(TcpSocket& from);
    bool holds_listener() const { return listener_.state() == TcpSocket::StateListening; }
    bool give_back_listener(TcpSocket& into);

    // Closes every candidate and the port held.
    void clear();

    std::size_t size() const { return candidates_.size(); }
    // Every byte any candidate has sent, for callers that wait until what they wrote was seen.
    std::uint64_t bytes_seen() const { return bytes_seen_; }

private:
    struct Candidate;
    using Place = std::list<std::unique_ptr<Candidate>>::iterator;

    void on_arrival(Candidate& c);
    void drop(Candidate& c);
    void retire(std::unique_ptr<TcpSocket> socket);
    Place find(const Candidate& c);

    Reactor& reactor_;
    std::string name_;
    TcpSocket listener_;
    std::list<std::unique_ptr<Candidate>> candidates_;  // oldest first
    // Sockets let go while one of their own events may be on the stack; freed from the loop.
    std::vector<std::unique_ptr<TcpSocket>> retired_;
    std::uint64_t next_shown_ = 0;
    std::uint64_t bytes_seen_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
