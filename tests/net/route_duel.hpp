#pragma once
// Two players with the sample set and a deck of it on one loop with a Bridgehall, which only a
// relay duel starts, connected from their panels as people connect: directly, each through its
// seat of the relay, or through a real chat server.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "net/xmpp_stream.hpp"
#include "net/xmpp_texts.hpp"
#include "program/tablewright.hpp"
#include "tests/net/field_pair.hpp"
#include "tests/relay/relay_rig.hpp"
#include "tests/support/prosody_server.hpp"
#include "tests/support/raw_peer.hpp"

namespace tw::test {

enum class Route { Direct, Relay, Server };

inline const char* RouteName(Route r) {
    switch (r) {
        case Route::Direct: return "a direct duel";
        case Route::Relay: return "a relay duel";
        case Route::Server: return "a server duel";
    }
    return "";
}

// Forty-two cards of the sample set, three of each, as a deck file holds them.
inline std::string SampleDeckFile() {
    const char* names[] = {"Vellicor Drake",   "Thistlegard Golem", "Rustmane Sprite", "Nettlefen Wyrm",
                           "Jarrow Revenant",  "Hallowind Seer",    "Dovrak Sylph",    "Fennow Kraken",
                           "Lumbrel Beastkin", "Kestrin Sprite",    "Ashvel Seer",     "Pellish Automaton",
                           "Tessel Golem",     "Jarrow Drake"};
    std::string deck;
    for (const char* n : names) deck += std::string("3|BWX|") + n + "\r\n";
    return deck + "-SIDE DECK-\r\n";
}

// An account on the chat server, registered as the account dialog registers one.
inline bool Register(platform::Reactor& reactor, int port, const std::string& name) {
    RawPeer peer(reactor);
    peer.connect(port);
    peer.write(XmppStreamHeader(ProsodyServer::kHost) + XmppRegistration(name, name + " pw"));
    std::string heard;
    reactor.wait_until(
        [&] {
            heard += peer.read();
            return heard.find(kRegistrationId) != std::string::npos;
        },
        15000);
    XmppStreamScanner scanner;
    scanner.append(heard);
    while (auto stanza = scanner.next())
        if (stanza->name == "iq" && stanza->id == kRegistrationId) return stanza->type == "result";
    ADD_FAILURE() << heard;
    return false;
}

// Two players with the sample set on one loop with a Bridgehall, which only a relay duel starts.
struct HonestDuel {
    bh::test::Rig relay;
    NetSide ann{relay.reactor, relay.clock};
    NetSide bob{relay.reactor, relay.clock};
    std::int32_t markers = 100000;

    HonestDuel() {
        for (NetSide* side : {&ann, &bob}) {
            side->Load(side == &ann ? "Ann" : "Bob");
            GiveSampleCards(*side);
            side->dir.write("decks/duel.dek", SampleDeckFile());
            side->host.expect_file((side->dir / "decks/duel.dek").string());
            side->tw().DeckMaker().Command1_Click();
            UseDeck(*side);
        }
    }

    NetSide& other(NetSide& side) { return &side == &ann ? bob : ann; }
    // The chat server's name is looked up in the programs' time, so it follows real time.
    bool PumpUntil(const std::function<bool()>& pred) {
        return PumpInRealTime(relay.reactor, relay.clock, pred, 30000);
    }

    // "Use This Deck" in the deck editor; after a soft reset it asks nothing.
    static void UseDeck(NetSide& side) {
        auto& editor = side.tw().DeckMaker();
        if (editor.Command1.enabled())
            side.host.expect_yes_no("Are you sure you want to use this deck?", platform::MsgResult::Yes);
        editor.Command5_Click();
        ASSERT_TRUE(side.tw().piles.DeckLoaded);
    }

    // What each player does with the connection panel for the route; true once both tables have
    // accepted the other's answer.
    bool Connect(Route route, ProsodyServer* server, const std::string& accounts) {
        auto connect = [](NetSide& side, int mode, const std::string& address) {
            auto& duel = side.duel();
            duel.Connection.Command3.user_click();
            duel.Connection.Combo2.user_select(mode);
            duel.Connection.Text4.user_got_focus();
            duel.Connection.Text4.user_edit(address);
            duel.Connection.Text4.user_lost_focus();
            duel.Connection.Command3.user_click();
        };
        switch (route) {
            case Route::Direct:
                ann.duel().Connection.Command2.user_click();
                bob.tw().net_config.listen_port = ann.socket().bound_port();
                connect(bob, 0, "127.0.0.1");
                break;
            case Route::Relay:
                relay.Start();
                ann.tw().net_config.relay_host_port = relay.Port(0);
                bob.tw().net_config.relay_client_port = relay.Port(1);
                connect(ann, 3, "127.0.0.1");
                if (!PumpUntil([&] { return relay.relay->RelayPlayerNames[0] == "Ann"; })) return false;
                connect(bob, 4, "127.0.0.1");
                break;
            case Route::Server:
                for (NetSide* side : {&ann, &bob}) {
                    const std::string account = (side == &ann ? "ann" : "bob") + accounts;
                    if (!Register(relay.reactor, server->port(), account)) return false;
                    side->tw().prefs.JabberServer = ProsodyServer::kHost;
                    side->tw().net_config.xmpp_port = server->port();
                    side->tw().net.login.JabberUser = account;
                    side->tw().net.login.JabberPassword = account + " pw";
                }
                connect(ann, 1, "bob" + accounts);
                if (!PumpUntil([&] { return ann.Logged("<Game> Waiting for opponent..."); })) return false;
                connect(bob, 2, "ann" + accounts);
                break;
        }
        return PumpUntil([&] {
            return ann.CountLogged("<Game> Handshake Accepted") == 2 &&
                   bob.CountLogged("<Game> Handshake Accepted") == 2;
        });
    }

    // Until each table has taken in all the other sent, and the answers to it.
    bool Settle() {
        return SettleTables(ann, bob, markers, [&](const std::function<bool()>& pred) { return PumpUntil(pred); });
    }

    static std::string Meter(NetSide& side) { return side.duel().Chat.hack.caption(); }
};

}  // namespace tw::test
