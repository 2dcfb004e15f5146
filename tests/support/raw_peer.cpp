/*
 * Gives tests a plain TCP connection to the program's duel port, and a crowd of such connections
 * that are no peer. RawPeer connects with a blocking call, then turns non-blocking: write keeps
 * pumping the shared reactor while the kernel buffer is full, and read drains what has arrived
 * without waiting. Strangers owns one RawPeer per connection, each with a fixed source address.
 * Keep reads each one and reconnects those the program ended, and Run drives the reactor around
 * Keep until enough connections were made. The frame helpers build and take apart TCP duel frames
 * for comparing what the program sent.
 */
#include "tests/support/raw_peer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "net/duel_frame.hpp"

namespace tw::test {

RawPeer::~RawPeer() { close(); }

void RawPeer::connect(int port, int receive_buffer, const std::string& from) {
    // Dropping any earlier socket first lets a peer connect again; otherwise the old descriptor
    // would be overwritten and stay open.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("no socket");
    // Set before the connect, so the small buffer is in force from the first byte.
    if (receive_buffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (!from.empty()) {
        // The port is chosen at the connect, as for any client, not at the bind: a loop that
        // connects again and again from one address would otherwise run out of them.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // inet_pton returns 1 only for a valid dotted address, and sin_port stays 0, so the kernel
        // picks the port.
        if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("no bind to " + from);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A listening socket takes the connection in the kernel; the program's accept comes later.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("no connect");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

void RawPeer::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            reactor_.pump(5);
            continue;
        }
        // A return of 0 or any error other than EINTR and EAGAIN means the connection is gone.
        throw std::runtime_error("the program closed the connection");
    }
}

std::string RawPeer::read(bool* ended) {
    std::string out;
    char buf[65536];
    if (ended) *ended = false;
    for (;;) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 is an orderly close, and any other error (a reset, or EBADF on a peer
        // already closed) also counts as ended. EAGAIN only means nothing more has arrived yet.
        if (ended && (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))) *ended = true;
        return out;
    }
}

std::vector<StrangerKind> CommonStrangers() {
    return {
        {"a loop that connects again each time it is let go", 7, "", false, true},
        {"eight connections that stay silent", 8, "", false, false},
        {"a loop that connects and closes", 3, "", true, false},
    };
}

std::string StrangerAddress(int n) { return "127.0.0." + std::to_string(2 + n); }

Strangers::Strangers(platform::Reactor& reactor, int port, const StrangerKind& kind)
    : reactor_(reactor), port_(port), kind_(kind) {
    for (int i = 0; i < kind.count; ++i) {
        peers_.push_back(std::make_unique<RawPeer>(reactor));
        // An explicit `from` wins. With addresses = 2 and five peers they come from .2, .3, .2,
        // .3, .2; otherwise each gets 127.0.0.(2+i).
        from_.push_back(!kind.from.empty() ? kind.from : StrangerAddress(kind.addresses > 0 ? i % kind.addresses : i));
        Arrive(*peers_.back(), from_.back());
    }
}

// A port that no longer listens refuses; the stranger tries again on the next Keep().
void Strangers::Arrive(RawPeer& peer, const std::string& from) {
    try {
        peer.connect(port_, 0, from);
        // Counted before the write, so a connection whose write then fails still counts as made.
        ++made_;
        if (!kind_.says.empty()) peer.write(kind_.says);
    } catch (const std::runtime_error&) {
        // A closed peer is open() == false, which Keep treats as ended and reconnects on its next
        // pass.
        peer.close();
        return;
    }
    if (kind_.leaves) peer.close();
}

void Strangers::Keep() {
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        RawPeer& peer = *peers_[i];
        bool ended = !peer.open();
        // A peer already closed is not read; its bytes, if any, are appended to heard_ in peer
        // order.
        if (!ended) heard_ += peer.read(&ended);
        if (ended) Arrive(peer, from_[i]);
    }
}

bool Strangers::Run() {
    const int count = kind_.count;
    if (kind_.time_passes)
        return reactor_.run_until(
            [&] {
                Keep();
                // With a count of 7 this waits for 21 connections: the 7 the constructor made and
                // two further rounds.
                return made_ >= 3 * count;
            },
            60000);
    // Silent ones stay; the others are let go as soon as they are seen, and come again.
    const int enough = (kind_.says.empty() && !kind_.leaves ? 1 : 10) * count;
    const bool came = reactor_.wait_until(
        [&] {
            Keep();
            reactor_.pump(1);
            return made_ >= enough;
        },
        30000);
    // These extra turns let the program answer the last arrivals, and they do not change the
    // result.
    for (int i = 0; i < 20; ++i) {
        Keep();
        reactor_.pump(1);
    }
    return came;
}

void RawPeer::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second close harmless and makes open() false.
    fd_ = -1;
}

std::string WireFrame(std::string_view body, char tag) {
    std::string f(kFrameStart);
    f += tag;
    f += body;
    f += kFrameEnd;
    return f;
}

std::vector<std::string> CommandsIn(std::string_view stream) {
    DuelFrameReader reader;
    reader.append(stream);
    std::vector<std::string> out;
    while (auto piece = reader.next()) {
        if (piece->kind != DuelFrameReader::Piece::Frame) continue;
        // Non-frame pieces, and frames OpenFrame does not yield, are dropped.
        if (auto frame = OpenFrame(piece->text, false)) out.push_back(frame->text);
    }
    return out;
}

std::string WithoutCount(const std::string& command) {
    // The last "|$|" is the cut, so "ac~1|$|7" gives "ac~1", and a command without one comes back
    // unchanged.
    const std::size_t at = command.rfind("|$|");
    return at == std::string::npos ? command : command.substr(0, at);
}

}  // namespace tw::test
