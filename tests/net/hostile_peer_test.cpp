// A stranger on the duel socket: whatever bytes arrive, the table neither crashes nor opens a
// box, writes outside its folder or lets the peer move one of its cards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "duel/forma.hpp"
#include "net/dispatcher.hpp"
#include "platform/files/files.hpp"
#include "program/tablewright.hpp"
#include "tests/support/duel_pair.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::PeerTable;
using test::WireFrame;

// The line logged when a peer command is dropped; tests count it, though under the once-a-second
// limit shown by the flood test, many drops within one second log a single line.
constexpr const char* kMalformed = "<Game> Ignored a malformed command from the opponent.";

// Wraps the command, "|$|", then the count and frame number joined by "~", e.g. Frame("nl~7200",
// 1, 0) wraps "nl~7200|$|1~0". The number is a string so cases can send "x", "-1" or "999".
std::string Frame(const std::string& command, int count, const std::string& number) {
    return WireFrame(command + "|$|" + std::to_string(count) + "~" + number);
}
// Numbers pass through as written, so callers keep them within 0 to 255 themselves, as the row
// test does with % 256.
std::string Frame(const std::string& command, int count, int number) {
    return Frame(command, count, std::to_string(number));
}

// Everything of ours a peer must not touch: the piles, the hand list and the field.
std::vector<std::string> Piles(Tablewright& tw) {
    // A list of strings, so two snapshots compare with == and any added, removed or renamed entry
    // shows.
    std::vector<std::string> out;
    auto add = [&](const char* pile, const rt::Array<Card>& a) {
        // Runs from 0 through ubound inclusive, so element 0 is recorded too, even where a pile is
        // filled from 1 as HandCards is.
        for (int i = 0; i <= a.ubound(); ++i) out.push_back(std::string(pile) + ":" + a[i].Name);
    };
    add("deck", tw.piles.DeckCards);
    add("hand", tw.piles.HandCards);
    add("trash", tw.piles.TrashCards);
    add("extra", tw.piles.ExtraDeckCards);
    add("field", tw.field.FieldCards);
    // The hand list on the form is taken apart from HandCards, so a peer changing either one
    // breaks the comparison.
    for (const auto& item : tw.FormA().Hand.hand.items()) out.push_back("list:" + item);
    return out;
}

// Whether a path lies in the folder or below it.
bool Inside(const fs::path& folder, const fs::path& path) {
    // weakly_canonical resolves ".." and links in the part of each path that exists, so a name
    // like "../../x" is judged by where it lands; a path outside gives a relative path starting
    // with "..", and one that cannot be related gives an empty path. The folder itself gives "."
    // and counts as inside.
    const fs::path rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !rel.empty() && *rel.begin() != "..";
}

// The game log's file as the program names it (a name without a folder lies in the program's).
fs::path LogFile(Tablewright& tw) {
    const fs::path name(tw.log.LogFileName);
    return name.is_absolute() ? name : tw.folder() / name;
}

// A table with cards in its deck and hand and the game log on, connected to a raw peer.
struct HostileTable {
    PeerTable t;
    Tablewright& tw = t.tw();
    // Taken once the constructor has finished setting up, so each check compares against the table
    // before any byte from the peer.
    std::vector<std::string> piles_before;

    // The game log is rewritten for every frame while it is on: only the cases that need it.
    explicit HostileTable(bool logging = false) {
        t.side.GiveDeck({"Ember Drake", "Salt Wyrm", "Grey Tide"});
        // redim(1) makes room for slot 1, which gets a card that is also added to the form's list,
        // so both parts of the hand have something to lose.
        tw.piles.HandCards.redim(1);
        tw.piles.HandCards[1].Name = "Quiet Lantern";
        tw.FormA().Hand.hand.add_item("Quiet Lantern");
        // The Logs folder must exist before the log is written there; the mi case also
        // canonicalises it, which needs it to exist.
        fs::create_directories(tw.folder() / "Logs");
        tw.log.LogFolder = "Logs/";
        tw.log.LoggingOn = logging;
        piles_before = Piles(tw);
    }

    int Malformed() { return t.side.CountLogged(kMalformed); }
};

// Lets TEST_F bodies reach t, tw and piles_before directly; this fixture's table keeps logging
// off.
struct Hostile : ::testing::Test, HostileTable {};

struct HostileCase {
    const char* name;
    std::function<void(PeerTable&)> act;
    std::function<void(PeerTable&)> check;
};

TEST(HostilePeer, NoCaseCrashesOpensABoxWritesOutsideOrMovesACard) {
    // Joins frames into one string so they arrive in a single write and the receiver must split
    // them itself.
    auto frames = [](std::vector<std::string> list) {
        std::string s;
        for (auto& f : list) s += f;
        return s;
    };
    const std::vector<HostileCase> cases = {
        {"junk before a frame", [](PeerTable& p) { p.Write("garbage!!" + Frame("nl~7200", 1, 0)); },
         [](PeerTable& p) {
             EXPECT_EQ(p.tw().duel.OppLP, 7200);
             EXPECT_EQ(p.tw().FormA().Life.Text2.caption(), "7200");
             // The junk before the frame is passed over without counting as garbled, and the frame
             // after it still runs.
             EXPECT_EQ(p.tw().net.counts.GarbledCount, 0);
         }},
        {"a frame split at every byte",
         [](PeerTable& p) {
             // One byte per write, so the receiver must keep a partial frame across arrivals;
             // ReceivedCount of 1 shows it was put back together as one.
             for (char c : Frame("nl~7100", 1, 0)) p.Write(std::string(1, c));
         },
         [](PeerTable& p) {
             EXPECT_EQ(p.tw().duel.OppLP, 7100);
             EXPECT_EQ(p.tw().net.counts.ReceivedCount, 1);
         }},
        {"ten frames in one write",
         [&](PeerTable& p) {
             std::vector<std::string> list;
             for (int k = 0; k < 10; ++k) list.push_back(Frame("ch~<Eve> line " + std::to_string(k), k + 1, k));
             p.Write(frames(list));
         },
         [](PeerTable& p) {
             std::vector<std::string> lines;
             for (auto& l : p.side.Log())
                 if (l.rfind("<Eve> ", 0) == 0) lines.push_back(l);
             ASSERT_EQ(lines.size(), 10u);
             for (int k = 0; k < 10; ++k)
                 EXPECT_EQ(lines[static_cast<std::size_t>(k)], "<Eve> line " + std::to_string(k));
         }},
        {"markers and the count mark in chat",
         [](PeerTable& p) {
             p.Write(WireFrame("ch~<Eve> x~~^^y|$|1~0"));
             // The text of this frame itself holds "|$|"; the check expects it to reach the log
             // whole, with its own count and number still read.
             p.Write(Frame("ch~<Eve> a|$|b", 2, 1));
         },
         [](PeerTable& p) { EXPECT_TRUE(p.side.Logged("<Eve> a|$|b")); }},
        {"frames 3 then 5",
         [&](PeerTable& p) {
             // Number 4 is skipped; the only answer expected is rp~4, yet frame 5 still runs and
             // ReceiveSeq becomes 5.
             p.Write(frames({Frame("pong~0", 1, 0), Frame("pong~0", 2, 1), Frame("pong~0", 3, 2), Frame("pong~0", 4, 3),
                             Frame("nl~5000", 5, 5)}));
         },
         [](PeerTable& p) {
             EXPECT_EQ(p.Answers(), std::vector<std::string>{"rp~4"});
             EXPECT_EQ(p.tw().duel.OppLP, 5000);  // frame 5 is dispatched all the same
             EXPECT_EQ(p.tw().net.conn.ReceiveSeq, 5);
         }},
        {"frames 253 then 255",
         [&](PeerTable& p) {
             // Each answer names the number just below a frame that came out of turn: 5 gave rp~4,
             // and here 253 gives rp~252 and 255 gives rp~254.
             p.Write(frames({Frame("pong~0", 1, 253), Frame("pong~0", 2, 255)}));
         },
         [](PeerTable& p) {
             const auto answers = p.Answers();
             EXPECT_EQ(answers, (std::vector<std::string>{"rp~252", "rp~254"}));
         }},
        {"frame numbers x, -1 and 999",
         [&](PeerTable& p) {
             // Numbers that are not numbers, or lie outside 0 to 255: all three frames run, yet
             // none is answered and none is kept in the 256-entry history.
             p.Write(frames({Frame("nl~7001", 1, "x"), Frame("nl~7002", 2, "-1"), Frame("nl~7003", 3, "999")}));
         },
         [](PeerTable& p) {
             EXPECT_EQ(p.tw().duel.OppLP, 7003);
             EXPECT_EQ(p.tw().net.counts.ReceivedCount, 3);
             EXPECT_TRUE(p.Answers().empty());
             for (int i = 0; i <= 255; ++i) EXPECT_EQ(p.tw().net.conn.ReceiveHistory[i], "") << i;
         }},
        {"a missing count", [](PeerTable& p) { p.Write(WireFrame("nl~6000~0")); },
         [](PeerTable& p) {
             // Without a count the frame is dropped whole: the life stays at 8000, nothing is
             // counted and the malformed line is logged.
             EXPECT_EQ(p.tw().duel.OppLP, 8000);
             EXPECT_EQ(p.tw().net.counts.ReceivedCount, 0);
             EXPECT_TRUE(p.side.Logged(kMalformed));
         }},
        {"1 MiB without an end marker",
         [](PeerTable& p) {
             // A megabyte with no end marker must be dropped as garbled and the buffer emptied,
             // leaving the connection open and the next frame readable.
             p.Write("^~\n" + std::string(std::size_t{1} << 20, 'A'));
             p.Write(Frame("nl~6500", 1, 0));
         },
         [](PeerTable& p) {
             EXPECT_GE(p.tw().net.counts.GarbledCount, 1);
             EXPECT_EQ(p.tw().duel.OppLP, 6500);
             EXPECT_EQ(p.tw().net.conn.ReceiveBuffer.pending(), 0u);
             EXPECT_EQ(p.side.socket().state(), platform::TcpSocket::StateConnected);
         }},
        {"ok~drawcard from the peer", [](PeerTable& p) { p.Write(Frame("ok~drawcard", 1, 0)); },
         [](PeerTable& p) { EXPECT_TRUE(p.side.Logged(kMalformed)); }},
        {"ya~3 from the peer", [](PeerTable& p) { p.Write(Frame("ya~3", 1, 0)); },
         [](PeerTable& p) {
             // ya~3 and ok~drawcard are refused from the peer; the seat stays 1.
             EXPECT_EQ(p.tw().net.conn.PlayerNumber, 1);
             EXPECT_TRUE(p.side.Logged(kMalformed));
         }},
        {"mi with a name holding \":\", \"/\" and \"..\"",
         [](PeerTable& p) {
             p.Write(Frame("mi~../../Ev:e/x:20:2:0:", 1, 0));
             // Sent only because the next frame saves the game log, so the file exists for the
             // checks on where it landed.
             p.Write(Frame("pong~0", 2, 1));  // the next frame saves the game log
         },
         [](PeerTable& p) {
             auto& tw = p.tw();
             EXPECT_EQ(tw.net.conn.PlayerNames[2], "../../Ev:e/x");
             EXPECT_TRUE(p.side.Logged("<Game> Your Opponent is ../../Ev:e/x"));
             const fs::path file = LogFile(tw);
             ASSERT_TRUE(fs::exists(file)) << file;
             // canonical needs the file to exist, which the ASSERT above ensures; the opponent's
             // name with "/" and ".." must not move the log out of Logs.
             EXPECT_EQ(fs::canonical(file).parent_path(), fs::canonical(tw.folder() / "Logs"));
         }},
        {"sl~0:1:1 and en~x:0",
         [](PeerTable& p) {
             p.Write(Frame("sl~0:1:1", 1, 0));
             p.Write(Frame("en~x:0", 2, 1));
         },
         [](PeerTable& p) { EXPECT_TRUE(p.side.Logged(kMalformed)); }},
        {"mn when 25 notes exist",
         [](PeerTable& p) {
             for (int k = 1; k <= 25; ++k) p.tw().FormA().Notes.StickyNote.load(k);
             // With 25 notes already loaded, a command for note 26 must not make one.
             p.Write(Frame("mn~26", 1, 0));
         },
         [](PeerTable& p) { EXPECT_FALSE(p.tw().FormA().Notes.StickyNote.exists(26)); }},
        {"hs~12", [](PeerTable& p) { p.Write(Frame("hs~12", 1, 0)); },
         [](PeerTable& p) {
             // rfind(..., 0) == 0 tests for a leading "dh~"; no answer may reply to the bad
             // challenge.
             for (const auto& a : p.Answers()) EXPECT_NE(a.rfind("dh~", 0), 0u) << a;
             EXPECT_TRUE(p.side.Logged(kMalformed));
         }},
        {"the peer says it quit and closes at once",
         [](PeerTable& p) {
             p.peer.write(Frame("ch~<Eve> Eve has quit", 1, 0));
             p.peer.close();
             // Waits up to 5000 for the table to notice the close; the chat line sent just before
             // must still be logged.
             p.reactor.wait_until([&] { return p.side.socket().state() != platform::TcpSocket::StateConnected; }, 5000);
         },
         [](PeerTable& p) { EXPECT_TRUE(p.side.Logged("<Eve> Eve has quit")); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging is on so every frame rewrites the game log and the Inside check below has a real
        // file to judge.
        HostileTable fresh(true);  // each case on its own table and connection
        auto& p = fresh.t;
        ASSERT_EQ(p.side.socket().state(), platform::TcpSocket::StateConnected);
        const std::size_t boxes = p.side.host.messages().size();
        c.act(p);
        c.check(p);
        EXPECT_EQ(p.side.host.messages().size(), boxes);
        EXPECT_TRUE(p.side.host.questions().empty());
        EXPECT_EQ(Piles(p.tw()), fresh.piles_before);
        EXPECT_TRUE(Inside(p.tw().folder(), LogFile(p.tw())));
    }
}

// Every row that checks its arguments drops a bad one with the log line; a row only the table
// itself (or nobody) sends is dropped from the peer whatever its arguments.
TEST_F(Hostile, EveryRowDropsMalformedArguments) {
    // Counts and frame numbers run on across all rows, so every frame arrives in turn; count
    // starts at 1, the frame number at 0 and wraps at 256.
    int count = 0;
    int frame = 0;
    for (const CommandRow& row : CommandTable()) {
        std::vector<std::string> bad;
        // A row the peer never sends is bad even with its own example.
        if (row.sender != Sender::Peer) bad.push_back(std::string(row.example));
        if (row.shape != ArgShape::Any) bad.insert(bad.end(), {"", "x:x~x", ":~"});
        // The example with its slot or note (the first field; a note's text comes first) spoiled.
        const std::string ex(row.example);
        // Cuts at the first ":" or "~", so rest keeps the separator and all after it; for an
        // example like "3:1", "25" + rest gives "25:1", spoiling only the slot.
        const std::size_t cut = ex.find_first_of(":~");
        const std::string rest = cut == std::string::npos ? "" : ex.substr(cut);
        switch (row.shape) {
            case ArgShape::Slot:
            case ArgShape::SlotTilde:
            case ArgShape::SlotColon:
                for (const char* s : {"0", "25", "-1", "x", "99999999999", " 3"}) bad.push_back(s + rest);
                break;
            case ArgShape::NoteIndex:
            case ArgShape::NotePosition:
                for (const char* s : {"0", "26", "-1", "x", "99999999999"}) bad.push_back(s + rest);
                break;
            case ArgShape::NoteText:
                // Keeps everything up to the last ":" and spoils the final field instead.
                for (const char* s : {"0", "26", "x"}) bad.push_back(ex.substr(0, ex.rfind(':') + 1) + s);
                break;
            default: break;
        }
        const std::vector<std::string> more = [&]() -> std::vector<std::string> {
            switch (row.shape) {
                case ArgShape::FiveCounts: return {"1:2:3", "1:2:3:4:x", "1:2:3:4:5:6", "1:2:3:4:-1"};
                case ArgShape::NotePosition: return {"1:2985", "1:x:4005"};
                case ArgShape::Challenge: return {"12345678901234", "12345678901234x67"};
                case ArgShape::PlayerInfo: return {"Ann:20:0:0:", "Ann:20:5:0:", "Ann:20:x:0:", "20:1:0:"};
                case ArgShape::ChatLine: return {"Ann> <x", "<Ann"};
                case ArgShape::WholeNumber: return {"7 200", "1.5", "99999999999"};
                default: return {};
            }
        }();
        bad.insert(bad.end(), more.begin(), more.end());
        for (const auto& args : bad) {
            SCOPED_TRACE(std::string(row.code) + "~" + args);
            // A second between frames lets the once-a-second limit log a line for each drop;
            // without it before + 1 would fail.
            t.clock.advance(1000);
            const int before = Malformed();
            t.Write(Frame(std::string(row.code) + "~" + args, ++count, frame++ % 256));
            EXPECT_EQ(Malformed(), before + 1);
        }
    }
    EXPECT_TRUE(t.side.host.messages().empty());
    EXPECT_EQ(Piles(tw), piles_before);
    EXPECT_EQ(t.side.socket().state(), platform::TcpSocket::StateConnected);
}

TEST_F(Hostile, AFloodOfBadCommandsCostsOneLineASecond) {
    std::string flood;
    // "lots" is no number, so all 50 frames are dropped, yet only one line is logged.
    for (int i = 0; i < 50; ++i) flood += Frame("nl~lots", i + 1, i);
    t.Write(flood);
    EXPECT_EQ(Malformed(), 1);
    // 999 ms after the first line a new drop stays silent; at 1000 ms the second line appears.
    t.clock.advance(999);
    t.Write(Frame("us~1:2", 51, 50));
    EXPECT_EQ(Malformed(), 1);
    t.clock.advance(1);
    t.Write(Frame("us~1:2", 52, 51));
    EXPECT_EQ(Malformed(), 2);
    EXPECT_TRUE(t.side.host.messages().empty());
}

TEST_F(Hostile, ACopyOfAFrameIsCarriedOutAgainButMarkedOnce) {
    // Both frames carry number 0; the copy still runs and is counted, while history slot 0 keeps
    // the first frame marked DONE.
    t.Write(Frame("nl~7000", 1, 0) + Frame("nl~6000", 2, 0));
    EXPECT_EQ(tw.duel.OppLP, 6000);
    EXPECT_EQ(tw.net.counts.ReceivedCount, 2);
    EXPECT_EQ(tw.net.conn.ReceiveHistory[0], "DONE nl~7000|$|1");
    // The count that marks the table's own calls makes nothing of ours run for the peer.
    t.Write(Frame("ok~drawcard", -1, 1));
    EXPECT_EQ(Malformed(), 1);
    // The count stays at 2, so the frame with count -1 is refused before being counted.
    EXPECT_EQ(tw.net.counts.ReceivedCount, 2);
    EXPECT_EQ(Piles(tw), piles_before);
}

TEST_F(Hostile, AClosedConnectionSaysDisconnectedOnce) {
    // A wrong answer closes the connection; the frames behind it are not taken.
    tw.net.handshake.ExpectedHandshake = "66";
    t.Write(Frame("dh~65", 1, 0) + Frame("nl~100", 2, 1) + Frame("dh~64", 3, 2));
    EXPECT_TRUE(t.side.Logged("<Game> Invalid Handshake, Disconnecting"));
    // nl~100 came after the wrong answer in the same write, so the life staying at 8000 shows it
    // never ran.
    EXPECT_EQ(tw.duel.OppLP, 8000);
    ASSERT_EQ(t.side.host.messages().size(), 1u);
    EXPECT_EQ(t.side.host.messages()[0].text, "Disconnected!");
    EXPECT_EQ(t.side.socket().state(), platform::TcpSocket::StateClosed);
    // Calling the handler by hand after the close must not open a second box.
    tw.FormA().Connection.Winsock1_DataArrival(0);  // a late event of the same connection
    EXPECT_EQ(t.side.host.messages().size(), 1u);
}

}  // namespace
}  // namespace tw
