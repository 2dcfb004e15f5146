#pragma once
// A stranger on the duel socket: a plain TCP connection outside the program's own socket code,
// which writes whatever bytes a test gives it and reads what the program answers. Its writes
// never block the one event loop: while the kernel's buffer is full it pumps the reactor, so
// the program on the other end goes on reading.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reactor.hpp"

namespace tw::test {

class RawPeer {
public:
    explicit RawPeer(platform::Reactor& reactor) : reactor_(reactor) {}
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Connects to 127.0.0.1:port, from `from` (another loopback address, such as "127.0.0.2", so
    // that the program sees a remote address of its own; empty: the system's choice). A receive
    // buffer of that many bytes (0: the system's) makes a peer that never reads fill up soon.
    void connect(int port, int receive_buffer = 0, const std::string& from = {});
    // Writes all bytes, pumping the reactor while the connection is full.
    void write(std::string_view bytes);
    // Everything received since the last call, without waiting; `ended` tells whether the
    // program has ended the connection (closed or reset it).
    std::string read(bool* ended = nullptr);
    // Ends the connection (the program sees the peer close).
    void close();
    bool open() const { return fd_ >= 0; }

private:
    platform::Reactor& reactor_;
    int fd_ = -1;
};

// How connections that are no peer behave, for a table of cases: `count` of them are kept up;
// silent ones say nothing, others write `says` once connected, and a loop that leaves closes at
// once, to connect again. When time passes, the program's time limit lets them go. They come
// from loopback addresses other than the opponent's 127.0.0.1: each from its own, or, with
// `addresses`, that many shared among them; or all from `from` (the opponent's own, behind a
// shared NAT).
struct StrangerKind {
    const char* what;
    int count;
    std::string says;
    bool leaves;
    bool time_passes;
    int addresses = 0;
    std::string from = {};
};

// The nth loopback address that strangers come from, counted from 0: 127.0.0.2 and up.
std::string StrangerAddress(int n);

// What any listening port meets: a loop that connects again each time it is let go, eight
// connections that stay silent, a loop that connects and closes.
std::vector<StrangerKind> CommonStrangers();

// Connections to a listening port that are no peer, kept up as a scanner keeps them: each one
// the program lets go connects again at once.
class Strangers {
public:
    Strangers(platform::Reactor& reactor, int port, const StrangerKind& kind);
    // Connects again each one that was let go (every one, for a loop that leaves), as long as
    // the port takes connections.
    void Keep();
    // Runs the loop while they come and go: when time passes, through three rounds of the
    // program's time limit (a fake clock moves to each deadline); else until the silent ones are
    // all in or the others have each come ten times, and twenty turns more. False when that did
    // not happen within a generous bound.
    bool Run();
    // Connections made so far.
    int made() const { return made_; }
    // Every byte the program sent any of them.
    const std::string& heard() const { return heard_; }

private:
    void Arrive(RawPeer& peer, const std::string& from);

    platform::Reactor& reactor_;
    int port_;
    StrangerKind kind_;
    std::vector<std::unique_ptr<RawPeer>> peers_;
    std::vector<std::string> from_;  // each peer's address
    int made_ = 0;
    std::string heard_;
};

// A TCP duel frame as a table writes it: "^~", the tag byte, the body, "~^".
std::string WireFrame(std::string_view body, char tag = '\n');

// The commands (with their counts, without frame numbers) that a stream of TCP duel frames
// carries, in order.
std::vector<std::string> CommandsIn(std::string_view stream);

// A command without its "|$|" and count.
std::string WithoutCount(const std::string& command);

}  // namespace tw::test
