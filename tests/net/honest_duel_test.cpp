// A whole honest duel between two tables that press Listen and Connect, with every byte that
// crosses between them, both duel logs and the game log written down and compared with the
// record of how such a duel reads: what strangers on a listening port meet must change nothing
// of it for the real opponent. Set TW_WRITE_HONEST_DUEL to a file to write the record instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cards/duel_log.hpp"
#include "cards/game_log.hpp"
#include "duel/forma.hpp"
#include "net/connection.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"
#include "tests/support/duel_pair.hpp"

namespace tw {
namespace {

using platform::TcpSocket;
using test::DuelPair;
using test::NetSide;

const std::vector<std::string> kDeck = {"Ember Drake", "Salt Wyrm", "Grey Tide"};

// A loopback hop between Bob and Ann that passes every byte on unchanged and keeps them.
struct Tap {
    Tap(platform::Reactor& reactor, int ann_port) : listener(reactor), bobs(reactor), anns(reactor) {
        listener.set_local_port(0);
        listener.ConnectionRequest = [this, ann_port](long id) {
            bobs.accept(listener, id);
            listener.close();
            anns.connect("127.0.0.1", ann_port);
        };
        listener.listen();
        bobs.DataArrival = [this](long) {
            const std::string bytes = bobs.get_data();
            to_ann += bytes;
            waiting += bytes;
            Pass();
        };
        anns.Connect = [this] { Pass(); };
        anns.DataArrival = [this](long) {
            const std::string bytes = anns.get_data();
            to_bob += bytes;
            bobs.send_data(bytes);
        };
        bobs.Close = [this] { anns.close(); };
        anns.Close = [this] { bobs.close(); };
    }
    void Pass() {
        if (anns.state() != TcpSocket::StateConnected || waiting.empty()) return;
        anns.send_data(waiting);
        waiting.clear();
    }
    TcpSocket listener, bobs, anns;
    std::string to_ann, to_bob, waiting;
};

// One frame a line, its bytes readable; a challenge and its answer are drawn anew each time.
std::string Frames(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
        if (out.size() >= 2 && out.compare(out.size() - 2, 2, "~^") == 0) out += "\n";
    }
    return std::regex_replace(out, std::regex("(hs|dh)~[0-9]+"), "$1~#");
}

// The lines with their times and the folders of the run taken out.
std::string Lines(std::string text, const NetSide& side) {
    const std::string dir = side.dir.path().string();
    for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "<dir>");
    text = std::regex_replace(text, std::regex("[0-9]{1,2}:[0-9]{2}:[0-9]{2}( ?[AP]M)?"), "<time>");
    text = std::regex_replace(text, std::regex("[0-9]{1,4}[-/_.][0-9]{1,2}[-/_.][0-9]{1,4}"), "<date>");
    return std::regex_replace(text, std::regex("\r\n"), "\n");
}

TEST(HonestDuel, ReadsAndSendsAsTheRecordSays) {
    DuelPair pair;
    auto& ann = pair.ann;
    auto& bob = pair.bob;
    ann.GiveDeck(kDeck);
    bob.GiveDeck(kDeck);
    ann.duel().Connection.Check1.user_click();    // "Log Duel"
    ann.duel().Connection.Command2.user_click();  // Listen
    ASSERT_EQ(ann.socket().state(), TcpSocket::StateListening);
    Tap tap(pair.reactor, ann.socket().bound_port());
    bob.tw().net_config.listen_port = tap.listener.bound_port();
    auto& box = bob.duel().Connection;
    box.Command3.user_click();
    box.Combo2.user_select(0);
    box.Text4.user_got_focus();
    box.Text4.user_edit("127.0.0.1");
    box.Text4.user_lost_focus();
    box.Command3.user_click();
    ASSERT_TRUE(pair.PumpUntil([&] {
        return ann.CountLogged("<Game> Handshake Accepted") == 2 && bob.CountLogged("<Game> Handshake Accepted") == 2 &&
               ann.Logged("<Game> Your Opponent is Bob") && bob.Logged("<Game> Your Opponent is Ann");
    }));
    for (int i = 0; i < 3; ++i) {
        AddChat(ann.tw(), "move " + std::to_string(i), "Ann", true);
        ASSERT_TRUE(pair.PumpUntil([&] { return bob.Logged("<Ann> move " + std::to_string(i)); }));
        AddChat(bob.tw(), "answer " + std::to_string(i), "Bob", true);
        ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Bob> answer " + std::to_string(i)); }));
    }
    bob.socket().close();
    ASSERT_TRUE(pair.PumpUntil([&] { return ann.Logged("<Game> Disconnected!"); }));
    ASSERT_TRUE(ann.tw().log.LoggingOn);

    const std::string game_log = test::TempDir::read(ann.tw().log.LogFileName);
    const std::string record = "== Ann's duel log\n" + Lines(ann.duel().Chat.chat.text(), ann) +
                               "\n== Bob's duel log\n" + Lines(bob.duel().Chat.chat.text(), bob) +
                               "\n== Ann's game log " +
                               Lines(std::filesystem::path(ann.tw().log.LogFileName).filename().string(), ann) + "\n" +
                               (game_log == GameLogFileText(ann.tw().log.DuelLogCut + ann.duel().Chat.chat.text())
                                    ? "the duel log, whole"
                                    : "not the duel log") +
                               "\n== Ann sent\n" + Frames(tap.to_bob) + "\n== Bob sent\n" + Frames(tap.to_ann) + "\n";
    if (const char* out = std::getenv("TW_WRITE_HONEST_DUEL")) {
        std::ofstream(out, std::ios::binary) << record;
        return;
    }
    EXPECT_EQ(record, test::TempDir::read(std::filesystem::path(TW_SOURCE_DIR) / "tests" / "net" / "honest_duel.txt"));
}

}  // namespace
}  // namespace tw
