#pragma once
// Connections taken from a listening port before the owner knows what they are. Anything on the
// internet may connect to a listening port (a scan, a loop that connects again as soon as it is
// let go, a connection that never speaks), so none of them may hold the port or more than a
// bounded share of the program: each is a candidate until the owner takes it, at most
// max_candidates are held (and, where the owner sets it, at most max_per_address from one remote
// address), each for kLimitMs at most, and one that closes, fails, runs out of time or sends what
// can never be a greeting is closed without an event. A candidate's states, one word each: it
// greets when its first bytes pass the owner's judge; one that greeted waits to be taken, with
// the bytes it sent, unless the owner must hear more before it trusts it and sets an exam: then
// each that greets is asked at once, side by side with the others, and only one that answered
// right waits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/reactor.hpp"
#include "platform/tcp/tcp.hpp"

namespace platform {

class TcpLobby {
public:
    enum class Verdict { Wait, Passed, Refused };
    // Looks at what one candidate sends, a piece at a time in the order it came, for its
    // greeting; made anew for every candidate by make_judge. Not asked again once it has said
    // Passed or Refused.
    using Judge = std::function<Verdict(std::string_view more)>;

    // How many candidates are held at most (kMaxCandidates unless the owner sets another); each
    // costs a socket and up to kReceiveCap.
    static constexpr std::size_t kMaxCandidates = 8;
    std::size_t max_candidates = kMaxCandidates;
    // How many of them one remote address may hold; unset, an address may hold every place.
    std::optional<std::size_t> max_per_address;
    static constexpr int kLimitMs = 10000;
    // What a candidate may send before it is taken; one that sends more is let go.
    static constexpr std::size_t kReceiveCap = 64 * 1024;

    // The reactor must outlive the lobby.
    explicit TcpLobby(Reactor& reactor, std::string name = {});
    ~TcpLobby();
    TcpLobby(const TcpLobby&) = delete;
    TcpLobby& operator=(const TcpLobby&) = delete;

    std::function<Judge()> make_judge;

    // What a candidate that has greeted is asked, and how its answer is judged; made anew for
    // each one as it greets, so that each is asked its own question.
    class Exam {
    public:
        virtual ~Exam() = default;
        // Written to the candidate as it greets.
        virtual std::string question() const = 0;
        // Looks at everything the candidate sends, from its first byte, a piece at a time in the
        // order it came: Passed once it has answered right, Refused when it never can. Not asked
        // again once it has said either.
        virtual Verdict answer(std::string_view more) = 0;
        // The candidate went without being taken: it closed, failed, answered wrongly, ran out of
        // time or made room for a newer one. Raised from the loop; never for clear().
        virtual void failed() {}
    };
    // Unset, a candidate that greeted waits to be taken as it is. Set, it is asked and has
    // kLimitMs anew to answer right, and only then waits to be taken.
    std::function<std::unique_ptr<Exam>()> make_exam;

    // A candidate waits to be taken; raised from the loop, never inside a socket's own event.
    Event<> Waiting;

    // Takes the request that listener's ConnectionRequest offers as a new candidate. What every
    // candidate held has already sent is read first, so that a greeting or an answer on its way
    // counts. Then one goes to make room: with max_per_address held from its address, one of that
    // address's; with max_candidates held, one of all. Either way the oldest that has not greeted
    // goes, or else the oldest asked, so that silent connections cannot crowd out one that
    // greeted, nor, with a share set, one address the others. One that waits to be taken never
    // goes for a newcomer: when only such could, the newcomer is closed instead.
    void admit(TcpSocket& listener, long request_id);
    // Moves the candidate that began to wait first, with what it sent, into `into` (closed), and
    // its exam into `exam` when asked for; false when none waits.
    bool take(TcpSocket& into, std::shared_ptr<Exam>* exam = nullptr);
    // Whether a candidate waits to be taken.
    bool has_waiting() const;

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

    void catch_up();
    bool make_room(const std::string& address);
    void on_arrival(Candidate& c);
    void ask(Candidate& c);
    void judge_answer(Candidate& c, std::string_view more);
    void waits(Candidate& c);
    // Drops an asked candidate and tells its exam.
    void fail(Candidate& c);
    void drop(Candidate& c);
    void retire(std::unique_ptr<TcpSocket> socket);
    Place find(const Candidate& c);

    Reactor& reactor_;
    std::string name_;
    TcpSocket listener_;
    std::list<std::unique_ptr<Candidate>> candidates_;  // oldest first
    // Sockets let go while one of their own events may be on the stack; freed from the loop.
    std::vector<std::unique_ptr<TcpSocket>> retired_;
    std::uint64_t next_greeted_ = 0;
    std::uint64_t next_waiting_ = 0;
    std::uint64_t bytes_seen_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
