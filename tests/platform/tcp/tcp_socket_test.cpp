#include "platform/tcp/tcp.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/rt/rt_error.hpp"
#include "platform/tcp/tcp_lobby.hpp"

namespace platform {
namespace {

// Listens on a free port and hands the first request to the same control, as the programs do.
void listen_and_accept(TcpSocket& server) {
    server.set_local_port(0);
    server.ConnectionRequest = [&server](long id) {
        server.close();
        server.accept(id);
    };
    server.listen();
}

// A port that nothing listens on now.
int closed_port(Reactor& reactor) {
    TcpSocket probe(reactor);
    probe.listen();
    const int port = probe.bound_port();
    probe.close();
    return port;
}

// A plain blocking client outside the reactor, for a peer that never reads.
// From `from`, another loopback address, when given: the program then sees a remote address of
// that client's own.
int raw_connect(int port, const char* from = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        EXPECT_EQ(::inet_pton(AF_INET, from, &local.sin_addr), 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return s;
}

class TcpSocketTest : public ::testing::Test {
protected:
    bool run(const std::function<bool()>& pred, int ms = 5000) { return reactor.run_until(pred, ms); }

    void connect_pair(TcpSocket& server, TcpSocket& client) {
        listen_and_accept(server);
        client.connect("127.0.0.1", server.bound_port());
        ASSERT_TRUE(run([&] {
            return client.state() == TcpSocket::StateConnected && server.state() == TcpSocket::StateConnected;
        }));
    }

    SystemClock clock;
    Reactor reactor{clock};
};

TEST_F(TcpSocketTest, ListensAndAcceptsOnTheSameControlWhichThenStopsListening) {
    TcpSocket server(reactor, "link", 0), client(reactor);
    listen_and_accept(server);
    EXPECT_EQ(server.state(), TcpSocket::StateListening);
    const int port = server.bound_port();
    ASSERT_GT(port, 0);

    int connects = 0;
    client.Connect = [&] { ++connects; };
    client.connect("127.0.0.1", port);
    EXPECT_EQ(client.state(), TcpSocket::StateConnecting);
    EXPECT_EQ(connects, 0) << "events come from the loop, not from inside connect()";
    ASSERT_TRUE(run([&] { return connects == 1 && server.state() == TcpSocket::StateConnected; }));

    EXPECT_EQ(client.state(), TcpSocket::StateConnected);
    EXPECT_EQ(server.remote_host_ip(), "127.0.0.1");
    EXPECT_EQ(server.remote_port(), client.bound_port());
    EXPECT_EQ(client.local_ip(), "127.0.0.1");

    client.send_data("hello");
    ASSERT_TRUE(run([&] { return server.peek_data() == "hello"; }));

    // Closing to accept ended listening: nobody takes a second caller.
    TcpSocket late(reactor);
    int error = 0;
    late.Error = [&](int n, const std::string&) { error = n; };
    late.connect("127.0.0.1", port);
    ASSERT_TRUE(run([&] { return error != 0; }));
    EXPECT_EQ(error, rt::ErrConnectionRefused);
}

TEST_F(TcpSocketTest, ARequestNotAcceptedByItsHandlerIsRefusedAndListeningGoesOn) {
    TcpSocket server(reactor), first(reactor), second(reactor);
    server.listen();
    const int port = server.bound_port();
    int requests = 0;
    server.ConnectionRequest = [&](long) { ++requests; };
    int closes = 0;
    first.Close = [&] { ++closes; };
    first.connect("127.0.0.1", port);
    ASSERT_TRUE(run([&] { return closes == 1; }));
    EXPECT_EQ(first.state(), TcpSocket::StateClosing);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(server.state(), TcpSocket::StateListening);

    server.ConnectionRequest = [&](long id) {
        server.close();
        server.accept(id);
    };
    second.connect("127.0.0.1", port);
    ASSERT_TRUE(run([&] { return server.state() == TcpSocket::StateConnected; }));
}

TEST_F(TcpSocketTest, ConnectsFromAFixedLocalPortAndCanReuseItAtOnce) {
    const int local = closed_port(reactor);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TcpSocket server(reactor), client(reactor);
        listen_and_accept(server);
        client.set_local_port(local);
        client.connect("127.0.0.1", server.bound_port());
        ASSERT_TRUE(run([&] { return server.state() == TcpSocket::StateConnected; }));
        EXPECT_EQ(server.remote_port(), local);
        EXPECT_EQ(client.bound_port(), local);
        // Our side closes first, so the port is left waiting in the system; the second round
        // binds it again regardless.
        client.close();
        ASSERT_TRUE(run([&] { return server.state() == TcpSocket::StateClosing; }));
        server.close();
        ASSERT_TRUE(run([&] { return reactor.watches().empty(); }));
    }
}

TEST_F(TcpSocketTest, ListeningOnAPortInUseThrowsAndStaysClosed) {
    TcpSocket holder(reactor), second(reactor);
    holder.listen();
    second.set_local_port(holder.bound_port());
    try {
        second.listen();
        FAIL() << "listen on a busy port succeeded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number, rt::ErrAddressInUse);
    }
    EXPECT_EQ(second.state(), TcpSocket::StateClosed);
    EXPECT_EQ(second.bound_port(), 0);
}

TEST_F(TcpSocketTest, ManyFramesSentInOneBurstArriveWholeAndInOrder) {
    TcpSocket server(reactor), client(reactor);
    connect_pair(server, client);

    std::vector<std::string> sent, got;
    client.set_send_cap(std::size_t{8} << 20);  // the whole burst may wait here
    for (int i = 0; i < 2000; ++i) {
        // Sizes up to 4 KB, so that the burst is more than the system buffers hold.
        std::string body = std::to_string(i) + "~" + std::string(static_cast<std::size_t>((i * 37) % 4000), 'x');
        sent.push_back(body);
        client.send_data(body + "~^");
    }
    int arrivals = 0;
    // Takes every whole frame and leaves a partial one for the next arrival.
    server.DataArrival = [&](long) {
        ++arrivals;
        std::string held = server.peek_data();
        std::size_t start = 0, end;
        while ((end = held.find("~^", start)) != std::string::npos) {
            got.push_back(server.get_data(end + 2 - start).substr(0, end - start));
            start = end + 2;
        }
    };
    ASSERT_TRUE(run([&] { return got.size() == sent.size(); }, 20000));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(server.bytes_received(), 0u);
    EXPECT_GT(arrivals, 1);
}

TEST_F(TcpSocketTest, EveryByteValueArrivesIntact) {
    TcpSocket server(reactor), client(reactor);
    connect_pair(server, client);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string payload = all + std::string("\0\0\xff\xfe", 4) + all;
    server.send_data(payload);
    ASSERT_TRUE(run([&] { return client.bytes_received() >= payload.size(); }));
    EXPECT_EQ(client.peek_data(), payload);
    EXPECT_EQ(client.get_data(1), std::string(1, '\0'));
    EXPECT_EQ(client.get_data(), payload.substr(1));
}

TEST_F(TcpSocketTest, PeerCloseDeliversTheLastBytesWhileStillConnectedThenCloses) {
    TcpSocket server(reactor), client(reactor);
    connect_pair(server, client);

    std::vector<std::string> log;
    client.DataArrival = [&](long total) {
        log.push_back("data " + std::to_string(total) + " state " + std::to_string(client.state()));
        // A receiver that takes one frame and leaves the rest behind a misplaced marker.
        const std::size_t end = client.peek_data().find("~^");
        if (end != std::string::npos) client.get_data(end + 2);
    };
    client.Close = [&] {
        log.push_back("close state " + std::to_string(client.state()) + " holds " + client.peek_data());
    };
    // Bytes and the end of the stream reach the client together, before it reads anything.
    server.send_data("Disconnected~^ has quit~^");
    server.close();
    ASSERT_TRUE(run([&] { return client.state() == TcpSocket::StateClosing; }));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "data 25 state 7");
    EXPECT_EQ(log[1], "close state 8 holds  has quit~^");
    EXPECT_THROW(client.send_data("x"), rt::RuntimeError);
    client.close();
    EXPECT_EQ(client.state(), TcpSocket::StateClosed);
    EXPECT_EQ(client.bytes_received(), 0u);
}

TEST_F(TcpSocketTest, DataArrivalIsNotReenteredWhileItsHandlerPumps) {
    TcpSocket server(reactor), client(reactor);
    connect_pair(server, client);

    int depth = 0, max_depth = 0;
    std::vector<std::string> log;
    bool server_heard = false;
    server.DataArrival = [&](long) { server_heard = true; };
    client.DataArrival = [&](long) {
        max_depth = std::max(max_depth, ++depth);
        log.push_back(client.peek_data() + " " + std::to_string(client.state()));
        if (log.size() == 1) {
            // As a message box would: the loop runs on, other sockets included, while more
            // bytes and then the peer's end come for this one.
            server.send_data("second");
            client.send_data("ping");
            EXPECT_TRUE(reactor.wait_until([&] { return server_heard; }, 30000));
            server.close();
            for (int i = 0; i < 20; ++i) reactor.pump(2);
            EXPECT_EQ(client.peek_data(), "first") << "bytes that came meanwhile wait in the socket";
            EXPECT_EQ(client.state(), TcpSocket::StateConnected);
        }
        --depth;
    };
    client.Close = [&] { log.push_back("close " + std::to_string(client.state())); };
    server.send_data("first");
    ASSERT_TRUE(run([&] { return client.state() == TcpSocket::StateClosing; }));
    EXPECT_EQ(max_depth, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 7", "firstsecond 7", "close 8"}));
}

TEST_F(TcpSocketTest, ConnectErrorsComeAsErrorEventsFromTheLoop) {
    struct Case {
        std::string host;
        bool open_port;  // false: a port nothing listens on
        int number;
    };
    const Case cases[] = {
        {"127.0.0.1", false, rt::ErrConnectionRefused},
        {"", true, rt::ErrHostNotFound},
        {std::string("local\0host", 10), true, rt::ErrHostNotFound},
    };
    TcpSocket listener(reactor);
    listener.listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        TcpSocket client(reactor);
        std::vector<int> errors;
        std::string description;
        bool connected = false;
        client.Connect = [&] { connected = true; };
        client.Error = [&](int n, const std::string& d) {
            errors.push_back(n);
            description = d;
        };
        client.connect(c.host, c.open_port ? listener.bound_port() : closed_port(reactor));
        EXPECT_TRUE(errors.empty());
        ASSERT_TRUE(run([&] { return !errors.empty(); }, 20000));
        for (int i = 0; i < 5; ++i) reactor.pump(1);
        EXPECT_EQ(errors, std::vector<int>{c.number});
        EXPECT_EQ(description, rt::error_description(c.number));
        EXPECT_FALSE(connected);
        EXPECT_EQ(client.state(), TcpSocket::StateError);
        client.close();
        EXPECT_EQ(client.state(), TcpSocket::StateClosed);
    }
}

TEST_F(TcpSocketTest, ResolvesAHostName) {
    TcpSocket server(reactor), client(reactor);
    listen_and_accept(server);
    bool connected = false;
    client.Connect = [&] { connected = true; };
    client.Error = [&](int, const std::string& d) { ADD_FAILURE() << d; };
    client.connect("localhost", server.bound_port());
    EXPECT_EQ(client.state(), TcpSocket::StateConnecting);
    ASSERT_TRUE(run([&] { return connected && server.state() == TcpSocket::StateConnected; }, 20000));
    EXPECT_EQ(client.remote_host(), "localhost");
    EXPECT_EQ(client.remote_host_ip(), "127.0.0.1");
}

TEST_F(TcpSocketTest, ANameLookupOutlivesASocketClosedOrDestroyedMeanwhile) {
    TcpSocket server(reactor), closed(reactor);
    auto destroyed = std::make_unique<TcpSocket>(reactor);
    listen_and_accept(server);
    int events = 0;
    for (TcpSocket* s : {&closed, destroyed.get()}) {
        s->Connect = [&] { ++events; };
        s->Error = [&](int, const std::string&) { ++events; };
        s->connect("localhost", server.bound_port());
    }
    closed.close();
    destroyed.reset();
    reactor.run_until([] { return false; }, 300);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(server.state(), TcpSocket::StateListening);
}

TEST_F(TcpSocketTest, TheReceiveCapCutsOffAFloodingPeer) {
    TcpSocket server(reactor), client(reactor);
    connect_pair(server, client);
    client.set_receive_cap(64 * 1024);
    std::vector<int> errors;
    client.Error = [&](int n, const std::string&) { errors.push_back(n); };
    client.DataArrival = [&](long) {};  // never finds a whole frame, takes nothing
    bool server_saw_end = false;
    server.Close = [&] { server_saw_end = true; };
    server.Error = [&](int, const std::string&) { server_saw_end = true; };

    server.send_data(std::string(1024 * 1024, 'z'));
    ASSERT_TRUE(run([&] { return !errors.empty() && server_saw_end; }));
    EXPECT_EQ(errors, std::vector<int>{rt::ErrReceiveBufferFull});
    EXPECT_EQ(client.state(), TcpSocket::StateError);
    EXPECT_EQ(client.bytes_received(), 64u * 1024);
}

// A peer that never reads cannot make the socket hold more than its send cap: the connection
// ends once, from the loop, as if the peer had closed, and nothing more is sent or read.
TEST_F(TcpSocketTest, APeerThatNeverReadsIsCutOffOnceAtTheSendCap) {
    TcpSocket server(reactor);
    listen_and_accept(server);
    const int peer = raw_connect(server.bound_port());
    ASSERT_TRUE(run([&] { return server.state() == TcpSocket::StateConnected; }));
    int closes = 0, errors = 0, arrivals = 0;
    bool sending = false, raised_inside = false;
    server.Close = [&] {
        ++closes;
        raised_inside |= sending;
        EXPECT_EQ(server.state(), TcpSocket::StateClosing);
    };
    server.Error = [&](int, const std::string&) { ++errors; };
    server.DataArrival = [&](long) { ++arrivals; };

    const std::string chunk(16 * 1024, 'w');
    std::size_t most = 0;
    for (int i = 0; i < 4096 && !server.send_overflowed(); ++i) {
        sending = true;
        server.send_data(chunk);
        sending = false;
        most = std::max(most, server.queued_bytes());
        reactor.pump(0);
    }
    ASSERT_TRUE(server.send_overflowed());
    EXPECT_LE(most, TcpSocket::kSendCap);
    EXPECT_EQ(server.queued_bytes(), 0u);
    EXPECT_NO_THROW(server.send_data(chunk));  // the rest of the handler's answers go nowhere
    ASSERT_TRUE(run([&] { return closes == 1; }));
    EXPECT_FALSE(raised_inside);
    ASSERT_EQ(::send(peer, "late", 4, MSG_NOSIGNAL), 4);
    for (int i = 0; i < 20; ++i) reactor.pump(5);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(arrivals, 0);
    server.close();
    EXPECT_FALSE(server.send_overflowed());
    ::close(peer);
}

// A connection that another socket's listener offered is held by the socket that accepts it,
// and both it and a listening port move to another socket with what they hold: the bytes received
// and not taken come again in a data event from the loop, queued bytes still go out, and events
// are the new socket's from then on.
TEST_F(TcpSocketTest, ConnectionsAndPortsMoveBetweenSocketsWithWhatTheyHold) {
    TcpSocket listener(reactor), held(reactor), taker(reactor), client(reactor), port_keeper(reactor);
    listener.set_local_port(0);
    listener.ConnectionRequest = [&](long id) { held.accept(listener, id); };
    listener.listen();
    const int port = listener.bound_port();
    client.connect("127.0.0.1", port);
    ASSERT_TRUE(run([&] { return held.state() == TcpSocket::StateConnected; }));
    EXPECT_EQ(listener.state(), TcpSocket::StateListening);
    client.send_data("hello");
    ASSERT_TRUE(run([&] { return held.bytes_received() == 5; }));

    int held_events = 0;
    held.DataArrival = [&](long) { ++held_events; };
    held.Close = [&] { ++held_events; };
    std::vector<std::string> arrivals;
    int closes = 0;
    taker.DataArrival = [&](long) { arrivals.push_back(taker.get_data()); };
    taker.Close = [&] { ++closes; };
    taker.take_over(held);
    EXPECT_EQ(held.state(), TcpSocket::StateClosed);
    EXPECT_EQ(taker.state(), TcpSocket::StateConnected);
    EXPECT_EQ(taker.remote_port(), client.bound_port());
    EXPECT_TRUE(arrivals.empty()) << "announced from the loop";
    ASSERT_TRUE(run([&] { return !arrivals.empty(); }));
    EXPECT_EQ(arrivals, std::vector<std::string>{"hello"});
    taker.send_data("back");
    ASSERT_TRUE(run([&] { return client.peek_data() == "back"; }));
    client.send_data("more");
    ASSERT_TRUE(run([&] { return arrivals.size() == 2; }));
    EXPECT_EQ(arrivals[1], "more");

    port_keeper.take_over(listener);
    EXPECT_EQ(listener.state(), TcpSocket::StateClosed);
    EXPECT_EQ(port_keeper.state(), TcpSocket::StateListening);
    EXPECT_EQ(port_keeper.bound_port(), port);
    int requests = 0;
    port_keeper.ConnectionRequest = [&](long) { ++requests; };
    TcpSocket second(reactor);
    second.connect("127.0.0.1", port);
    ASSERT_TRUE(run([&] { return requests == 1; }));

    client.close();
    ASSERT_TRUE(run([&] { return closes == 1; }));
    EXPECT_EQ(held_events, 0);
    // Only what a socket holds moves, and only into one that holds nothing.
    EXPECT_THROW(taker.take_over(held), rt::RuntimeError);
    EXPECT_THROW(port_keeper.take_over(second), rt::RuntimeError);
}

// Cut off for not reading, a connection has nothing more of its peer's handed on: what was
// received and not taken is gone when the Close comes.
TEST_F(TcpSocketTest, ACutConnectionDropsWhatItReceived) {
    TcpSocket server(reactor);
    listen_and_accept(server);
    const int peer = raw_connect(server.bound_port());
    ASSERT_TRUE(run([&] { return server.state() == TcpSocket::StateConnected; }));
    ASSERT_EQ(::send(peer, "unread", 6, MSG_NOSIGNAL), 6);
    ASSERT_TRUE(run([&] { return server.bytes_received() == 6; }));
    int arrivals = 0;
    std::size_t held_at_close = 99;
    server.DataArrival = [&](long) { ++arrivals; };
    server.Close = [&] { held_at_close = server.bytes_received(); };
    server.set_send_cap(1);
    const std::string chunk(64 * 1024, 'w');
    for (int i = 0; i < 4096 && !server.send_overflowed(); ++i) server.send_data(chunk);
    ASSERT_TRUE(server.send_overflowed());
    EXPECT_EQ(server.bytes_received(), 0u);
    ASSERT_TRUE(run([&] { return held_at_close != 99; }));
    EXPECT_EQ(held_at_close, 0u);
    EXPECT_EQ(arrivals, 0);
    ::close(peer);
}

TEST_F(TcpSocketTest, CloseFlushesQueuedBytesEvenWhenTheSocketIsGone) {
    auto server = std::make_unique<TcpSocket>(reactor);
    TcpSocket client(reactor);
    connect_pair(*server, client);

    const std::string payload = pattern(6 * 1024 * 1024);
    server->set_send_cap(payload.size() + 64);  // a queue this long is what is looked at here
    std::string got;
    client.DataArrival = [&](long) { got += client.get_data(); };
    bool closed = false;
    client.Close = [&] { closed = true; };
    server->send_data(payload);
    server->send_data("Disconnected~^");
    server->close();
    server.reset();

    ASSERT_TRUE(run([&] { return closed; }, 20000));
    EXPECT_EQ(got.size(), payload.size() + 14);
    EXPECT_TRUE(got == payload + "Disconnected~^");
    client.close();
    ASSERT_TRUE(run([&] { return reactor.watches().empty(); }));
}

TEST(TcpSocketDrain, GivesUpOnAPeerThatNeverReadsAfterTheLimit) {
    FakeClock clock;
    Reactor reactor(clock);
    TcpSocket server(reactor);
    listen_and_accept(server);
    const int peer = raw_connect(server.bound_port());
    ASSERT_TRUE(reactor.run_until([&] { return server.state() == TcpSocket::StateConnected; }));

    server.set_send_cap(std::size_t{32} << 20);
    server.send_data(std::string(16 * 1024 * 1024, 'q'));  // far more than the system buffers
    server.close();
    EXPECT_FALSE(reactor.watches().empty());
    ASSERT_TRUE(reactor.run_until([&] { return reactor.watches().empty(); }));
    EXPECT_GE(clock.now_ms(), TcpSocket::kCloseDrainMs);
    ::close(peer);
}

TEST(TcpSocketDrain, AReactorThatGoesFirstReleasesItsDrains) {
    FakeClock clock;
    int peer = -1;
    {
        Reactor reactor(clock);
        TcpSocket server(reactor);
        listen_and_accept(server);
        peer = raw_connect(server.bound_port());
        ASSERT_TRUE(reactor.run_until([&] { return server.state() == TcpSocket::StateConnected; }));
        server.set_send_cap(std::size_t{32} << 20);
        server.send_data(std::string(16 * 1024 * 1024, 'q'));
        server.close();
    }
    // Our end is closed: reading ends in the end of the stream or a reset, never blocks.
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(peer, buf, sizeof buf, 0)) > 0) {
    }
    EXPECT_LE(n, 0);
    ::close(peer);
}

TEST_F(TcpSocketTest, CallsInTheWrongStateThrowAndCloseNeverDoes) {
    TcpSocket s(reactor);
    EXPECT_NO_THROW(s.close());
    EXPECT_NO_THROW(s.close());
    auto number_of = [](auto&& call) {
        try {
            call();
        } catch (const rt::RuntimeError& e) {
            return e.number;
        }
        return 0;
    };
    EXPECT_EQ(number_of([&] { s.send_data("x"); }), rt::ErrSocketWrongState);
    EXPECT_EQ(number_of([&] { s.accept(42); }), rt::ErrInvalidCall);
    EXPECT_EQ(number_of([&] { s.connect("127.0.0.1", 0); }), rt::ErrInvalidCall);
    EXPECT_EQ(number_of([&] { s.set_local_port(70000); }), rt::ErrInvalidCall);
    s.listen();
    EXPECT_EQ(number_of([&] { s.listen(); }), rt::ErrSocketInvalidOperation);
    EXPECT_EQ(number_of([&] { s.connect("127.0.0.1", 80); }), rt::ErrSocketInvalidOperation);
    s.close();
    EXPECT_EQ(s.state(), TcpSocket::StateClosed);
    EXPECT_EQ(s.bound_port(), 0);
}

// Lowers the soft descriptor limit to the lowest free number for one scope, so that the next
// descriptor the process asks for fails with EMFILE.
class NoFreeDescriptor {
public:
    NoFreeDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        const int probe = ::dup(2);
        ::close(probe);
        rlimit low = old_;
        low.rlim_cur = static_cast<rlim_t>(probe);
        ok_ = probe >= 0 && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~NoFreeDescriptor() { lift(); }
    void lift() {
        if (ok_) ::setrlimit(RLIMIT_NOFILE, &old_);
        ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    bool ok_ = false;
};

// The sanitizers check a virtual call's target once per type, through a pipe, which cannot be
// had while descriptors are exhausted: one request taken and refused before that keeps their
// checks quiet.
void warm_up(Reactor& reactor, TcpSocket& server) {
    auto handler = server.ConnectionRequest;
    bool seen = false;
    server.ConnectionRequest = [&](long) { seen = true; };
    const int fd = raw_connect(server.bound_port());
    EXPECT_TRUE(reactor.run_until([&] { return seen; }));
    ::close(fd);
    server.ConnectionRequest = handler;
}

TEST(TcpListener, RestsWhileNoDescriptorIsLeftAndAcceptsOnceOneIs) {
    FakeClock clock;
    Reactor reactor{clock};
    TcpSocket server(reactor);
    int requests = 0;
    server.ConnectionRequest = [&](long id) {
        ++requests;
        server.close();
        server.accept(id);
    };
    server.set_local_port(0);
    server.listen();
    warm_up(reactor, server);
    // The kernel completes the connection in the listener's backlog; only accepting needs a
    // descriptor.
    const int peer = raw_connect(server.bound_port());

    // What the loop polls for (a watch that asks for nothing is not polled at all).
    auto listener_events = [&]() -> unsigned {
        const auto w = reactor.watches();
        return w.empty() ? 0u : w.size() == 1 ? w[0].events : 99u;
    };
    ASSERT_EQ(listener_events(), IoReadable);
    // Only plain values are taken while exhausted: the test's own reports need descriptors too.
    bool exhausted_ok = false;
    unsigned after_first = 99, after_many = 99;
    int requests_while_exhausted = -1, state_while_exhausted = -1;
    {
        NoFreeDescriptor exhausted;
        exhausted_ok = exhausted.ok();
        reactor.pump(0);
        after_first = listener_events();
        for (int i = 0; i < 100; ++i) reactor.pump(0);
        after_many = listener_events();
        requests_while_exhausted = requests;
        state_while_exhausted = server.state();
    }
    ASSERT_TRUE(exhausted_ok);
    // Watching a socket that stays readable while accepting fails would spin the loop.
    EXPECT_EQ(after_first, 0u);
    EXPECT_EQ(after_many, 0u);
    EXPECT_EQ(requests_while_exhausted, 0);
    EXPECT_EQ(state_while_exhausted, TcpSocket::StateListening);
    // Descriptors are free again: the retry timer wakes the listener, which takes the caller.
    ASSERT_TRUE(reactor.run_until([&] { return server.state() == TcpSocket::StateConnected; }));
    EXPECT_EQ(requests, 1);
    EXPECT_GT(clock.now_ms(), 0);

    ::close(peer);
}

TEST(TcpListener, ClosingARestingListenerLeavesNoTimerBehind) {
    FakeClock clock;
    Reactor reactor{clock};
    TcpSocket server(reactor);
    server.set_local_port(0);
    server.listen();
    warm_up(reactor, server);
    const int peer = raw_connect(server.bound_port());
    bool exhausted_ok = false;
    {
        NoFreeDescriptor exhausted;
        exhausted_ok = exhausted.ok();
        reactor.pump(0);
    }
    ASSERT_TRUE(exhausted_ok);
    ASSERT_TRUE(reactor.next_deadline_ms().has_value());
    server.close();
    EXPECT_FALSE(reactor.next_deadline_ms().has_value());
    EXPECT_TRUE(reactor.watches().empty());
    ::close(peer);
}

// --- the lobby of connections not yet taken ------------------------------------------------------

// A connection of a plain client outside the reactor, and whether the program has ended it.
bool ended(int fd) {
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

struct LobbyRig {
    FakeClock clock;
    Reactor reactor{clock};
    TcpSocket listener{reactor};
    TcpLobby lobby{reactor};
    int waiting_events = 0;
    std::vector<int> fds;

    LobbyRig() {
        lobby.make_judge = [] {
            return [said = std::string()](std::string_view more) mutable {
                said += more;
                if (said.find("bad") != std::string::npos) return TcpLobby::Verdict::Refused;
                return said.find("hello") != std::string::npos ? TcpLobby::Verdict::Passed : TcpLobby::Verdict::Wait;
            };
        };
        lobby.Waiting = [this] { ++waiting_events; };
        listener.set_local_port(0);
        listener.ConnectionRequest = [this](long id) { lobby.admit(listener, id); };
        listener.listen();
        port = listener.bound_port();
    }
    ~LobbyRig() {
        for (int fd : fds) ::close(fd);
    }
    // A client connects (from `from`, when given) and the lobby holds it (or let another go for it).
    int arrive(const char* from = nullptr) {
        const std::size_t held = lobby.size();
        fds.push_back(raw_connect(port, from));
        EXPECT_TRUE(reactor.wait_until([&] { return lobby.size() > held || held == lobby.max_candidates; }, 30000));
        return fds.back();
    }
    void say(int fd, const std::string& bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    int port = 0;
};

// At most kMaxCandidates are held: one more lets go the oldest that has not greeted, never one
// that has. One that sends what can never be a greeting, or closes, goes at once; the silent ones
// go at the time limit. Nothing is sent to any of them, and the one that greeted first is handed
// over with what it sent.
TEST(TcpLobby, HoldsAFewLetsTheSilentGoAndHandsOverTheOneThatGreeted) {
    LobbyRig rig;
    std::vector<int> silent;
    for (std::size_t i = 0; i < TcpLobby::kMaxCandidates; ++i) silent.push_back(rig.arrive());
    const int greeter = silent[1];
    rig.say(greeter, "hel");
    rig.reactor.pump(5);
    rig.say(greeter, "lo there");
    ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.waiting_events == 1; }, 30000));
    EXPECT_TRUE(rig.lobby.has_waiting());

    // Two more: the oldest silent one goes, then the next silent one, not the one that greeted.
    rig.arrive();
    rig.arrive();
    EXPECT_EQ(rig.lobby.size(), TcpLobby::kMaxCandidates);
    ASSERT_TRUE(rig.reactor.wait_until([&] { return ended(silent[0]) && ended(silent[2]); }, 30000));
    EXPECT_FALSE(ended(greeter));
    EXPECT_FALSE(ended(silent[3]));

    const int bad = silent[3];
    rig.say(bad, "a bad start");
    const int leaving = silent[4];
    ::shutdown(leaving, SHUT_WR);
    ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.lobby.size() == TcpLobby::kMaxCandidates - 2; }, 30000));
    EXPECT_TRUE(ended(bad));

    // The time limit lets every silent one go, not the one that greeted.
    ASSERT_TRUE(rig.reactor.run_until([&] { return rig.lobby.size() == 1; }, 30000));
    EXPECT_GE(rig.clock.now_ms(), TcpLobby::kLimitMs);
    EXPECT_FALSE(ended(greeter));

    TcpSocket into(rig.reactor);
    std::string got;
    into.DataArrival = [&](long) { got += into.get_data(); };
    ASSERT_TRUE(rig.lobby.take(into));
    EXPECT_EQ(rig.lobby.size(), 0u);
    EXPECT_FALSE(rig.lobby.take(into));
    ASSERT_TRUE(rig.reactor.wait_until([&] { return got == "hello there"; }, 30000));
    into.send_data("welcome");
    char buf[16] = {};
    ASSERT_TRUE(rig.reactor.wait_until([&] { return ::recv(greeter, buf, sizeof buf, MSG_DONTWAIT) == 7; }, 30000));
    EXPECT_EQ(std::string(buf, 7), "welcome");
    EXPECT_EQ(rig.waiting_events, 1);
    EXPECT_EQ(rig.listener.state(), TcpSocket::StateListening);

    // The port can be held by the lobby while the socket serves its connection, and given back.
    rig.lobby.hold_listener(rig.listener);
    EXPECT_TRUE(rig.lobby.holds_listener());
    rig.arrive();
    EXPECT_EQ(rig.lobby.size(), 1u) << "requests on the held port become candidates";
    ASSERT_TRUE(rig.lobby.give_back_listener(rig.listener));
    EXPECT_EQ(rig.listener.state(), TcpSocket::StateListening);
    rig.lobby.clear();
    EXPECT_EQ(rig.lobby.size(), 0u);
}

// The bytes a raw client has received so far, without waiting.
std::string Received(int fd) {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

// With an exam, every candidate that greets is asked its own question at once, side by side
// with the others, and only one that answered right waits to be taken, with all it sent. One that
// answers wrongly, closes or runs out of time goes and its exam hears of it; clear() tells none.
TEST(TcpLobby, AnExamAsksEachThatGreetedAndOnlyTheRightAnswerWaits) {
    LobbyRig rig;
    struct Asked : TcpLobby::Exam {
        Asked(int n, std::vector<int>& failures) : n(n), failures(failures) {}
        std::string question() const override { return "q" + std::to_string(n) + ";"; }
        TcpLobby::Verdict answer(std::string_view more) override {
            said += more;
            const std::string right = "a" + std::to_string(n) + ";";
            if (said.find(right) != std::string::npos) return TcpLobby::Verdict::Passed;
            return said.find("wrong") != std::string::npos ? TcpLobby::Verdict::Refused : TcpLobby::Verdict::Wait;
        }
        void failed() override { failures.push_back(n); }
        int n;
        std::vector<int>& failures;
        std::string said;
    };
    std::vector<int> failures;
    int asked = 0;
    rig.lobby.make_exam = [&] { return std::make_unique<Asked>(asked++, failures); };

    std::vector<int> fds;
    for (int i = 0; i < 5; ++i) fds.push_back(rig.arrive());
    for (int fd : fds) rig.say(fd, "hello");
    std::vector<std::string> heard(fds.size());
    ASSERT_TRUE(rig.reactor.wait_until(
        [&] {
            for (std::size_t i = 0; i < fds.size(); ++i) heard[i] += Received(fds[i]);
            for (const auto& h : heard)
                if (h.empty()) return false;
            return true;
        },
        30000));
    EXPECT_EQ(asked, 5);
    EXPECT_FALSE(rig.lobby.has_waiting()) << "a greeting alone is no answer";
    // Each was asked its own question, and which it was tells its right answer.
    std::vector<std::string> answers;
    for (const auto& h : heard) {
        ASSERT_EQ(h.front(), 'q');
        answers.push_back("a" + h.substr(1));
    }

    rig.say(fds[0], "wrong");
    ::shutdown(fds[1], SHUT_WR);
    rig.say(fds[2], answers[3]);  // another's answer is no answer
    rig.say(fds[3], "and " + answers[3]);
    ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.waiting_events == 1 && failures.size() == 2; }, 30000));
    EXPECT_TRUE(ended(fds[0]));
    TcpSocket into(rig.reactor);
    std::string got;
    into.DataArrival = [&](long) { got += into.get_data(); };
    ASSERT_TRUE(rig.lobby.take(into));
    ASSERT_TRUE(rig.reactor.wait_until([&] { return got == "helloand " + answers[3]; }, 30000));

    // The rest are let go at the time limit, counted from when they were asked.
    ASSERT_TRUE(rig.reactor.run_until([&] { return rig.lobby.size() == 0 && failures.size() == 4; }, 30000));
    EXPECT_GE(rig.clock.now_ms(), TcpLobby::kLimitMs);
    std::sort(failures.begin(), failures.end());
    const std::vector<int> expected = {0, 1, 2, 4};
    EXPECT_EQ(failures, expected);

    // clear() lets an asked candidate go without telling its exam.
    const int last = rig.arrive();
    rig.say(last, "hello");
    ASSERT_TRUE(rig.reactor.wait_until([&] { return !Received(last).empty(); }, 30000));
    rig.lobby.clear();
    rig.reactor.pump(5);
    EXPECT_EQ(failures.size(), 4u);
}

// Asks "q;" and takes "right" anywhere in what the candidate sent as the right answer.
struct FixedExam : TcpLobby::Exam {
    std::string question() const override { return "q;"; }
    TcpLobby::Verdict answer(std::string_view more) override {
        said += more;
        if (said.find("right") != std::string::npos) return TcpLobby::Verdict::Passed;
        return said.find("wrong") != std::string::npos ? TcpLobby::Verdict::Refused : TcpLobby::Verdict::Wait;
    }
    std::string said;
};

// The nth loopback address a client of the lobby's tests comes from, counted from 0: 127.0.0.2 and
// up, each a remote address of its own.
std::string loopback(int n) { return "127.0.0." + std::to_string(2 + n); }

// A client that connects, greets and waits until the lobby has asked it.
int asked_arrival(LobbyRig& rig, const char* from = nullptr) {
    const int fd = rig.fds.emplace_back(raw_connect(rig.port, from));
    rig.say(fd, "hello");
    std::string heard;
    EXPECT_TRUE(rig.reactor.wait_until([&] { return (heard += Received(fd)) == "q;" || ended(fd); }, 30000));
    return fd;
}

// Whom a newcomer pushes out is chosen on what every candidate has sent by then, not on how far
// the loop has got with reading it: a greeting that came with the connection, still unread when
// a silent connection follows, counts. And a candidate that answered right is never pushed out,
// however many come before it is taken. Each comes from an address of its own, so that only the
// pool's order decides.
TEST(TcpLobby, ANewcomerIsWeighedOnWhatTheOthersSentAndNeverPushesOutOneThatAnsweredRight) {
    LobbyRig rig;
    rig.lobby.make_exam = [] { return std::make_unique<FixedExam>(); };
    int addresses = 0;
    const auto next_address = [&] { return loopback(addresses++); };
    std::vector<int> held;
    for (std::size_t i = 0; i < TcpLobby::kMaxCandidates; ++i)
        held.push_back(asked_arrival(rig, next_address().c_str()));
    ASSERT_EQ(rig.lobby.size(), TcpLobby::kMaxCandidates);

    // Both wait in the port's queue when the loop next looks: the greeting, then the silent one.
    const int greeter = rig.fds.emplace_back(raw_connect(rig.port, next_address().c_str()));
    rig.say(greeter, "hello");
    const int silent = rig.fds.emplace_back(raw_connect(rig.port, next_address().c_str()));
    // Each of the two pushed one out.
    std::string heard;
    const auto out = [&] {
        heard += Received(greeter);
        int n = 0;
        for (int fd : {held[0], held[1], greeter, silent}) n += ended(fd) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(rig.reactor.wait_until([&] { return out() == 2; }, 30000));
    EXPECT_FALSE(ended(greeter)) << "the greeting on its way was read before the choice";
    EXPECT_TRUE(ended(held[1]));
    EXPECT_FALSE(ended(silent));
    EXPECT_TRUE(ended(held[0]));
    EXPECT_EQ(rig.lobby.size(), TcpLobby::kMaxCandidates);
    ASSERT_TRUE(rig.reactor.wait_until([&] { return (heard += Received(greeter)) == "q;" || ended(greeter); }, 30000));
    ASSERT_EQ(heard, "q;");

    // The oldest still held answers right; it is not taken yet, and others keep coming until
    // every other place has changed hands.
    rig.say(held[2], " right");
    ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.waiting_events == 1; }, 30000));
    std::vector<int> later;
    for (std::size_t i = 0; i + 1 < TcpLobby::kMaxCandidates; ++i)
        later.push_back(asked_arrival(rig, next_address().c_str()));
    EXPECT_FALSE(ended(held[2]));
    for (std::size_t i = 3; i < held.size(); ++i) EXPECT_TRUE(ended(held[i])) << i;
    EXPECT_TRUE(ended(greeter));
    EXPECT_TRUE(ended(silent));
    for (int fd : later) EXPECT_FALSE(ended(fd));
    TcpSocket into(rig.reactor);
    std::string got;
    into.DataArrival = [&](long) { got += into.get_data(); };
    ASSERT_TRUE(rig.lobby.take(into));
    ASSERT_TRUE(rig.reactor.wait_until([&] { return got == "hello right"; }, 30000));
}

// With max_per_address set, a remote address that holds its share pushes out one of its own for a
// newcomer (here its oldest asked), never another address's, not even an older silent one; and
// when its own all answered right, the newcomer goes instead.
TEST(TcpLobby, OneAddressHoldsItsShareAndPushesOutOnlyItsOwn) {
    LobbyRig rig;
    rig.lobby.make_exam = [] { return std::make_unique<FixedExam>(); };
    rig.lobby.max_per_address = 2;
    const int older = rig.fds.emplace_back(raw_connect(rig.port, "127.0.0.3"));
    ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.lobby.size() == 1; }, 30000));
    const int first = asked_arrival(rig, "127.0.0.2");
    const int second = asked_arrival(rig, "127.0.0.2");
    const int third = asked_arrival(rig, "127.0.0.2");
    EXPECT_TRUE(ended(first));
    EXPECT_FALSE(ended(second));
    EXPECT_FALSE(ended(third));
    EXPECT_FALSE(ended(older));
    EXPECT_EQ(rig.lobby.size(), 3u);

    rig.say(second, "right");
    rig.say(third, "right");
    const int fourth = rig.fds.emplace_back(raw_connect(rig.port, "127.0.0.2"));
    ASSERT_TRUE(rig.reactor.wait_until([&] { return ended(fourth); }, 30000));
    EXPECT_FALSE(ended(second));
    EXPECT_FALSE(ended(third));
    EXPECT_EQ(rig.lobby.size(), 3u);
    // Another address still gets in.
    const int other = asked_arrival(rig, "127.0.0.4");
    EXPECT_FALSE(ended(other));
    EXPECT_EQ(rig.lobby.size(), 4u);
}

// Whom a newcomer pushes out, within one remote address as in the whole pool: the oldest that has
// not greeted, however young, then the oldest asked; never one that waits to be taken, so that
// when only such are left the newcomer goes itself. Candidates all from one address keep that
// order when they fill the pool and no share is set, and when they fill the share set for one
// address.
TEST(TcpLobby, ANewcomerPushesOutTheOldestSilentThenTheOldestAskedAndNeverOneThatWaits) {
    struct Case {
        const char* what;
        std::optional<std::size_t> share;
        std::size_t places;  // what the address fills
    };
    for (const Case& c : {Case{"no share set: the whole pool", std::nullopt, TcpLobby::kMaxCandidates},
                          Case{"a share of four set", 4, 4}}) {
        SCOPED_TRACE(c.what);
        LobbyRig rig;
        rig.lobby.make_exam = [] { return std::make_unique<FixedExam>(); };
        rig.lobby.max_per_address = c.share;
        const char* from = "127.0.0.2";
        // Oldest first: one that waits, one asked, one silent, one asked, silent ones to the limit.
        const int waits = asked_arrival(rig, from);
        rig.say(waits, "right");
        ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.waiting_events == 1; }, 30000));
        const int asked_first = asked_arrival(rig, from);
        std::vector<int> going = {rig.arrive(from)};
        const int asked_second = asked_arrival(rig, from);
        while (rig.lobby.size() < c.places) going.push_back(rig.arrive(from));
        going.push_back(asked_first);
        going.push_back(asked_second);
        ASSERT_EQ(rig.lobby.size(), c.places);

        // Newcomers that greet push out the silent ones, oldest first, then the asked ones, the
        // newcomers among them in the order they came; never the one that waits.
        std::vector<int> newcomers;
        for (std::size_t turn = 0; turn <= c.places; ++turn) {
            SCOPED_TRACE("newcomer " + std::to_string(turn));
            newcomers.push_back(asked_arrival(rig, from));
            going.push_back(newcomers.back());
            // One went, and it was the one whose turn it was.
            const auto gone = [&] { return std::count_if(going.begin(), going.end(), ended) + (ended(waits) ? 1 : 0); };
            ASSERT_TRUE(rig.reactor.wait_until([&] { return gone() > static_cast<long>(turn); }, 30000));
            ASSERT_TRUE(ended(going[turn]));
            for (std::size_t i = turn + 1; i < going.size(); ++i) EXPECT_FALSE(ended(going[i])) << i;
            EXPECT_FALSE(ended(waits));
            EXPECT_EQ(rig.lobby.size(), c.places);
        }

        // Every one held answers right: a newcomer finds none to push out and goes itself.
        std::vector<int> held = {waits};
        for (const int fd : newcomers)
            if (!ended(fd)) held.push_back(fd);
        ASSERT_EQ(held.size(), c.places);
        for (std::size_t i = 1; i < held.size(); ++i) rig.say(held[i], "right");
        ASSERT_TRUE(rig.reactor.wait_until([&] { return rig.waiting_events == static_cast<int>(c.places); }, 30000));
        const int last = rig.fds.emplace_back(raw_connect(rig.port, from));
        ASSERT_TRUE(rig.reactor.wait_until([&] { return ended(last); }, 30000));
        for (const int fd : held) EXPECT_FALSE(ended(fd));
        EXPECT_EQ(rig.lobby.size(), c.places);
    }
}

}  // namespace
}  // namespace platform
