// The connection panel, its two dialogs and the socket's events: two tables on one loop whose
// players press Listen and Connect, and tables facing sockets that refuse, never answer or sit in
// the place of a relay or a chat server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cards/duel_log.hpp"
#include "cards/settings.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "net/connect3.hpp"
#include "net/connection.hpp"
#include "net/handshake.hpp"
#include "net/jabber_window.hpp"
#include "net/listenwindow.hpp"
#include "net/probation.hpp"
#include "net/xmpp_texts.hpp"
#include "platform/tcp/tcp.hpp"
#include "platform/web/html.hpp"
#include "program/tablewright.hpp"
#include "tests/platform/web/http_server.hpp"
#include "tests/support/duel_pair.hpp"
#include "tests/support/site_override.hpp"

namespace tw {
namespace {

using platform::TcpSocket;
using test::DuelPair;
using test::NetSide;

constexpr platform::Color kGrey = 8421504;
const std::vector<std::string> kDeck = {"Ember Drake", "Salt Wyrm", "Grey Tide"};

// What a player does with the panel.
void TypeAddress(NetSide& s, const std::string& text) {
    auto& box = s.duel().Connection.Text4;
    box.user_got_focus();
    box.user_edit(text);
    box.user_lost_focus();
}
void PressConnect(NetSide& s) { s.duel().Connection.Command3.user_click(); }
void PressListen(NetSide& s) { s.duel().Connection.Command2.user_click(); }
void ConnectFrom(NetSide& s, int mode, const std::string& address) {
    auto& duel = s.duel();
    if (!duel.Connection.Text4.visible()) PressConnect(s);
    duel.Connection.Combo2.user_select(mode);
    TypeAddress(s, address);
    PressConnect(s);
}

std::vector<std::string> Messages(NetSide& s) {
    std::vector<std::string> out;
    for (const auto& m : s.host.messages()) out.push_back(m.text);
    return out;
}

// The commands that reached the peer, in order.
std::vector<std::string> Delivered(NetSide& s) {
    std::vector<std::string> out;
    for (const auto& c : s.tw().net.SentCommands)
        if (c.connected) out.push_back(c.command);
    return out;
}

// Each part stands in a later line than the part before it.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const auto& part : parts) {
        while (at < lines.size() && lines[at].find(part) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << "not found in order: " << part;
        ++at;
    }
}

// The panel as it stands when nothing is going on, or while an attempt may be made again.
void ExpectIdlePanel(NetSide& s) {
    auto& d = s.duel();
    EXPECT_EQ(d.Connection.Label3.caption(), "Select a connection option above.");
    EXPECT_FALSE(d.Connection.Text3.visible());
    EXPECT_TRUE(d.Connection.Command3.visible());
    EXPECT_TRUE(d.Connection.Command2.enabled());
    EXPECT_EQ(d.Connection.Command2.left(), 390);
}
void ExpectPanelBackAfterAttempt(NetSide& s, const std::string& typed) {
    auto& d = s.duel();
    EXPECT_EQ(d.Connection.Label3.caption(), "Select a connection option above.");
    EXPECT_TRUE(d.Connection.Combo2.visible());
    EXPECT_TRUE(d.Connection.Text4.visible());
    EXPECT_TRUE(d.Connection.cmdCancel.visible());
    EXPECT_EQ(d.Connection.Text4.text(), typed);
    EXPECT_TRUE(d.Connection.Command3.enabled());
    EXPECT_TRUE(d.Connection.Command2.enabled());
    EXPECT_EQ(s.socket().state(), TcpSocket::StateClosed);
}

// One player's table, alone on its loop.
struct OneTable {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    NetSide ann{reactor, clock};
    OneTable() { ann.Load("Ann"); }
};

struct PanelPair : DuelPair {
    PanelPair() {
        ann.GiveDeck(kDeck);
        bob.GiveDeck(kDeck);
    }
    // Ann listens from her panel, Bob connects to her from his; true once each has accepted
    // the other's answer.
    bool Duel() {
        PressListen(ann);
        bob.tw().net_config.listen_port = ann.socket().bound_port();
        ConnectFrom(bob, 0, "127.0.0.1");
        return PumpUntil([&] {
            return ann.CountLogged("<Game> Handshake Accepted") == 2 &&
                   bob.CountLogged("<Game> Handshake Accepted") == 2;
        });
    }
};

TEST(ConnectionPanel, ListenAndConnectStartTheDuelInTheirOrder) {
    PanelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    ASSERT_TRUE(pair.Duel());
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Your Opponent is Bob"); }));

    EXPECT_EQ(ann.tw().net.conn.PlayerNumber, 1);
    EXPECT_EQ(bob.tw().net.conn.PlayerNumber, 2);
    ExpectInOrder(ann.Log(), {"<Game> Ann is waiting for a connection...", "<Game> Connected!",
                              "<Game> Ann loaded their deck (3 in Deck, 0 in extra)", "<Game> Ann shuffled the deck",
                              "<Game> Your Opponent is Bob", "<Game> Handshake Accepted"});
    ExpectInOrder(bob.Log(), {"<Game> Connecting...", "<Game> Connected!", "<Game> Bob shuffled the deck",
                              "<Game> Your Opponent is Ann", "<Game> Handshake Accepted"});
    // The challenge and the player information are the first commands either side sends, but
    // for the pile counts that follow every line.
    for (NetSide* s : {&ann, &bob}) {
        std::vector<std::string> sent;
        for (const auto& c : Delivered(*s))
            if (c.rfind("us~", 0) != 0) sent.push_back(c);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0].rfind("hs~", 0), 0u) << sent[0];
        EXPECT_EQ(sent[1],
                  "mi~" + s->tw().prefs.UserName + ":20:" + std::to_string(s->tw().net.conn.PlayerNumber) + ":0:");
        EXPECT_TRUE(Messages(*s).empty());
    }

    // Both panels are closed to a second connection until a reset.
    for (NetSide* s : {&ann, &bob}) {
        auto& d = s->duel();
        EXPECT_FALSE(d.Connection.Command2.enabled());
        EXPECT_FALSE(d.Connection.Command3.enabled());
        EXPECT_FALSE(d.Connection.Check1.enabled());
        EXPECT_FALSE(d.Connection.Text3.visible());
        EXPECT_FALSE(d.Connection.Text4.visible());
        EXPECT_FALSE(d.Connection.Combo2.visible());
        EXPECT_TRUE(d.Connection.Command3.visible());
        EXPECT_EQ(d.Connection.Command2.left(), 390);
        EXPECT_EQ(d.Connection.Label3.caption(), "Connected.");
        EXPECT_TRUE(d.gameplay.enabled());
        EXPECT_TRUE(d.Connection.Timer2.enabled());
    }
    EXPECT_FALSE(bob.duel().Settings2.enabled());
    EXPECT_TRUE(bob.duel().HP.enabled());
    // The dialogs did the work unseen and stay loaded: unloading them would end the connection.
    ASSERT_NE(bob.tw().connect3.peek(), nullptr);
    EXPECT_FALSE(bob.tw().connect3.peek()->visible());
    EXPECT_FALSE(bob.tw().connect3.peek()->Timer1.enabled());
    ASSERT_NE(ann.tw().listenwindow.peek(), nullptr);
    EXPECT_EQ(ann.tw().listenwindow.peek()->Label3.caption(), "listening....");
}

TEST(ConnectionPanel, ThePeerClosingLeavesTheButtonsOffUntilAReset) {
    PanelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    ann.duel().Connection.Check1.user_click();  // "Log Duel"
    const std::string log_name = ann.tw().log.LogFileName;
    ASSERT_TRUE(pair.Duel());
    ASSERT_TRUE(ann.tw().log.LoggingOn);
    EXPECT_TRUE(ann.Logged("<Game> Loging and saving to " + log_name));

    bob.socket().close();
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Disconnected!"); }));
    auto& d = ann.duel();
    // The descriptor is let go at once; the look stays that of a finished duel.
    EXPECT_EQ(ann.socket().state(), TcpSocket::StateClosed);
    EXPECT_FALSE(d.Connection.Command2.enabled());
    EXPECT_FALSE(d.Connection.Command3.enabled());
    EXPECT_EQ(d.Connection.Label3.caption(), "Disconnected.");
    EXPECT_TRUE(d.Settings2.enabled());
    EXPECT_FALSE(d.gameplay.enabled());
    EXPECT_EQ(ann.tw().net.conn.PlayerNumber, 1);
    // The game log holds the line.
    EXPECT_NE(test::TempDir::read(ann.tw().log.LogFileName).size(), 0u);
    EXPECT_TRUE(Messages(ann).empty());
}

TEST(ConnectionPanel, WhatThePanelSaysBeforeAnAttempt) {
    struct Case {
        const char* name;
        std::function<void(NetSide&)> act;
        std::vector<std::string> messages;
        std::function<void(NetSide&)> check;
    };
    const std::vector<Case> cases = {
        {"the first press opens the panel with its placeholder",
         [](NetSide& s) { PressConnect(s); },
         {},
         [](NetSide& s) {
             EXPECT_TRUE(s.duel().Connection.Text4.visible());
             EXPECT_TRUE(s.duel().Connection.Combo2.visible());
             EXPECT_EQ(s.duel().Connection.Text4.text(), "Enter IP");
             EXPECT_EQ(s.duel().Connection.Text4.fore_color(), kGrey);
         }},
        {"a server mode asks for the opponent's login while nothing is typed",
         [](NetSide& s) {
             PressConnect(s);
             s.duel().Connection.Combo2.user_select(2);
         },
         {},
         [](NetSide& s) { EXPECT_EQ(s.duel().Connection.Text4.text(), "Enter Opponent Username"); }},
        {"what was typed stays when the mode changes",
         [](NetSide& s) {
             PressConnect(s);
             TypeAddress(s, "10.1.2.3");
             s.duel().Connection.Combo2.user_select(1);
         },
         {},
         [](NetSide& s) {
             EXPECT_EQ(s.duel().Connection.Text4.text(), "10.1.2.3");
             EXPECT_EQ(s.duel().Connection.Text4.fore_color(), 0);
         }},
        {"an emptied box shows its placeholder again",
         [](NetSide& s) {
             PressConnect(s);
             TypeAddress(s, "");
             PressConnect(s);
         },
         {"Enter your opponent's IP first."},
         nullptr},
        {"Connect with the placeholder showing",
         [](NetSide& s) {
             PressConnect(s);
             PressConnect(s);
         },
         {"Enter your opponent's IP first."},
         [](NetSide& s) { EXPECT_TRUE(s.duel().Connection.Text4.visible()); }},
        {"Connect with an empty box",
         [](NetSide& s) {
             PressConnect(s);
             s.duel().Connection.Text4.user_got_focus();
             PressConnect(s);
         },
         {"BZZZT! Forgot to enter a username or ip"},
         [](NetSide& s) { EXPECT_TRUE(s.duel().Connection.Text4.visible()); }},
        {"Cancel closes the panel",
         [](NetSide& s) {
             PressConnect(s);
             s.duel().Connection.cmdCancel.user_click();
         },
         {},
         [](NetSide& s) {
             EXPECT_FALSE(s.duel().Connection.Text4.visible());
             EXPECT_FALSE(s.duel().Connection.Combo2.visible());
             EXPECT_FALSE(s.duel().Connection.cmdCancel.visible());
         }},
        {"cards played before connecting",
         [](NetSide& s) {
             s.tw().piles.PlayedOffline = true;
             PressConnect(s);
             PressListen(s);
         },
         {"You have already played cards, which isnt fair to your opponent.\r\n"
          "Goto File | Reset Game to reset the playing field.",
          "You have already played cards, which isnt fair to your opponent.\r\n"
          "Goto File | Reset Game to reset the playing field."},
         [](NetSide& s) {
             EXPECT_FALSE(s.duel().Connection.Text4.visible());
             EXPECT_EQ(s.socket().state(), TcpSocket::StateClosed);
         }},
        {"Connect while listening does nothing",
         [](NetSide& s) {
             PressListen(s);
             PressConnect(s);
         },
         {},
         [](NetSide& s) {
             EXPECT_FALSE(s.duel().Connection.Text4.visible());
             EXPECT_EQ(s.socket().state(), TcpSocket::StateListening);
         }},
        {"Listen pressed again stops listening and gives up the seat",
         [](NetSide& s) {
             PressListen(s);
             PressListen(s);
         },
         {},
         [](NetSide& s) {
             EXPECT_EQ(s.socket().state(), TcpSocket::StateClosed);
             EXPECT_EQ(s.tw().net.conn.PlayerNumber, 0);
             ExpectIdlePanel(s);
             EXPECT_TRUE(s.Logged("<Game> Ann stopped waiting for a connection"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneTable one;
        c.act(one.ann);
        EXPECT_EQ(Messages(one.ann), c.messages);
        if (c.check) c.check(one.ann);
        EXPECT_FALSE(one.ann.Logged("<Game> Connecting..."));
    }
}

TEST(ConnectionPanel, ListeningShowsTheOwnAddressAndItCopies) {
    DuelPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    auto& d = ann.duel();
    ASSERT_EQ(ann.socket().state(), TcpSocket::StateListening);
    EXPECT_EQ(ann.tw().net.conn.PlayerNumber, 1);
    EXPECT_EQ(d.Connection.Label3.caption(), "Your IP is:");
    EXPECT_FALSE(d.Connection.Command3.visible());
    EXPECT_EQ(d.Connection.Command2.left(), 1320);
    // The bundled site has no address page: the machine's own addresses stand in.
    EXPECT_TRUE(d.Connection.Text3.visible());
    EXPECT_EQ(d.Connection.Text3.text(), LocalAddressesText(ann.tw()));
    EXPECT_FALSE(d.Connection.Text3.text().empty());
    EXPECT_TRUE(ann.Logged("<Game> Ann is waiting for a connection..."));

    d.Connection.Text3.user_double_click();
    EXPECT_EQ(ann.host.clipboard_text(), d.Connection.Text3.text());

    // The dialog's address list: the count and the hint rows copy nothing.
    auto& dialog = ann.tw().listenwindow();
    dialog.show();
    auto& list = dialog.Text1;
    list.clear();
    for (const char* row :
         {"2 IP addresses found on your PC, Choose 1", "Dbl. Clicking an entry will add it", "10.0.0.7"})
        list.add_item(row);
    ann.host.set_clipboard_text("before");
    for (int row : {0, 1}) list.user_double_click(row);
    EXPECT_EQ(ann.host.clipboard_text(), "before");
    EXPECT_TRUE(Messages(ann).empty());
    list.user_double_click(2);
    EXPECT_EQ(ann.host.clipboard_text(), "10.0.0.7");
    EXPECT_EQ(Messages(ann), std::vector<std::string>{"\"10.0.0.7\" added to clipboard"});
}

TEST(ConnectionPanel, AListenOnAPortInUseSaysSoAndPutsThePanelBack) {
    DuelPair pair;
    auto& ann = pair.ann;
    TcpSocket holder(pair.reactor);
    holder.listen();
    const int port = holder.bound_port();
    ann.tw().net_config.listen_port = port;
    PressListen(ann);

    EXPECT_EQ(Messages(ann),
              std::vector<std::string>{"Could not listen on port " + std::to_string(port) + ": Address in use"});
    EXPECT_EQ(ann.tw().net.conn.PlayerNumber, 0);
    ExpectIdlePanel(ann);
    EXPECT_FALSE(ann.Logged("<Game> Ann is waiting for a connection..."));
    EXPECT_NE(ann.tw().listenwindow.peek()->Label3.caption(), "listening....");

    // Once the port is free, the same button listens.
    holder.close();
    PressListen(ann);
    EXPECT_EQ(ann.socket().state(), TcpSocket::StateListening);
}

// The files of the folder the game log is written to.
std::vector<std::string> GameLogs(NetSide& s) {
    std::vector<std::string> files;
    const auto logs = std::filesystem::path(s.tw().log.LogFileName).parent_path();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(logs, ec)) files.push_back(e.path().filename().string());
    return files;
}

// What shows that the listening side's panel and port are as Listen left them.
struct ListenLook {
    explicit ListenLook(NetSide& s)
        : port(s.socket().bound_port()),
          status(s.duel().Connection.Label3.caption()),
          left(s.duel().Connection.Command2.left()),
          picture(s.duel().Connection.Command2.picture()),
          address(s.duel().Connection.Text3.visible()),
          connect(s.duel().Connection.Command3.visible()),
          log_box(s.duel().Connection.Check1.enabled()) {}
    void Expect(NetSide& s) const {
        auto& d = s.duel();
        EXPECT_EQ(s.socket().state(), TcpSocket::StateListening);
        EXPECT_EQ(s.socket().bound_port(), port);
        EXPECT_EQ(s.tw().net.conn.PlayerNumber, 1);
        EXPECT_EQ(d.Connection.Label3.caption(), status);
        EXPECT_EQ(d.Connection.Command2.left(), left);
        EXPECT_EQ(d.Connection.Command2.picture(), picture);
        EXPECT_TRUE(d.Connection.Command2.enabled());
        EXPECT_EQ(d.Connection.Text3.visible(), address);
        EXPECT_EQ(d.Connection.Command3.visible(), connect);
        EXPECT_EQ(d.Connection.Check1.enabled(), log_box);
    }
    int port;
    std::string status;
    int left;
    platform::PicturePtr picture;
    bool address, connect, log_box;
};

// Bob connects from his panel to Ann's port and both accept the other's answer; then a few
// lines cross with frames numbered from 0 and counts in step, as if nobody had come before.
// `meanwhile` runs on every turn of the loop. Returns the real milliseconds the duel took to
// start, or -1.
long long BobDuels(PanelPair& pair, int port, const std::function<void()>& meanwhile) {
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    bob.tw().net_config.listen_port = port;
    const auto start = std::chrono::steady_clock::now();
    ConnectFrom(bob, 0, "127.0.0.1");
    if (!pair.PumpUntil(
            [&] {
                meanwhile();
                return ann.CountLogged("<Game> Handshake Accepted") == 2 &&
                       bob.CountLogged("<Game> Handshake Accepted") == 2;
            },
            30000))
        return -1;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    for (int i = 0; i < 10; ++i) AddChat(ann.tw(), "move " + std::to_string(i), "Ann", true);
    EXPECT_TRUE(pair.PumpUntil([&] {
        meanwhile();
        return bob.Logged("<Ann> move 9");
    }));
    EXPECT_TRUE(ann.Logged("<Game> Your Opponent is Bob"));
    EXPECT_EQ(ann.tw().net.conn.PlayerNames[2], "Bob");
    for (const auto& sent : bob.Sent()) EXPECT_NE(sent.rfind("rp~", 0), 0u) << sent;
    EXPECT_EQ(bob.tw().net.counts.HackLevel, 0);
    EXPECT_TRUE(Messages(ann).empty());
    EXPECT_TRUE(Messages(bob).empty());
    return took.count();
}

// What a listening table meets on the internet before its opponent comes: scans, loops that
// connect again as soon as they are let go, connections that never speak or speak no duel
// frame. None of them writes a line to the duel log or the game log, opens a box or changes the
// panel, and the opponent who comes while they go on duels at once, as if they had not been.
TEST(ConnectionPanel, StrangersWhileListeningWriteNothingAndKeepNoOpponentOut) {
    auto cases = test::CommonStrangers();
    cases.insert(cases.end(),
                 {
                     {"bytes that are no duel frame", 2, "GET / HTTP/1.0\r\n\r\n", false, false},
                     {"a frame that holds nothing", 2, test::WireFrame(""), false, false},
                     {"junk before a frame", 2, "x" + test::WireFrame("hs~1111111111111119|$|1~0"), false, false},
                     {"half a frame", 2, "^~\nhs~11", false, true},
                 });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelPair pair;
        auto& ann = pair.ann;
        ann.duel().Connection.Check1.user_click();  // "Log Duel"
        PressListen(ann);
        ASSERT_EQ(ann.socket().state(), TcpSocket::StateListening);
        const int port = ann.socket().bound_port();
        const ListenLook look(ann);
        const std::string log = ann.duel().Chat.chat.text();

        test::Strangers strangers(pair.reactor, port, c);
        const auto keep = [&] { strangers.Keep(); };
        ASSERT_TRUE(strangers.Run());
        EXPECT_EQ(ann.duel().Chat.chat.text(), log);
        EXPECT_FALSE(ann.tw().log.LoggingOn);
        EXPECT_EQ(GameLogs(ann), std::vector<std::string>{});
        look.Expect(ann);
        EXPECT_TRUE(Messages(ann).empty());

        const std::int64_t before = pair.clock.now_ms();
        const long long took = BobDuels(pair, port, keep);
        ASSERT_GE(took, 0);
        EXPECT_LT(pair.clock.now_ms() - before, 2000) << "no time limit had to pass";
        std::cout << "[ figures  ] " << c.what << ": the opponent dueled after " << took << " ms\n";
        EXPECT_EQ(strangers.heard(), "") << "nothing is sent to a connection that is not taken";
        EXPECT_FALSE(ann.Logged("<Game> " + std::string(kCameAndWent)));
        EXPECT_EQ(ann.CountLogged("<Game> Connected!"), 1);
        EXPECT_TRUE(ann.tw().log.LoggingOn);
    }
}

// The commands of the TCP duel frames in bytes, without counts.
std::vector<std::string> CommandsHeard(const std::string& bytes) {
    std::vector<std::string> out;
    for (const auto& c : test::CommandsIn(bytes)) out.push_back(test::WithoutCount(c));
    return out;
}

// A stranger that greets as a table and then behaves as no table does, from a loopback address
// of its own (test::StrangerAddress(n)).
struct Greeter {
    Greeter(platform::Reactor& reactor, int port, const std::string& says, int n) : peer(reactor) {
        peer.connect(port, 0, test::StrangerAddress(n));
        peer.write(says);
    }
    // Everything the table sent it so far; `ended` once the table let it go.
    const std::string& Heard() {
        bool gone = false;
        heard += peer.read(&gone);
        ended = ended || gone;
        return heard;
    }
    bool Challenged() { return Heard().find("hs~") != std::string::npos; }
    test::RawPeer peer;
    std::string heard;
    bool ended = false;
};

const std::string kStrangersChallenge = test::WireFrame("hs~1111111111111119|$|1~0");

// A connection that greets as a table is sent our challenge at once, side by side with every
// other that greeted, and nothing else; it is the opponent only once it has answered right. One
// that stays silent, closes or answers wrongly writes nothing but one line a minute when it is
// let go, the panel stays as Listen left it, and the opponent who comes meanwhile is seated at
// once, its duel starting as if nobody had come before; the others go then.
TEST(ConnectionPanel, StrangersThatGreetAreChallengedSideBySideAndTheFirstRightAnswerSeated) {
    const std::string came = "<Game> " + std::string(kCameAndWent);
    struct Case {
        const char* what;
        int count;  // such connections, all at once
        std::string then;
        bool leaves;            // closes once challenged
        bool fails;             // is let go before Bob is seated: the line is written
        bool bob_waits = true;  // Bob comes before they are let go
    };
    const std::vector<Case> cases = {
        {"only a challenge", 1, "", false, false},
        {"a challenge and a wrong answer", 1, test::WireFrame("dh~1|$|2~1"), false, true},
        {"a challenge, then gone once challenged", 1, "", true, true},
        {"a full pool that only challenges; Bob's arrival lets the oldest go", static_cast<int>(kCandidatePlaces), "",
         false, true},
        {"only a challenge, nobody waiting", 1, "", false, true, false},
        {"a wrong answer, nobody waiting", 3, test::WireFrame("dh~1|$|2~1"), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelPair pair;
        auto& ann = pair.ann;
        auto& bob = pair.bob;
        PressListen(ann);
        const int port = ann.socket().bound_port();
        const ListenLook look(ann);
        const std::string log = ann.duel().Chat.chat.text();
        std::vector<std::unique_ptr<Greeter>> strangers;
        for (int i = 0; i < c.count; ++i)
            strangers.push_back(std::make_unique<Greeter>(pair.reactor, port, kStrangersChallenge, i));
        ASSERT_TRUE(pair.PumpUntil([&] {
            for (auto& s : strangers)
                if (!s->Challenged()) return false;
            return true;
        }));
        for (auto& s : strangers) {
            EXPECT_EQ(CommandsHeard(s->Heard()).size(), 1u) << "our challenge only";
            if (c.leaves) s->peer.close();
            if (!c.then.empty()) s->peer.write(c.then);
        }
        EXPECT_EQ(ann.duel().Chat.chat.text(), log);
        look.Expect(ann);
        if (!c.bob_waits) {
            ASSERT_TRUE(pair.reactor.run_until([&] { return ann.Logged(came); }, 60000));
            ASSERT_TRUE(pair.PumpUntil([&] { return ann.duel().Connection.Candidates.size() == 0; }));
            EXPECT_EQ(ann.CountLogged(came), 1) << "once a minute at most";
            look.Expect(ann);
            EXPECT_FALSE(ann.Logged("<Game> Connected!"));
            EXPECT_TRUE(Messages(ann).empty());
        }

        const std::int64_t before = pair.clock.now_ms();
        const long long took = BobDuels(pair, port, [] {});
        ASSERT_GE(took, 0);
        EXPECT_LT(pair.clock.now_ms() - before, 2000) << "no time limit had to pass";
        EXPECT_EQ(ann.CountLogged(came), c.fails ? 1 : 0) << "once a minute at most";
        EXPECT_EQ(ann.CountLogged("<Game> Connected!"), 1);
        EXPECT_FALSE(ann.Logged("<Game> Disconnected!"));
        EXPECT_FALSE(ann.Logged("<Game> Invalid Handshake, Disconnecting"));
        EXPECT_FALSE(bob.Logged("<Game> Invalid Handshake, Disconnecting"));
        for (const auto& name : ann.tw().net.conn.PlayerNames) EXPECT_EQ(name.find("111"), std::string::npos);
        // The others went with the seat, and heard nothing more.
        for (auto& s : strangers) {
            EXPECT_TRUE(pair.PumpUntil([&] { return s->Heard(), s->ended || !s->peer.open(); }));
            EXPECT_EQ(CommandsHeard(s->Heard()).size(), 1u);
        }
        EXPECT_EQ(ann.duel().Connection.Candidates.size(), 0u);
    }
}

// Strangers on many addresses that greet eight times a second and never answer keep the pool of
// candidates full, each asked and waiting out its time; the opponent who comes meanwhile is still
// seated at once.
TEST(ConnectionPanel, StrangersGreetingEightTimesASecondKeepNoOpponentOut) {
    PanelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    PressListen(ann);
    const int port = ann.socket().bound_port();
    const auto seated = [&] {
        return ann.CountLogged("<Game> Handshake Accepted") == 2 && bob.CountLogged("<Game> Handshake Accepted") == 2;
    };
    std::vector<std::unique_ptr<Greeter>> strangers;
    // Four of them each half second, each from an address of its own; once Bob is seated the
    // port is no longer there to greet.
    const auto greet = [&] {
        for (int i = 0; i < 4 && !seated(); ++i) {
            strangers.push_back(
                std::make_unique<Greeter>(pair.reactor, port, kStrangersChallenge, static_cast<int>(strangers.size())));
            const std::uint64_t seen = ann.duel().Connection.Candidates.bytes_seen();
            if (!pair.PumpUntil([&] { return ann.duel().Connection.Candidates.bytes_seen() > seen || seated(); }))
                return false;
        }
        return true;
    };
    // Ten seconds of them: the pool is full, every place taken by one that greeted.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(greet());
        pair.clock.advance(500);
    }
    EXPECT_EQ(ann.duel().Connection.Candidates.size(), kCandidatePlaces);

    bob.tw().net_config.listen_port = port;
    const std::int64_t start = pair.clock.now_ms();
    const std::uint64_t seen = ann.duel().Connection.Candidates.bytes_seen();
    ConnectFrom(bob, 0, "127.0.0.1");
    // Bob greets within a round trip, long before the next stranger.
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.duel().Connection.Candidates.bytes_seen() > seen; }));
    // They go on greeting while Bob's opening crosses; each half second waits for what came.
    while (!seated() && pair.clock.now_ms() - start < 2000) {
        ASSERT_TRUE(greet());
        pair.PumpUntil([&] { return seated(); }, 2000);
        pair.clock.advance(500);
    }
    ASSERT_TRUE(seated()) << "Bob was not seated within 2 s";
    EXPECT_TRUE(ann.Logged("<Game> Your Opponent is Bob"));
    EXPECT_EQ(ann.CountLogged("<Game> Connected!"), 1);
    EXPECT_EQ(bob.CountLogged("<Game> Connected!"), 1);
    EXPECT_FALSE(bob.Logged("<Game> Disconnected"));
    EXPECT_TRUE(Messages(ann).empty());
    EXPECT_TRUE(Messages(bob).empty());
}

// Ann and Bob each on a loop of their own, so that a test can hold up one table while the other
// runs: a late answer, or bytes that wait in Ann's port queue when her loop next looks.
struct HeldUpPair {
    platform::FakeClock clock;
    platform::Reactor ann_loop{clock};
    platform::Reactor bob_loop{clock};
    NetSide ann{ann_loop, clock};
    NetSide bob{bob_loop, clock};
    test::SkipWatch skips;

    HeldUpPair() {
        ann.Load("Ann");
        bob.Load("Bob");
        ann.GiveDeck(kDeck);
        bob.GiveDeck(kDeck);
    }
    // Both loops turn, with `meanwhile` between turns, until pred holds; false after a bounded
    // wait of real time.
    bool Both(
        const std::function<bool()>& pred, const std::function<void()>& meanwhile = [] {}) {
        return ann_loop.wait_until(
            [&] {
                meanwhile();
                bob_loop.pump(0);
                return pred();
            },
            30000);
    }
    bool BobConnected() { return bob.socket().state() == TcpSocket::StateConnected; }
    bool Seated() {
        return ann.CountLogged("<Game> Handshake Accepted") == 2 && bob.CountLogged("<Game> Handshake Accepted") == 2;
    }
    // Bob connects from his panel; only his loop runs until his greeting has left.
    void BobGreets(int port) {
        bob.tw().net_config.listen_port = port;
        ConnectFrom(bob, 0, "127.0.0.1");
        ASSERT_TRUE(bob_loop.wait_until(
            [&] { return bob.socket().state() == TcpSocket::StateConnected && bob.socket().queued_bytes() == 0; },
            30000));
    }
    // Bob's table is held up for `ms` of the program's time while Ann's loop turns many times over,
    // with `meanwhile` between turns.
    void HoldUpBob(int ms, const std::function<void()>& meanwhile) {
        for (int at = 0; at < ms; at += 10) {
            clock.advance(10);
            for (int turn = 0; turn < 5; ++turn) {
                meanwhile();
                ann_loop.pump(1);
            }
        }
    }
    // Both loops turn, with `meanwhile` between turns, until Bob is seated or let go. The program's
    // clock moves on 5 ms a turn, so that a seat that waits for any time limit comes late by it.
    // The program's milliseconds from `since` to his seat; -1 when he was not seated.
    std::int64_t SeatedAfter(std::int64_t since, const std::function<void()>& meanwhile) {
        const bool ended = Both([&] { return Seated() || !BobConnected(); },
                                [&] {
                                    meanwhile();
                                    clock.advance(5);
                                });
        return ended && Seated() ? clock.now_ms() - since : -1;
    }
    // Bob greets on the port, his table held up for `late_ms`, while `meanwhile` goes on between
    // turns of the loops: he is seated on his one connection within 2 s of it, as if nobody else
    // had come.
    void ExpectLateBobSeated(int port, int late_ms, const std::function<void()>& meanwhile) {
        BobGreets(port);
        const std::int64_t connected = clock.now_ms();
        HoldUpBob(late_ms, meanwhile);
        const std::int64_t took = SeatedAfter(connected, meanwhile);
        ASSERT_GE(took, 0) << "Bob was not seated";
        EXPECT_LT(took, 2000);
        ExpectBobSeatedOnce();
    }
    // Bob was seated on the one connection he made, as if nobody else had come.
    void ExpectBobSeatedOnce() {
        EXPECT_TRUE(ann.Logged("<Game> Your Opponent is Bob"));
        EXPECT_EQ(ann.CountLogged("<Game> Connected!"), 1);
        EXPECT_EQ(bob.CountLogged("<Game> Connected!"), 1);
        EXPECT_TRUE(BobConnected());
        EXPECT_EQ(bob.tw().net.counts.HackLevel, 0);
        EXPECT_TRUE(Messages(ann).empty());
        EXPECT_TRUE(Messages(bob).empty());
    }
};

// Eight strangers greet, never answer and connect again the moment they are let go, from one
// remote address or from two. However fast they loop, they push out only their own: Bob, whose
// table answers our challenge 200 ms late, is seated on his one connection within 2 s of it.
TEST(ConnectionPanel, StrangersThatConnectAgainAtOnceCannotPushOutALateOpponent) {
    for (const int addresses : {1, 2}) {
        SCOPED_TRACE(std::to_string(addresses) + " address(es)");
        HeldUpPair pair;
        auto& ann = pair.ann;
        PressListen(ann);
        const int port = ann.socket().bound_port();
        test::Strangers strangers(
            pair.ann_loop, port,
            {"greeting strangers that connect again at once", 8, kStrangersChallenge, false, false, addresses});
        const auto keep = [&] { strangers.Keep(); };
        ASSERT_TRUE(pair.ann_loop.wait_until([&] { return keep(), strangers.made() >= 8; }, 30000));
        for (int i = 0; i < 50; ++i) {
            keep();
            pair.ann_loop.pump(1);
        }
        EXPECT_LE(ann.duel().Connection.Candidates.size(), static_cast<std::size_t>(2 * addresses));

        const int before = strangers.made();
        pair.ExpectLateBobSeated(port, 200, keep);
        EXPECT_GE(strangers.made(), before + 40) << "they kept at it meanwhile";
        for (const auto& c : CommandsHeard(strangers.heard())) EXPECT_EQ(c.rfind("hs~", 0), 0u) << "our challenge only";
    }
}

// Two connections from Bob's own address (a shared NAT, a scanner behind it) never speak and
// connect again the moment they are let go: they make room for each other, never for him, and
// Bob, whose table answers our challenge at once or 200 ms late, is seated on his one connection
// within 2 s of it.
TEST(ConnectionPanel, SilentConnectionsFromTheOpponentsOwnAddressCannotPushHimOut) {
    for (const int late_ms : {0, 200}) {
        SCOPED_TRACE("Bob answers " + std::to_string(late_ms) + " ms late");
        HeldUpPair pair;
        auto& ann = pair.ann;
        PressListen(ann);
        const int port = ann.socket().bound_port();
        test::Strangers strangers(pair.ann_loop, port,
                                  {"silent ones from Bob's address", 2, "", false, false, 0, "127.0.0.1"});
        const auto keep = [&] { strangers.Keep(); };
        ASSERT_TRUE(
            pair.ann_loop.wait_until([&] { return keep(), ann.duel().Connection.Candidates.size() == 2; }, 30000));

        pair.ExpectLateBobSeated(port, late_ms, keep);
        EXPECT_GE(strangers.made(), 3) << "his arrival let one of them go, and it came again";
        EXPECT_EQ(strangers.heard(), "");
    }
}

// Sixteen strangers on eight addresses greet, never answer and connect again the moment they are
// let go: the pool holds them all and Bob besides, so none of them pushes him out, and Bob, whose
// table answers our challenge 200 ms late, is seated on his one connection within 2 s of it.
TEST(ConnectionPanel, GreetingStrangersOnEightAddressesCannotPushOutALateOpponent) {
    HeldUpPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    const int port = ann.socket().bound_port();
    test::Strangers strangers(pair.ann_loop, port,
                              {"greeting strangers on eight addresses", 16, kStrangersChallenge, false, false, 8});
    const auto keep = [&] { strangers.Keep(); };
    ASSERT_TRUE(pair.ann_loop.wait_until([&] { return keep(), strangers.made() >= 16; }, 30000));
    for (int i = 0; i < 50; ++i) {
        keep();
        pair.ann_loop.pump(1);
    }

    pair.ExpectLateBobSeated(port, 200, keep);
    for (const auto& c : CommandsHeard(strangers.heard())) EXPECT_EQ(c.rfind("hs~", 0), 0u) << "our challenge only";
}

// A full pool of strangers that greeted is held when Bob greets with a silent connection right
// behind him, both waiting in the port's queue when Ann's loop next looks: his greeting is read
// before anyone is chosen to go, so the silent one does not push him out, and he is seated.
TEST(ConnectionPanel, AGreetingStillUnreadWhenAConnectionFollowsIsAGreeting) {
    HeldUpPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    const int port = ann.socket().bound_port();
    constexpr int kAddresses = static_cast<int>(kCandidatePlaces / kCandidatesPerAddress);
    std::vector<std::unique_ptr<Greeter>> strangers;
    for (int i = 0; i < static_cast<int>(kCandidatePlaces); ++i)
        strangers.push_back(std::make_unique<Greeter>(pair.ann_loop, port, kStrangersChallenge, i % kAddresses));
    ASSERT_TRUE(pair.ann_loop.wait_until(
        [&] {
            for (auto& s : strangers)
                if (!s->Challenged()) return false;
            return true;
        },
        30000));
    ASSERT_EQ(ann.duel().Connection.Candidates.size(), kCandidatePlaces);

    pair.BobGreets(port);
    test::RawPeer silent(pair.ann_loop);
    silent.connect(port, 0, test::StrangerAddress(kAddresses));
    ASSERT_TRUE(pair.Both([&] { return pair.Seated() || !pair.BobConnected(); }));
    EXPECT_TRUE(pair.Seated());
    pair.ExpectBobSeatedOnce();
}

// Strangers that greet as "Wrong", answer our challenge wrongly and close, again and again, with
// "Log Duel" ticked: the duel log gets one line for them all, no game log is begun, and no name of
// theirs is written anywhere; the opponent's duel afterwards logs only its own.
TEST(ConnectionPanel, WrongAnswersAgainAndAgainWriteNoLogAndNoName) {
    PanelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    ann.duel().Connection.Check1.user_click();  // "Log Duel"
    PressListen(ann);
    const int port = ann.socket().bound_port();
    const ListenLook look(ann);
    const std::size_t lines = ann.Log().size();
    const std::string greeting = kStrangersChallenge + test::WireFrame("mi~Wrong:20:2:0:|$|2~1");
    for (int i = 0; i < 40; ++i) {
        Greeter s(pair.reactor, port, greeting, i);
        ASSERT_TRUE(pair.PumpUntil([&] { return s.Challenged(); }));
        s.peer.write(test::WireFrame("dh~1|$|3~2"));
        s.peer.close();
        ASSERT_TRUE(pair.PumpUntil([&] { return ann.duel().Connection.Candidates.size() == 0; }));
        pair.clock.advance(250);
    }
    // Ten seconds of them: the first writes the line, the other 39 fall within its minute.
    const std::string came = "<Game> " + std::string(kCameAndWent);
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged(came); }));
    const auto log = ann.Log();
    ASSERT_EQ(log.size(), lines + 1);
    EXPECT_EQ(log.back(), came);
    EXPECT_EQ(ann.duel().Chat.chat.text().find("Wrong"), std::string::npos);
    EXPECT_FALSE(ann.tw().log.LoggingOn);
    EXPECT_EQ(GameLogs(ann), std::vector<std::string>{});
    EXPECT_TRUE(Messages(ann).empty());
    look.Expect(ann);

    ASSERT_GE(BobDuels(pair, port, [] {}), 0);
    bob.socket().close();
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Disconnected!"); }));
    const auto files = GameLogs(ann);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_Bob."), std::string::npos) << files[0];
    EXPECT_EQ(test::TempDir::read(ann.tw().log.LogFileName).find("Wrong"), std::string::npos);
    EXPECT_EQ(ann.duel().Chat.chat.text().find("Wrong"), std::string::npos);
    for (const auto& name : ann.tw().net.conn.PlayerNames) EXPECT_EQ(name.find("Wrong"), std::string::npos);
}

// Strangers that greet claiming an older version are let go with one line a minute, the one a
// table of an older version gets, and no box.
TEST(ConnectionPanel, StrangersOfAnOlderVersionOpenNoBox) {
    const std::string too_old = "<Game> " + std::string(kVersionTooOld);
    PanelPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    const int port = ann.socket().bound_port();
    const ListenLook look(ann);
    std::vector<std::unique_ptr<Greeter>> strangers;
    for (int i = 0; i < 4; ++i)
        strangers.push_back(std::make_unique<Greeter>(pair.reactor, port, test::WireFrame("mi~Old:0:2:0:|$|1~0"), i));
    ASSERT_TRUE(pair.reactor.run_until(
        [&] {
            for (auto& s : strangers)
                if (s->Heard(), !s->ended) return false;
            return true;
        },
        60000));
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged(too_old); }));
    EXPECT_TRUE(Messages(ann).empty());
    EXPECT_EQ(ann.CountLogged(too_old), 1) << "once a minute at most";
    EXPECT_FALSE(ann.Logged("<Game> " + std::string(kCameAndWent)));
    EXPECT_FALSE(ann.Logged("<Game> Connected!"));
    look.Expect(ann);
}

// The seat goes only with the answer to our own challenge: were a candidate ever taken without
// one, it would go as it came, and the port would listen on.
TEST(ConnectionPanel, ACandidateTakenWithoutOurChallengeIsNotSeated) {
    PanelPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    const int port = ann.socket().bound_port();
    const ListenLook look(ann);
    ann.duel().Connection.Candidates.make_exam = nullptr;
    Greeter stranger(pair.reactor, port, kStrangersChallenge, 0);
    ASSERT_TRUE(pair.PumpUntil([&] { return stranger.Heard(), stranger.ended; }));
    EXPECT_EQ(stranger.Heard(), "");
    EXPECT_FALSE(ann.Logged("<Game> Connected!"));
    look.Expect(ann);
    EXPECT_TRUE(Messages(ann).empty());
}

// Stopping to listen lets the connections not yet taken go at once: none of them waits on.
TEST(ConnectionPanel, StoppingToListenLetsTheWaitingConnectionsGo) {
    PanelPair pair;
    auto& ann = pair.ann;
    PressListen(ann);
    std::vector<std::unique_ptr<test::RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<test::RawPeer>(pair.reactor));
        peers.back()->connect(ann.socket().bound_port(), 0, test::StrangerAddress(i));
    }
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.duel().Connection.Candidates.size() == 3; }));
    PressListen(ann);
    EXPECT_EQ(ann.duel().Connection.Candidates.size(), 0u);
    EXPECT_EQ(ann.socket().state(), TcpSocket::StateClosed);
    for (auto& peer : peers) {
        bool ended = false;
        EXPECT_TRUE(pair.PumpUntil([&] {
            peer->read(&ended);
            return ended;
        }));
    }
    EXPECT_FALSE(ann.Logged("<Game> Connected!"));
}

TEST(ConnectionPanel, AConnectToAClosedPortShowsTheRefusalAndGivesThePanelBack) {
    DuelPair pair;
    auto& bob = pair.bob;
    bob.tw().net_config.listen_port = test::closed_port();
    ConnectFrom(bob, 0, "127.0.0.1");
    ASSERT_TRUE(pair.PumpUntil([&] { return bob.Logged("<Game> Disconnected"); }));
    EXPECT_EQ(Messages(bob), std::vector<std::string>{"Connection is forcefully rejected"});
    ExpectPanelBackAfterAttempt(bob, "127.0.0.1");
    EXPECT_FALSE(bob.tw().connect3.peek()->Timer1.enabled());

    // The panel is ready for the next attempt, which succeeds. Entering the address box takes
    // the address kept in it whole: what the player types replaces it.
    pair.ann.GiveDeck(kDeck);
    PressListen(pair.ann);
    bob.tw().net_config.listen_port = pair.ann.socket().bound_port();
    auto& box = bob.duel().Connection.Text4;
    box.user_got_focus();
    EXPECT_EQ(box.sel_start(), 0);
    EXPECT_EQ(box.sel_length(), 9);
    box.user_type("127.0.0.1");
    box.user_lost_focus();
    EXPECT_EQ(box.text(), "127.0.0.1");
    PressConnect(bob);
    EXPECT_TRUE(pair.PumpUntil([&] { return bob.socket().state() == TcpSocket::StateConnected; }));
}

// A listening socket whose queue of waiting connections is full: a further connect is never
// answered.
struct SilentHost {
    int fd = -1;
    std::vector<int> fillers;
    int port = 0;
    SilentHost() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        for (int i = 0; i < 2; ++i) {
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(f);
        }
        // The queue is full once a filler's connection is made; a busy machine may take a while.
        pollfd made[2] = {{fillers[0], POLLOUT, 0}, {fillers[1], POLLOUT, 0}};
        ::poll(made, 2, 30000);
    }
    ~SilentHost() {
        for (int f : fillers) ::close(f);
        ::close(fd);
    }
};

TEST(ConnectionPanel, AnAttemptNobodyAnswersEndsAfterTenSeconds) {
    DuelPair pair;
    auto& bob = pair.bob;
    SilentHost silent;
    bob.tw().net_config.listen_port = silent.port;
    ConnectFrom(bob, 0, "127.0.0.1");
    const std::int64_t start = pair.clock.now_ms();
    ASSERT_TRUE(pair.reactor.run_until([&] { return pair.clock.now_ms() - start >= 9000; }));
    ASSERT_EQ(bob.socket().state(), TcpSocket::StateConnecting) << "the silent host answered";
    EXPECT_TRUE(Messages(bob).empty());
    // The panel says what goes on, and neither button can be pressed into the attempt.
    auto& d = bob.duel();
    EXPECT_EQ(d.Connection.Label3.caption(), "Connecting...");
    EXPECT_FALSE(d.Connection.Command3.enabled());
    EXPECT_FALSE(d.Connection.Command2.enabled());
    d.Connection.Command2.user_click();
    EXPECT_EQ(bob.socket().state(), TcpSocket::StateConnecting);

    ASSERT_TRUE(pair.reactor.run_until([&] { return !Messages(bob).empty(); }));
    EXPECT_EQ(pair.clock.now_ms() - start, 10000);
    EXPECT_EQ(Messages(bob), std::vector<std::string>{"Connection timed out."});
    EXPECT_EQ(bob.tw().connect3.peek()->status.caption(), "Connection timed out.");
    EXPECT_EQ(bob.tw().net.conn.PlayerNumber, 0);
    EXPECT_TRUE(bob.Logged("<Game> Disconnected"));
    ExpectPanelBackAfterAttempt(bob, "127.0.0.1");
}

// Something in the place of a relay or a chat server: it takes one connection and keeps what
// arrives.
struct Catcher {
    TcpSocket socket;
    std::string received;
    explicit Catcher(platform::Reactor& reactor) : socket(reactor) {
        socket.ConnectionRequest = [this](long id) {
            socket.close();
            socket.accept(id);
        };
        socket.DataArrival = [this](long) { received += socket.get_data(); };
        socket.listen();
    }
    int port() const { return socket.bound_port(); }
};

TEST(ConnectionPanel, EachModeTakesItsSeatRouteAndPorts) {
    struct Case {
        int mode;
        int seat;
        bool server;
        bool relay;
        int platform::NetConfig::*remote;
        int platform::NetConfig::*local;  // null: the system's choice
    };
    using C = platform::NetConfig;
    const Case cases[] = {
        {0, 2, false, false, &C::listen_port, &C::direct_local_port},
        {1, 1, true, true, &C::xmpp_port, nullptr},
        {2, 2, true, true, &C::xmpp_port, nullptr},
        {3, 1, false, true, &C::relay_host_port, &C::relay_host_local_port},
        {4, 2, false, true, &C::relay_client_port, &C::relay_client_local_port},
    };
    // One table makes every attempt in a row, each mode also right after a server attempt.
    DuelPair pair;
    auto& bob = pair.bob;
    bob.tw().prefs.JabberServer = "127.0.0.1";
    bob.tw().net.login.JabberUser = "bobby";
    // An attempt in a mode to a far end that keeps what arrives; true once a frame came.
    auto attempt = [&](int mode, Catcher& far_end) {
        auto& d = bob.duel();
        for (platform::Control* c : std::initializer_list<platform::Control*>{
                 &d.Connection.Command2, &d.Connection.Command3, &d.Connection.Check1})
            c->set_enabled(true);
        ConnectFrom(bob, mode, "127.0.0.1");
        const bool arrived = pair.PumpUntil([&] {
            return far_end.socket.state() == TcpSocket::StateConnected &&
                   far_end.received.find("~^") != std::string::npos;
        });
        bob.socket().close();
        return arrived;
    };
    for (const Case& c : cases) {
        for (const bool after_server : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + (after_server ? ", after a server attempt" : ""));
            if (after_server) {
                Catcher server(pair.reactor);
                bob.tw().net_config.xmpp_port = server.port();
                ASSERT_TRUE(attempt(1, server));
                ASSERT_TRUE(bob.tw().net.conn.ServerDuel);
            }
            Catcher far_end(pair.reactor);
            const int free_local = test::closed_port();
            bob.tw().net_config.*(c.remote) = far_end.port();
            if (c.local) bob.tw().net_config.*(c.local) = free_local;
            ASSERT_TRUE(attempt(c.mode, far_end));
            EXPECT_EQ(bob.tw().net.conn.PlayerNumber, c.seat);
            EXPECT_EQ(bob.tw().net.conn.ServerDuel, c.server);
            EXPECT_EQ(bob.tw().net.conn.RelayMode, c.relay);
            if (c.local) {
                EXPECT_EQ(far_end.socket.remote_port(), free_local);
            }
            // A server duel logs in to the chat server first and wraps its frames for it; no other
            // mode ever does.
            EXPECT_EQ(far_end.received.rfind(XmppStreamHeader("127.0.0.1"), 0) == 0, c.server)
                << far_end.received.substr(0, 40);
            EXPECT_EQ(far_end.received.find("<message id='zqm_1'") != std::string::npos, c.server);
            EXPECT_EQ(far_end.received.rfind("^~", 0) == 0, !c.server) << far_end.received.substr(0, 40);
            if (c.server) {
                EXPECT_EQ(bob.tw().net.login.JabberPeer, "127.0.0.1");
            }
            EXPECT_TRUE(Messages(bob).empty());
        }
    }
}

TEST(ConnectionPanel, AServerDuelWithoutAnAccountDoesNotConnect) {
    DuelPair pair;
    auto& bob = pair.bob;
    Catcher server(pair.reactor);
    bob.tw().prefs.JabberServer = "127.0.0.1";
    bob.tw().net_config.xmpp_port = server.port();
    auto& panel = bob.duel().Connection;
    if (!panel.Text4.visible()) PressConnect(bob);
    panel.Combo2.user_select(2);
    EXPECT_TRUE(AccountDialogVisible(bob.tw())) << "the account is asked for on choosing the mode";
    bob.tw().frmJabber().unload();
    TypeAddress(bob, "alice");
    // Asked for again on Connect, and closed again without one.
    bool asked_again = false;
    pair.reactor.post([&] {
        asked_again = AccountDialogVisible(bob.tw());
        bob.tw().frmJabber().unload();
    });
    PressConnect(bob);
    EXPECT_TRUE(asked_again);
    EXPECT_TRUE(bob.Logged("<Game> Connection Failed"));
    EXPECT_EQ(bob.socket().state(), TcpSocket::StateClosed);
    EXPECT_FALSE(pair.PumpUntil([&] { return server.socket.state() == TcpSocket::StateConnected; }, 200));

    // With the account saved while the dialog is open, the attempt goes on.
    pair.reactor.post([&] {
        auto& dialog = bob.tw().frmJabber();
        dialog.Text1.set_text("bobby");
        dialog.Text2.set_text("pw");
        dialog.Command1_Click();
    });
    ConnectFrom(bob, 2, "alice");
    EXPECT_EQ(bob.tw().net.login.JabberUser, "bobby");
    EXPECT_FALSE(AccountDialogVisible(bob.tw()));
    EXPECT_TRUE(pair.PumpUntil([&] { return server.socket.state() == TcpSocket::StateConnected; }));
}

TEST(ConnectionPanel, ATakenLocalPortIsNoReasonToFail) {
    DuelPair pair;
    auto& bob = pair.bob;
    TcpSocket holder(pair.reactor);
    holder.listen();
    Catcher far_end(pair.reactor);
    bob.tw().net_config.direct_local_port = holder.bound_port();
    bob.tw().net_config.listen_port = far_end.port();
    ConnectFrom(bob, 0, "127.0.0.1");
    ASSERT_TRUE(pair.PumpUntil([&] { return far_end.socket.state() == TcpSocket::StateConnected; }));
    EXPECT_NE(far_end.socket.remote_port(), holder.bound_port());
    EXPECT_TRUE(Messages(bob).empty());
}

TEST(ConnectionPanel, AHostNameIsLookedUpWithoutStoppingTheWindow) {
    PanelPair pair;
    PressListen(pair.ann);
    pair.bob.tw().net_config.listen_port = pair.ann.socket().bound_port();
    ConnectFrom(pair.bob, 0, "localhost");
    // The press returned before the connection: the name is still being looked up.
    EXPECT_EQ(pair.bob.socket().state(), TcpSocket::StateConnecting);
    // The lookup is polled on the loop's clock, which moves here at about the pace of real time.
    EXPECT_TRUE(pair.PumpUntil([&] {
        pair.clock.advance(5);
        return pair.ann.CountLogged("<Game> Handshake Accepted") == 2;
    }));
}

TEST(ConnectionPanel, TheMenuDialogsNeedADeckAndEndWhatTheyStarted) {
    DuelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    ann.duel().Connection.Listenwindow2_Click();
    bob.duel().Connection.connect2_Click();
    EXPECT_EQ(Messages(ann), std::vector<std::string>{"Please load a deck first"});
    EXPECT_EQ(Messages(bob), std::vector<std::string>{"Please load a deck first"});

    ann.GiveDeck(kDeck);
    bob.GiveDeck(kDeck);
    ann.duel().Connection.Listenwindow2_Click();
    auto& listen = *ann.tw().listenwindow.peek();
    EXPECT_TRUE(listen.visible());
    EXPECT_FALSE(ann.duel().gameplay.enabled());
    listen.Command1.user_click();
    EXPECT_EQ(listen.Label3.caption(), "listening....");
    listen.Command2.user_click();
    EXPECT_EQ(listen.Label3.caption(), "Quit listening");
    EXPECT_EQ(ann.tw().net.conn.PlayerNumber, 0);
    EXPECT_EQ(ann.socket().state(), TcpSocket::StateClosed);
    listen.Command1.user_click();

    bob.duel().Connection.connect2_Click();
    auto& dialog = *bob.tw().connect3.peek();
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.Combo1.list_count(), 5);
    bob.tw().net_config.listen_port = ann.socket().bound_port();
    dialog.oct1.set_text("127.0.0.1");
    dialog.Command1.user_click();
    EXPECT_EQ(dialog.status.caption(), "Connecting to 127.0.0.1");
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.CountLogged("<Game> Handshake Accepted") == 2; }));
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(listen.visible());

    // Unloading the connect dialog ends the connection with its line, which the peer sees.
    dialog.unload();
    EXPECT_EQ(bob.socket().state(), TcpSocket::StateClosed);
    EXPECT_EQ(bob.tw().net.conn.PlayerNumber, 0);
    EXPECT_EQ(bob.CountLogged("<Game> Disconnected"), 1);
    EXPECT_TRUE(bob.duel().gameplay.enabled());
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Disconnected!"); }));
    EXPECT_TRUE(ann.Logged("<Game> Disconnected"));
}

TEST(ConnectionPanel, TheOnlineUsersPageIsAskedOfAWebHostOnly) {
    for (const bool web : {true, false}) {
        SCOPED_TRACE(web ? "a web host" : "the bundled site");
        // A port where nobody answers: the page is asked for, and never read.
        test::SiteOverride site(
            web ? std::optional<std::string>("http://127.0.0.1:" + std::to_string(test::closed_port())) : std::nullopt);
        PanelPair pair;
        auto& ann = pair.ann;
        auto& bob = pair.bob;
        bob.tw().prefs.UserName = "B&b x";
        ann.duel().Connection.Timer2_Timer();  // not connected: nothing
        EXPECT_EQ(ann.duel().Connection.browser.location_url(), "");
        ASSERT_TRUE(pair.Duel());

        const std::string base = SiteBase(bob.tw());
        EXPECT_EQ(bob.duel().Connection.browser.location_url(), web ? base + "/whosonline.php?username=B%26b%20x" : "");
        EXPECT_EQ(ann.duel().Connection.browser.location_url(), "");  // the listening side only ticks

        std::tm odd{};
        odd.tm_year = 126;
        odd.tm_mday = 1;
        odd.tm_hour = 12;
        odd.tm_min = 7;
        pair.clock.set_local_time(odd);
        ann.duel().Connection.Timer2_Timer();
        EXPECT_EQ(ann.duel().Connection.browser.location_url(), web ? base + "/whosonline.php" : "");
        odd.tm_min = 8;  // an even minute loads the same page again
        pair.clock.set_local_time(odd);
        ann.duel().Connection.Timer2_Timer();
        EXPECT_EQ(ann.duel().Connection.browser.location_url(), web ? base + "/whosonline.php" : "");
    }
}

TEST(ConnectionPanel, TheListenButtonReadsTheAddressPageOrWaitsFiveSecondsAtMost) {
    struct Case {
        const char* name;
        std::function<void(test::HttpServer&)> serve;
        std::string shown;  // "" : the machine's own addresses
        std::int64_t at_most_ms;
    };
    const std::vector<Case> cases = {
        {"the page's address",
         [](test::HttpServer& s) {
             s.page("/ip.php", "<html><head><title>IP</title></head><body> 198.51.100.7 </body></html>");
         },
         "198.51.100.7", 1000},
        {"an error page", [](test::HttpServer&) {}, "", 1000},
        {"markup where the address should be",
         [](test::HttpServer& s) {
             s.page("/ip.php", "<html><head><title>x</title></head><body><b>1.2.3.4</b></body></html>");
         },
         "", 1000},
        {"a page that never comes", [](test::HttpServer& s) { s.never_answer("/ip.php"); }, "", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DuelPair pair;
        test::HttpServer server(pair.reactor);
        c.serve(server);
        test::SiteOverride site(server.url(""));
        auto& ann = pair.ann;
        const std::int64_t start = pair.clock.now_ms();
        PressListen(ann);
        EXPECT_LE(pair.clock.now_ms() - start, c.at_most_ms);
        EXPECT_EQ(ann.duel().Connection.Text3.text(), c.shown.empty() ? LocalAddressesText(ann.tw()) : c.shown);
        EXPECT_EQ(ann.socket().state(), TcpSocket::StateListening);
        EXPECT_EQ(server.request_lines().size(), 1u);
    }
}

TEST(ConnectionPanel, TheAddressOfAPageIsTakenOnlyWhenItReadsAsOne) {
    const std::string head = "<html><head><title>t</title></head><body>";
    struct Case {
        std::string page;
        std::optional<std::string> address;
    };
    const std::vector<Case> cases = {
        {head + "203.0.113.9</body></html>", "203.0.113.9"},
        {head + "\r\n  host-7.example.net \r\n</body></html>", "host-7.example.net"},
        {head + "2001:db8::1</body></html>", "2001:db8::1"},
        {head + "</body></html>", std::nullopt},
        {"1.2.3.4", std::nullopt},  // no fourth element: html, head and body only
        {head + "1.2.3.4<script>x</script></body></html>", std::nullopt},
        {head + "1.2.3.4 5.6.7.8</body></html>", std::nullopt},
        {head + std::string(254, 'a') + "</body></html>", std::nullopt},
        {head + std::string(1 << 20, ' ') + "</body></html>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.substr(0, 80));
        EXPECT_EQ(AddressFromPage(platform::HtmlDocument(c.page)), c.address);
    }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// "Log Duel" ticked after Listen still logs the duel, and the duel leaves one game log, named
// after the opponent.
TEST(ConnectionPanel, LogDuelTickedAfterListenLogsTheDuelIntoOneFile) {
    PanelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    PressListen(ann);
    ann.duel().Connection.Check1.user_click();  // "Log Duel", ticked while listening
    bob.tw().net_config.listen_port = ann.socket().bound_port();
    ConnectFrom(bob, 0, "127.0.0.1");
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Your Opponent is Bob"); }));
    ASSERT_TRUE(ann.tw().log.LoggingOn);
    bob.socket().close();
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Disconnected!"); }));
    const auto logs = std::filesystem::path(ann.tw().log.LogFileName).parent_path();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(logs)) files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_Bob.qlra"), std::string::npos) << files[0];
}

}  // namespace
}  // namespace tw
