// What a peer that is not a table can do to the duel socket: make the table answer without ever
// reading, hide a frame behind junk, or (as a chat server) send a stream that cannot be read.
// Each case runs over a real loopback connection against the table's own socket code.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/log_coding.hpp"
#include "duel/forma.hpp"
#include "net/connection.hpp"
#include "net/receiver.hpp"
#include "net/xmpp_stream.hpp"
#include "program/tablewright.hpp"
#include "tests/net/field_pair.hpp"
#include "tests/support/duel_pair.hpp"

namespace tw {
namespace {

using platform::TcpSocket;
using test::NetSide;
using test::RawPeer;
using test::WireFrame;

std::string Frame(const std::string& command, int count, int number) {
    return WireFrame(command + "|$|" + std::to_string(count) + "~" + std::to_string(number % 256));
}

// A table listening for a raw peer whose receive buffer is small, so that a peer that never
// reads stops taking the table's bytes soon.
struct UnreadTable {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    NetSide side{reactor, clock};
    RawPeer peer{reactor};

    UnreadTable() {
        side.Load("Ann");
        ResetFrameNumbers(side.tw());
        side.tw().net.conn.PlayerNumber = 1;
    }
    void Join() {
        peer.connect(side.Listen(), 4096);
        reactor.wait_until([&] { return side.socket().state() == TcpSocket::StateConnected; }, 5000);
    }
};

TEST(UntrustedPeer, APeerThatAsksAndNeverReadsIsCutOffOnceWithoutABox) {
    struct Case {
        const char* what;
        std::string command;
    };
    const std::vector<Case> cases = {
        {"ping", "ping~"},
        {"the identity of an opponent's card", "si~20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnreadTable t;
        test::GiveSampleCards(t.side);
        t.Join();
        ASSERT_EQ(t.side.socket().state(), TcpSocket::StateConnected);
        t.peer.write(Frame("lc~20~Jarrow Drake:BWX", 1, 0));
        ASSERT_TRUE(
            t.reactor.wait_until([&] { return t.side.tw().field.FieldCards[20].Name == "Jarrow Drake"; }, 30000));

        std::string batch;
        for (int i = 0; i < 2000; ++i) batch += Frame(c.command, i + 2, i + 1);
        std::size_t most = 0;
        bool cut = false;
        // Far more answers than a megabyte and the system's buffers can hold.
        for (int round = 0; round < 2000 && !cut; ++round) {
            try {
                t.peer.write(batch);
            } catch (const std::runtime_error&) {
                cut = true;  // the table let the connection go
            }
            for (int k = 0; k < 20 && !cut; ++k) {
                t.reactor.pump(0);
                most = std::max(most, t.side.socket().queued_bytes());
                cut = t.side.socket().state() != TcpSocket::StateConnected;
            }
        }
        ASSERT_TRUE(t.reactor.wait_until([&] { return t.side.socket().state() == TcpSocket::StateClosed; }, 10000));
        EXPECT_LE(most, TcpSocket::kSendCap);
        EXPECT_EQ(t.side.CountLogged("<Game> " + std::string(kPeerStoppedReading)), 1);
        EXPECT_EQ(t.side.CountLogged("<Game> Disconnected!"), 1);
        // The reason comes first, then the close as the peer's own would end it.
        const auto log = t.side.Log();
        const auto reason = std::find(log.begin(), log.end(), "<Game> " + std::string(kPeerStoppedReading));
        ASSERT_NE(reason, log.end());
        EXPECT_EQ(std::find(reason, log.end(), "<Game> Disconnected!") - reason, 1);
        EXPECT_TRUE(t.side.host.messages().empty());
        EXPECT_FALSE(t.side.duel().gameplay.enabled());
    }
}

// A peer that floods and never reads is cut off in the middle of what it sent. Nothing more of
// it is handled, however much waits in the table's buffers, and the reason and "Disconnected!"
// are written before anything else the loop has waiting: tasks and timers that piled up while
// the flood was being handled run only after both lines.
TEST(UntrustedPeer, ACutPeerHasNothingMoreHandledAndTheReasonComesFirst) {
    UnreadTable t;
    t.Join();
    ASSERT_EQ(t.side.socket().state(), TcpSocket::StateConnected);
    auto& socket = t.side.socket();
    auto& chat = t.side.duel().Chat.chat;
    const std::string reason = "<Game> " + std::string(kPeerStoppedReading);
    int sent = 0;
    auto frames = [&](const std::string& command, int n) {
        std::string out;
        for (int i = 0; i < n; ++i, ++sent)
            out += Frame(rt::replace_all(command, "#", std::to_string(i)), sent + 1, sent);
        return out;
    };

    // The system's buffers towards the peer fill up first, so that the cut comes a few
    // answers into the flood below.
    for (int round = 0; round < 2000 && socket.queued_bytes() == 0; ++round) {
        t.peer.write(frames("ping~", 2000));
        t.reactor.wait_until([&] { return t.side.tw().net.counts.ReceivedCount >= sent || socket.queued_bytes() > 0; },
                             10000);
    }
    ASSERT_GT(socket.queued_bytes(), 0u);
    ASSERT_FALSE(socket.send_overflowed());
    socket.set_send_cap(socket.queued_bytes() + 2000);

    const auto told = [&] {
        const std::string& text = chat.text();
        const std::size_t at = text.find(reason + "\r\n");
        const std::string next = "<Game> Disconnected!\r\n";
        return at != std::string::npos && text.compare(at + reason.size() + 2, next.size(), next) == 0;
    };
    int handled_after_cut = 0, waited_and_ran_first = 0, handled = 0;
    const auto waiting = [&] {
        if (socket.send_overflowed() && !told()) ++waited_and_ran_first;
    };
    chat.Change = [&] {
        const std::string& text = chat.text();
        const std::size_t begin = text.rfind("\r\n", text.size() - 3);
        const std::string_view last = std::string_view(text).substr(begin == std::string::npos ? 0 : begin + 2);
        if (last.rfind("<P> flood", 0) != 0) return;
        ++handled;
        if (socket.send_overflowed()) ++handled_after_cut;
        // The loop's backlog grows with every line handled.
        t.reactor.post(waiting);
        t.reactor.add_timer(0, waiting);
    };
    constexpr int kFlood = 3000;
    try {
        t.peer.write(frames("ch~<P> flood #", kFlood));
    } catch (const std::runtime_error&) {
        // the table let the connection go while it was being written
    }
    ASSERT_TRUE(t.reactor.wait_until([&] { return told(); }, 20000));
    ASSERT_TRUE(t.reactor.wait_until([&] { return socket.state() == TcpSocket::StateClosed; }, 10000));
    for (int i = 0; i < 20; ++i) t.reactor.pump(1);
    EXPECT_EQ(handled_after_cut, 0);
    EXPECT_EQ(waited_and_ran_first, 0);
    EXPECT_GT(handled, 0);
    EXPECT_LT(handled, kFlood) << "the cut came while much of the flood still waited";
    EXPECT_EQ(t.side.CountLogged(reason), 1);
    EXPECT_EQ(t.side.CountLogged("<Game> Disconnected!"), 1);
    EXPECT_TRUE(t.side.host.messages().empty());
    chat.Change = nullptr;
}

// The bound on what is held without an end marker is measured from the frame's start, so junk
// of any length before a frame costs nothing but the junk, however the bytes are split.
TEST(UntrustedPeer, AFrameBehindMuchJunkIsTakenHoweverTheStreamIsSplit) {
    const std::string frame = Frame("nl~7200", 1, 0);
    struct Case {
        const char* what;
        std::string before;  // what stands before the frame
        int garbled;         // pieces the table counts as dropped
    };
    const std::vector<Case> cases = {
        {"70,000 bytes of junk", std::string(70000, 'j'), 1},
        {"junk holding stray marker halves", std::string(35000, '^') + std::string(35000, 'x'), 1},
        {"a start marker with more than the bound behind it", "^~\n" + std::string(70000, 'A'), 1},
        {"a little junk", "abc", 0},
    };
    for (const auto& c : cases) {
        for (const bool split : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (split ? ", in two writes" : ", in one write"));
            test::PeerTable t;
            if (split) {
                t.Write(c.before);
                t.Write(frame);
            } else {
                t.Write(c.before + frame);
            }
            EXPECT_EQ(t.tw().duel.OppLP, 7200);
            EXPECT_EQ(t.tw().net.counts.ReceivedCount, 1);
            EXPECT_EQ(t.tw().net.counts.GarbledCount, c.garbled);
            EXPECT_EQ(t.side.socket().state(), TcpSocket::StateConnected);
            EXPECT_TRUE(t.side.host.messages().empty());
        }
    }
}

// A table in a server duel with the peer Bob on the chat server "localhost", whose socket a raw
// peer feeds as that server.
struct ServerDuelTable : test::PeerTable {
    ServerDuelTable() {
        auto& t = tw();
        t.net.conn.ServerDuel = true;
        t.net.conn.RelayMode = true;
        t.net.login.JabberPeer = "Bob";
        t.prefs.JabberServer = "localhost";
        t.net.login.XmppReceive.clear();
    }
};

// A chat server's stream that stops being XML the reader can follow ends the server duel in the
// duel log, once, after the frames that came before it.
TEST(UntrustedPeer, AServerStreamThatCannotBeReadEndsTheDuelOnce) {
    const std::string header = "<?xml version='1.0'?><stream:stream from='localhost' id='x'>";
    const std::string message = "<message from='bob.plimvale@localhost/ZQM'><body>^~" +
                                ToDottedDecimal("nl~7200|$|1~0") + "~^</body></message>";
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"deep nesting", "<message from='bob.plimvale@localhost'>" + deep},
        {"a document type", "<message from='bob.plimvale@localhost'><!DOCTYPE m [<!ENTITY x 'y'>]><body/></message>"},
        {"bytes that are not XML", "<message from='bob.plimvale@localhost' <<<>>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerDuelTable t;
        auto& tw = t.tw();
        t.peer.write(header + message + c.bytes);
        ASSERT_TRUE(t.reactor.wait_until([&] { return t.side.socket().state() == TcpSocket::StateClosed; }, 10000));
        // Nothing more went to a stream the server no longer keeps.
        const std::size_t sent = t.tw().net.SentCommands.size();
        EXPECT_EQ(tw.duel.OppLP, 7200) << "the frame before the fault is carried out";
        // What the server sends after it is not looked at; the closed socket hears nothing.
        t.peer.write(message);
        t.reactor.pump(10);
        EXPECT_EQ(t.side.CountLogged("<Game> Disconnected"), 1);
        EXPECT_TRUE(t.side.host.messages().empty());
        EXPECT_FALSE(t.side.duel().gameplay.enabled());
        EXPECT_EQ(t.tw().net.SentCommands.size(), sent);
        for (const auto& c : t.tw().net.SentCommands)
            EXPECT_TRUE(!c.connected || c.command.rfind("ch~<Game> Disconnected", 0) != 0);
    }
}

// A chat-server stanza that never ends breaks the stream as bytes that are no XML do: a body past
// the reader's bound, or a stanza that bytes keep coming for a minute after it began. The duel
// ends with "Disconnected" once. Blanks between stanzas (a server's keep-alive) and a stanza
// that pauses and then ends are no such thing.
TEST(UntrustedPeer, AServerStanzaThatNeverEndsEndsTheDuel) {
    const std::string header = "<?xml version='1.0'?><stream:stream from='localhost' id='x'>";
    const std::string open = "<message from='bob.plimvale@localhost/ZQM'><body>";
    const auto message = [&](const std::string& command) {
        return open + "^~" + ToDottedDecimal(command) + "~^</body></message>";
    };
    struct Step {
        std::int64_t after_ms;  // the clock moves on this far before the bytes come
        std::string bytes;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool ends;
    };
    const std::string digits(1000, '1');
    std::vector<Step> fed{{0, open}};
    for (int i = 0; i < 7; ++i) fed.push_back({10000, digits});
    std::vector<Step> blanks{{0, message("nl~7200|$|1~0")}};
    for (int i = 0; i < 7; ++i) blanks.push_back({30000, " "});
    blanks.push_back({0, message("nl~7100|$|2~1")});
    const std::vector<Case> cases = {
        {"a body past the bound", {{0, open + std::string(XmppStreamScanner::kMaxBody + 1, '1')}}, true},
        {"a stanza fed for more than a minute", fed, true},
        {"blanks between stanzas for minutes", blanks, false},
        {"a stanza that pauses for minutes, then ends",
         {{0, message("nl~7200|$|1~0") + "<message from='bob.plimvale@localhost/ZQM'><bo"},
          {180000, "dy>^~" + ToDottedDecimal("nl~7100|$|2~1") + "~^</body></message>"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerDuelTable t;
        auto& tw = t.tw();
        // Each step's bytes are taken in before the clock moves on.
        auto& socket = t.side.socket();
        std::size_t taken = 0, written = 0;
        const auto inner = socket.DataArrival;
        socket.DataArrival = [&, inner](long n) {
            taken += socket.bytes_received();
            inner(n);
        };
        std::vector<Step> steps{{0, header}};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        for (const auto& step : steps) {
            t.clock.advance(step.after_ms);
            t.peer.write(step.bytes);
            written += step.bytes.size();
            ASSERT_TRUE(t.reactor.wait_until(
                [&] { return taken == written || socket.state() != TcpSocket::StateConnected; }, 10000));
        }
        if (c.ends) {
            ASSERT_TRUE(t.reactor.wait_until([&] { return t.side.socket().state() == TcpSocket::StateClosed; }, 10000));
            EXPECT_EQ(t.side.CountLogged("<Game> Disconnected"), 1);
            EXPECT_FALSE(t.side.duel().gameplay.enabled());
        } else {
            ASSERT_TRUE(t.reactor.wait_until([&] { return tw.duel.OppLP == 7100; }, 10000));
            EXPECT_EQ(t.side.socket().state(), TcpSocket::StateConnected);
            EXPECT_FALSE(t.side.Logged("<Game> Disconnected"));
        }
        EXPECT_TRUE(t.side.host.messages().empty());
    }
}

}  // namespace
}  // namespace tw
