// Two real tables duel through a real Bridgehall, all three on one event loop and on loopback:
// the host table on the relay's host port, the joining table on its client port.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/chat_input.hpp"
#include "cards/duel_log.hpp"
#include "net/handshake.hpp"
#include "net/receiver.hpp"
#include "net/send_command.hpp"
#include "table/field.hpp"
#include "tests/relay/relay_rig.hpp"
#include "tests/support/duel_pair.hpp"

namespace bh {
namespace {

using tw::test::NetSide;

struct RelayDuel {
    test::Rig relay;
    NetSide ann{relay.reactor, relay.clock};
    NetSide bob{relay.reactor, relay.clock};

    RelayDuel() {
        ann.Load("Ann");
        bob.Load("Bob");
        relay.Start();
    }

    bool PumpUntil(const std::function<bool()>& pred) { return relay.PumpUntil(pred); }

    // What a table in a relay mode does: its seat, the relay's port for it, and once connected
    // the challenge and the player information, which make it the relay's client there.
    bool Connect(NetSide& side, int seat) {
        auto& t = side.tw();
        tw::ResetFrameNumbers(t);
        t.net.conn.PlayerNumber = seat;
        t.net.conn.RelayMode = true;
        // The greeting is sent below, by hand, as the connection events would.
        side.socket().Connect = platform::Event<>::Handler{};
        side.socket().connect("127.0.0.1", relay.Port(seat - 1));
        if (!PumpUntil([&] { return side.socket().state() == platform::TcpSocket::StateConnected; })) return false;
        tw::SendChallenge(t);
        tw::SendPlayerInfo(t, true);
        return PumpUntil([&] { return relay.Connected(seat - 1); });
    }

    // The table connects as a player's does in its relay mode, greeting with its own connection
    // events.
    bool Arrive(NetSide& side, int seat) {
        auto& t = side.tw();
        tw::ResetFrameNumbers(t);
        t.net.conn.PlayerNumber = seat;
        t.net.conn.RelayMode = true;
        side.socket().connect("127.0.0.1", relay.Port(seat - 1));
        return PumpUntil([&] { return relay.Connected(seat - 1) && side.Logged("<Game> Connected!"); });
    }

    // Both tables, each with a deck, arrive as players' do, the host first; both handshakes
    // complete on each side.
    bool BothArrive() {
        ann.GiveDeck({"Ember Drake", "Salt Wyrm", "Grey Tide"});
        bob.GiveDeck({"Ember Drake", "Salt Wyrm"});
        if (!Arrive(ann, 1) || !PumpUntil([&] { return relay.relay->RelayPlayerNames[0] == "Ann"; })) return false;
        if (!Arrive(bob, 2)) return false;
        return PumpUntil([&] {
            return ann.CountLogged("<Game> Handshake Accepted") == 2 &&
                   bob.CountLogged("<Game> Handshake Accepted") == 2;
        });
    }

    // Whether a frame with this command (its count taken off) was dispatched on the side.
    static bool Dispatched(NetSide& side, const std::string& command) {
        for (int n = 0; n <= 255; ++n)
            if (tw::test::WithoutCount(side.tw().net.conn.ReceiveHistory[n]) == "DONE " + command) return true;
        return false;
    }
};

TEST(RelayDuel, TwoTablesDuelThroughTheRelay) {
    RelayDuel d;
    auto& ann = d.ann;
    auto& bob = d.bob;
    ASSERT_TRUE(d.Connect(ann, 1));
    ASSERT_TRUE(d.PumpUntil([&] { return d.relay.relay->RelayPlayerNames[0] == "Ann"; }));
    ASSERT_TRUE(d.Connect(bob, 2));
    EXPECT_EQ(d.relay.Log(),
              (std::vector<std::string>{"<Relay> Now Listening!", "<Relay> Host Connected", "<Relay> Client Connected",
                                        "<Relay> Both Connected Duel Starting!"}));

    // Both handshakes complete: what Ann sent while alone was kept for Bob and reached him after
    // "pd~c".
    ASSERT_TRUE(d.PumpUntil([&] {
        return bob.Logged("<Game> Your Opponent is Ann") && ann.Logged("<Game> Your Opponent is Bob") &&
               bob.Logged("<Game> Handshake Accepted") && ann.Logged("<Game> Handshake Accepted");
    }));
    const auto infos = [](NetSide& s) {
        int n = 0;
        for (const auto& c : s.Sent()) n += c.rfind("mi~", 0) == 0 ? 1 : 0;
        return n;
    };
    // The probe found each opening on its way, so neither sent its information a third time.
    EXPECT_EQ(infos(ann), 2) << "at connect and after the accepted handshake";
    EXPECT_EQ(infos(bob), 2) << "at connect and after the accepted handshake";
    EXPECT_EQ(d.relay.relay->RelayPlayerNames[1], "Bob");

    // Chat shows in the relay under the announced name; the operator reaches both tables.
    tw::SubmitChatInput(ann.tw(), "hello");
    ASSERT_TRUE(d.PumpUntil([&] { return bob.Logged("<Ann> hello") && d.relay.Logged("<Ann>hello"); }));
    d.relay.Operator("good luck");
    ASSERT_TRUE(d.PumpUntil([&] { return ann.Logged("<Relay> good luck") && bob.Logged("<Relay> good luck"); }));

    // A card put down crosses with every command, its name's byte 146 intact.
    tw::Card card;
    card.Name = "Rook\x92s Gambit";
    card.SetCode = "BWX";
    std::int32_t own = 0;
    ASSERT_GT(tw::PutCardOnField(ann.tw(), card, own), 0);
    ASSERT_TRUE(d.PumpUntil([&] { return RelayDuel::Dispatched(bob, "fc~1~0"); }));
    EXPECT_TRUE(RelayDuel::Dispatched(bob, "lc~1~Rook\x92s Gambit:BWX"));
    EXPECT_TRUE(RelayDuel::Dispatched(bob, "m2~1~" + std::to_string(ann.tw().field.FieldCards[1].GridRow) + ":" +
                                               std::to_string(ann.tw().field.FieldCards[1].GridCol)));
    // Bob's card data lacks it: Ann's own card, shown under its name as any card.
    EXPECT_EQ(bob.tw().field.FieldCards[1].Name, "Rook\x92s Gambit");
    EXPECT_TRUE(bob.Logged("<Game> Ann has put down a Rook\x92s Gambit"));

    // The relay's own frames are not counted, and no box came; both counts restarted at the
    // accepted handshakes, so neither meter moves.
    for (NetSide* s : {&ann, &bob}) {
        EXPECT_TRUE(s->host.messages().empty()) << s->tw().prefs.UserName;
        for (const auto& c : s->Sent()) EXPECT_NE(c, "rp~0") << "the relay's frames ask for no resend";
    }
    EXPECT_EQ(bob.tw().net.counts.HackLevel, 0);
    EXPECT_EQ(ann.tw().net.counts.HackLevel, 0);
    EXPECT_TRUE(d.relay.host.messages().empty());

    // A table that leaves is logged at the relay and told to the other, which stays connected.
    bob.socket().close();
    ASSERT_TRUE(d.PumpUntil([&] { return d.relay.Logged("<Relay> Client Disconnected"); }));
    ASSERT_TRUE(d.PumpUntil([&] { return ann.Logged("<Relay> Client Disconnected"); }));
    EXPECT_EQ(ann.socket().state(), platform::TcpSocket::StateConnected);
}

// The tables greet as a player's would, with their own connection events: the joining table
// sees the host's whole opening, sent while the host was alone at the relay, and over a long
// run of moves in both directions neither meter moves. Either table that leaves is told to the
// other.
TEST(RelayDuel, TheHostsOpeningReachesTheJoiningTableAndTheMetersStayGreen) {
    for (const int leaving : {1, 2}) {
        SCOPED_TRACE(leaving == 1 ? "the host leaves" : "the joining table leaves");
        RelayDuel d;
        auto& ann = d.ann;
        auto& bob = d.bob;
        ASSERT_TRUE(d.BothArrive());
        EXPECT_TRUE(bob.Logged("<Game> Ann shuffled the deck"));
        EXPECT_TRUE(bob.Logged("<Game> Your Opponent is Ann"));
        EXPECT_TRUE(ann.Logged("<Game> Bob shuffled the deck"));

        // The two counts of each pair start within the meter's allowance and stay there.
        for (int move = 0; move < 50; ++move) {
            NetSide& mover = move % 2 == 0 ? ann : bob;
            NetSide& other = move % 2 == 0 ? bob : ann;
            tw::AddChat(mover.tw(), "move " + std::to_string(move), mover.tw().prefs.UserName, true);
            std::int32_t cls = 0;
            tw::SendCommand(mover.tw(), "nl~" + std::to_string(8000 - move), cls);
            ASSERT_TRUE(d.PumpUntil([&] { return other.tw().duel.OppLP == 8000 - move; }));
            for (int i = 0; i < 20; ++i) d.relay.reactor.pump(1);  // and the answers to it
            for (NetSide* s : {&ann, &bob}) {
                ASSERT_EQ(s->tw().net.counts.HackLevel, 0) << s->tw().prefs.UserName << " after move " << move;
                EXPECT_EQ(s->duel().Chat.hack.caption(), "0%");
                EXPECT_EQ(s->tw().net.counts.HackLight, "green.jpg");
            }
        }
        ASSERT_TRUE(d.PumpUntil([&] { return ann.Logged("<Bob> move 49") && bob.Logged("<Ann> move 48"); }));
        for (NetSide* s : {&ann, &bob}) {
            SCOPED_TRACE(s->tw().prefs.UserName);
            EXPECT_EQ(s->tw().net.counts.HackLevel, 0);
            for (const auto& c : s->Sent()) EXPECT_NE(c.rfind("rp~", 0), 0u) << c;
            EXPECT_TRUE(s->host.messages().empty());
        }

        NetSide& gone = leaving == 1 ? ann : bob;
        NetSide& staying = leaving == 1 ? bob : ann;
        gone.socket().close();
        const std::string line = leaving == 1 ? "<Relay> Host Disconnected" : "<Relay> Client Disconnected";
        ASSERT_TRUE(d.PumpUntil([&] { return staying.Logged(line); }));
        EXPECT_TRUE(d.relay.Logged(line));
        EXPECT_TRUE(staying.host.messages().empty());
    }
}

// Links that each sent one whole frame to a port (chat, a player's information, in either frame
// kind) and left before the other port had a client were no pair: each goes without a word, its
// port listens again at once on the same number, and nothing it said or announced reaches the
// real pair that then forms and duels.
TEST(RelayDuel, APortWhoseClientLeftUnpairedListensAgain) {
    for (const int port : {0, 1}) {
        SCOPED_TRACE(port == 0 ? "on the host port" : "on the client port");
        RelayDuel d;
        auto& relay = d.relay;
        const int number = relay.Port(port);
        const std::string seat = std::to_string(port + 1);
        const std::vector<std::pair<FrameKind, std::string>> strangers = {
            {FrameKind::Relay, "ch~<Mallory> psst, a stranger"},
            {FrameKind::Duel, "mi~Mallory:20:" + seat + ":0:"},
            {FrameKind::Relay, "ch~<Mallory> psst again"},
        };
        for (const auto& [kind, message] : strangers) {
            SCOPED_TRACE(message);
            test::Client stranger(relay.reactor, kind);
            ASSERT_TRUE(relay.Join(stranger, port));
            stranger.Send(message);
            ASSERT_TRUE(d.PumpUntil([&] { return relay.Connected(port); })) << "it is the port's client";
            stranger.peer.close();
            ASSERT_TRUE(d.PumpUntil([&] { return relay.socket(port).state() == platform::TcpSocket::StateListening; }))
                << "the port listens again";
            EXPECT_EQ(relay.Port(port), number);
            EXPECT_EQ(relay.relay->RelayPlayerNames[port], "") << "no name of the stranger lingers";
            EXPECT_TRUE(relay.relay->links[port].held.empty()) << "nothing it said is kept";
        }
        const std::string connected = port == 0 ? "<Relay> Host Connected" : "<Relay> Client Connected";
        EXPECT_EQ(relay.Log(), (std::vector<std::string>{"<Relay> Now Listening!", connected, "<>psst, a stranger",
                                                         connected, connected, "<>psst again"}))
            << "no line says a stranger left";

        auto& ann = d.ann;
        auto& bob = d.bob;
        ASSERT_TRUE(d.BothArrive());
        EXPECT_TRUE(bob.Logged("<Game> Your Opponent is Ann") && ann.Logged("<Game> Your Opponent is Bob"));
        tw::SubmitChatInput(ann.tw(), "hello");
        std::int32_t cls = 0;
        tw::SendCommand(bob.tw(), "nl~7400", cls);
        ASSERT_TRUE(d.PumpUntil([&] { return bob.Logged("<Ann> hello") && ann.tw().duel.OppLP == 7400; }));

        const auto log = relay.Log();
        const auto pairing = std::find(log.begin() + 6, log.end(), "<Relay> Host Connected");
        ASSERT_NE(pairing, log.end());
        EXPECT_NE(std::find(pairing, log.end(), "<Relay> Both Connected Duel Starting!"), log.end());
        for (const auto& line : log) EXPECT_EQ(line.find("Disconnected"), std::string::npos) << line;
        for (auto at = pairing; at != log.end(); ++at) EXPECT_EQ(at->find("psst"), std::string::npos) << *at;
        for (NetSide* s : {&ann, &bob}) {
            SCOPED_TRACE(s->tw().prefs.UserName);
            for (const auto& line : s->Log()) {
                EXPECT_EQ(line.find("Mallory"), std::string::npos) << line;
                EXPECT_EQ(line.find("psst"), std::string::npos) << line;
            }
            EXPECT_EQ(s->tw().net.counts.HackLevel, 0);
            EXPECT_TRUE(s->host.messages().empty());
        }
        EXPECT_TRUE(relay.host.messages().empty());
    }
}

// A host that says more while alone than the relay keeps loses its opening, challenge and
// player information with it. The joining table still learns who its opponent is: the host
// answers the relay's probe once the joining table's accept shows the opening never arrived.
TEST(RelayDuel, AHostWhoseOpeningTheRelayCouldNotKeepIsStillNamed) {
    RelayDuel d;
    auto& ann = d.ann;
    auto& bob = d.bob;
    ASSERT_TRUE(d.Arrive(ann, 1));
    const std::string filler(200, 'x');
    for (int i = 0; i < 200; ++i) tw::AddChat(ann.tw(), filler, "Ann", true);
    ASSERT_TRUE(d.PumpUntil([&] { return d.relay.Logged("<Relay> A message could not be sent."); }));
    ASSERT_TRUE(d.Arrive(bob, 2));

    ASSERT_TRUE(d.PumpUntil(
        [&] { return bob.Logged("<Game> Your Opponent is Ann") && bob.Logged("<Game> Handshake Accepted"); }));
    for (int i = 0; i < 20; ++i) d.relay.reactor.pump(1);
    EXPECT_EQ(bob.CountLogged("<Game> Handshake Accepted"), 1) << "his own: Ann's challenge never came";
    EXPECT_FALSE(RelayDuel::Dispatched(bob, "mi~Ann:20:1::")) << "Ann's challenge was never answered";
    EXPECT_EQ(bob.tw().net.conn.PlayerNames[1], "Ann");
    EXPECT_EQ(bob.duel().Player1GY.caption(), "Search Ann GY (Yellow)");
    int infos = 0;
    for (const auto& c : ann.Sent()) infos += c == "mi~Ann:20:1:0:" ? 1 : 0;
    EXPECT_EQ(infos, 2) << "at connect, and for the probe once the opening was known lost";
}

}  // namespace
}  // namespace bh
