/*
 * Checks the dispatcher that takes each frame from the peer, counts it, looks its code up in the
 * command table, checks its arguments against the row's shape, runs the row and then takes a
 * closing step that hides the slot templates. The fixture wraps a PeerTable. Send appends a
 * running frame number after "~". Closes shows the first slot template before sending, so a hidden
 * template afterwards proves the closing step ran. Answers gives the frames this side sent back.
 * The last two tests check lookup and argument shapes with no peer.
 */
#include "net/dispatcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/forma.hpp"
#include "net/send_command.hpp"
#include "program/tablewright.hpp"
#include "tests/support/duel_pair.hpp"

namespace tw {
namespace {

using test::PeerTable;
using test::WireFrame;

struct Dispatcher : ::testing::Test {
    PeerTable t;
    Tablewright& tw = t.tw();
    win::FormA& duel = tw.FormA();
    // Starts at 0 and rises by one with each Send, so frames go out in order.
    int frame = 0;

    // One frame from the peer, numbered in order.
    void Send(const std::string& command_with_count) { t.Send(command_with_count + "~" + std::to_string(frame++)); }

    // The closing step hides the slot templates; showing one first makes the step visible.
    bool Closes(const std::string& command_with_count) {
        duel.Field.Label5[0].set_visible(true);
        Send(command_with_count);
        return !duel.Field.Label5[0].visible();
    }
};

// Five frames carry counts 1 to 5, and each is counted, even one with an unknown code. After them
// the hack caption reads "0%".
TEST_F(Dispatcher, CountsEveryCommandOfThePeerAndClosesThoseCarriedOut) {
    EXPECT_TRUE(Closes("pong~0|$|1"));
    EXPECT_TRUE(Closes("wi~x|$|2"));
    EXPECT_TRUE(Closes("zzz~what|$|3"));  // a code with no row
    EXPECT_TRUE(Closes("rp~4|$|4"));
    // ig is counted like the rest but skips the closing step.
    EXPECT_FALSE(Closes("ig~x|$|5"));
    EXPECT_EQ(tw.net.counts.ReceivedCount, 5);
    EXPECT_EQ(duel.Chat.hack.caption(), "0%");
    // The relay's own line carries -1: shown, not counted.
    Send("ch~<Relay> both players are here|$|-1");
    EXPECT_TRUE(t.side.Logged("<Relay> both players are here"));
    EXPECT_EQ(tw.net.counts.ReceivedCount, 5);
    // A text without "~" is not a command at all.
    std::string plain = "hello|$|1";
    // DetermineInfo is called directly here, so no frame number is appended.
    std::int32_t cls = 0;
    DetermineInfo(tw, plain, cls);
    EXPECT_EQ(tw.net.counts.ReceivedCount, 5);
}

// Only the last "|$|" marks off the count, so a "|$|" inside the chat text stays in the message.
// DetermineInfo rewrites the message in place.
TEST_F(Dispatcher, TheCallersMessageKeepsTheCommandWithoutItsCount) {
    std::string message = "ch~<Ann> a|$|b|$|7";
    std::int32_t cls = 0;
    DetermineInfo(tw, message, cls);
    EXPECT_EQ(message, "ch~<Ann> a|$|b");
    EXPECT_TRUE(t.side.Logged("<Ann> a|$|b"));
}

// Rows 1 to 5 of column 2 take the five counts in order.
TEST_F(Dispatcher, PileCountsFillTheOpponentsColumnOnlyWhenAllFiveCome) {
    Send("us~1:2:3:4:5|$|1");
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(duel.Counts.Stats.text_matrix(row, 2), std::to_string(row));
    // A us frame with only three counts is dropped whole, and column 2 keeps what the first frame
    // set.
    Send("us~7:8:9|$|2");
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(duel.Counts.Stats.text_matrix(row, 2), std::to_string(row));
}

TEST_F(Dispatcher, LifePointsTakeOnlyAWholeNumber) {
    Send("nl~7200|$|1");
    EXPECT_EQ(tw.duel.OppLP, 7200);
    EXPECT_EQ(duel.Life.Text2.caption(), "7200");
    // Letters, an inner space, an empty value and exponent notation are each refused, and OppLP
    // keeps 7200.
    for (const char* bad : {"nl~abc|$|2", "nl~7 000|$|3", "nl~|$|4", "nl~1e3|$|5"}) {
        Send(bad);
        EXPECT_EQ(tw.duel.OppLP, 7200) << bad;
    }
}

TEST_F(Dispatcher, ChatLinesAreShownAndAnsweredWithTheOwnPileCounts) {
    // With a deck of two cards the answer's second pile count is 2 and the other four are 0.
    t.side.GiveDeck({"A", "B"});
    Send("ch~<Ann> hello|$|1");
    EXPECT_TRUE(t.side.Logged("<Ann> hello"));
    EXPECT_EQ(t.Answers(), std::vector<std::string>{"us~0:2:0:0:0"});

    // sc logs the named player's error and also sends it to the peer as a chat frame, before the
    // pile counts.
    Send("sc~Ann|$|2");
    EXPECT_TRUE(t.side.Logged("<Game> Ann has encountered an error and may become disconnected."));
    EXPECT_EQ(t.Answers(), (std::vector<std::string>{
                               "ch~<Game> Ann has encountered an error and may become disconnected.", "us~0:2:0:0:0"}));
}

TEST_F(Dispatcher, PingInAnyCaseIsAnsweredWithTheOwnCount) {
    std::int32_t cls = 0;
    SendCommand(tw, "nl~8000", cls);
    SendCommand(tw, "nl~8000", cls);
    // Answers takes out the frames already sent, so only the pong is compared. Its 2 is this
    // side's count of the two nl commands sent.
    t.Answers();
    Send("PING~whatever|$|1");
    EXPECT_EQ(t.Answers(), std::vector<std::string>{"pong~2"});
}

TEST_F(Dispatcher, NotesMoveMirroredOnlyWhenTheyExist) {
    auto& note = duel.Notes.StickyNote.load(1);
    note.move(4005, 2985, 855, 855);
    duel.Field.Label5[0].set_visible(true);
    Send("sl~2:100:200|$|1");  // no such note: nothing, not even the closing step
    EXPECT_TRUE(duel.Field.Label5[0].visible());
    // The position is mirrored top to bottom. The sent 2985 becomes a top of height minus 2985
    // minus the note's height of 855, while 4005 is kept as the left.
    Send("sl~1:2985:4005|$|2");
    EXPECT_EQ(note.top(), duel.playsurface.height() - 2985 - 855);
    EXPECT_EQ(note.left(), 4005);
    EXPECT_FALSE(duel.Field.Label5[0].visible());
}

// RunOwnCommand runs a row without touching the received count or the hack caption, and ok still
// takes the closing step.
TEST_F(Dispatcher, OwnCommandsRunUncountedAndOnlyTheirOwnRows) {
    tw.net.counts.ReceivedCount = 3;
    duel.Field.Label5[0].set_visible(true);
    RunOwnCommand(tw, "ok~searchdeck");
    EXPECT_FALSE(duel.Field.Label5[0].visible());
    EXPECT_EQ(tw.net.counts.ReceivedCount, 3);
    EXPECT_EQ(duel.Chat.hack.caption(), "");
    // The table's own entry point runs no row the peer sends.
    RunOwnCommand(tw, "nl~100");
    // nl is a peer row, so OppLP stays 8000 and no host message appears.
    EXPECT_EQ(tw.duel.OppLP, 8000);
    EXPECT_EQ(tw.net.counts.ReceivedCount, 3);
    EXPECT_TRUE(t.side.host.messages().empty());
}

// Each example must fit its own row's shape, and lookup in lower or upper case must return that
// very row, so a duplicate code earlier in the table would fail. The list fixes the table's order.
TEST(CommandTable, EveryExampleFitsItsShapeAndEveryCodeIsListedOnce) {
    std::vector<std::string> codes;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(ArgsFit(row.shape, row.example)) << row.code << "~" << row.example;
        EXPECT_EQ(FindCommand(row.code), &row);
        EXPECT_EQ(FindCommand(rt::ucase(row.code)), &row);
        codes.emplace_back(row.code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"ping", "pong", "ig", "ok", "pe", "pd", "us", "sl", "mn", "dn",
                                               "en",   "dh",   "hs", "ri", "sc", "wi", "m2", "cp", "mi", "rd",
                                               "rg",   "rr",   "sg", "nl", "ya", "vh", "ii", "si", "fc", "ac",
                                               "r2",   "rc",   "co", "mv", "ch", "lc", "rp"}));
    EXPECT_EQ(FindCommand("zz"), nullptr);
}

// The lookup lowers only what can match (ASCII capitals) and the count shape reads each field
// once; both must give the answers of lowering everything and reading each field as a number.
TEST(CommandTable, CodesInAnyCaseAndCountsAtTheirBounds) {
    // Folding touches only ASCII capitals, so codes with the two non-ASCII bytes never match.
    // Prefixes, longer codes, the empty code and inner spaces find nothing.
    struct Code {
        std::string code;
        const char* row;  // nullptr: no row
    } codes[] = {{"PiNg", "ping"},   {"US", "us"},       {"uS", "us"},     {"M2", "m2"},
                 {"u", nullptr},     {"", nullptr},      {"usx", nullptr}, {"pin", nullptr},
                 {"\xD5S", nullptr}, {"u\xD3", nullptr}, {"u s", nullptr}};
    for (const auto& c : codes) {
        const CommandRow* row = FindCommand(c.code);
        if (c.row) {
            ASSERT_NE(row, nullptr) << c.code;
            EXPECT_EQ(row->code, c.row);
        } else {
            EXPECT_EQ(row, nullptr) << c.code;
        }
    }
    // A count must fit a signed 32-bit int, so 2147483647 passes and one more fails. Only "-0" may
    // carry a sign. A plus, a space, an empty field or a field count other than five fails.
    struct Shape {
        ArgShape shape;
        const char* args;
        bool fits;
    } shapes[] = {
        {ArgShape::FiveCounts, "5:33:1:0:2", true},
        {ArgShape::FiveCounts, "0:0:0:0:2147483647", true},
        {ArgShape::FiveCounts, "0:0:0:0:2147483648", false},
        {ArgShape::FiveCounts, "0:0:0:0:99999999999999999999", false},
        {ArgShape::FiveCounts, "-0:0:0:0:0", true},  // read as a number, "-0" is 0
        {ArgShape::FiveCounts, "-1:0:0:0:0", false},
        {ArgShape::FiveCounts, "-:0:0:0:0", false},
        {ArgShape::FiveCounts, "1:2:3:4:", false},
        {ArgShape::FiveCounts, ":1:2:3:4", false},
        {ArgShape::FiveCounts, "1:2:3:4:5:", false},
        {ArgShape::FiveCounts, "1:2:3:4", false},
        {ArgShape::FiveCounts, "1:2:3:4:+5", false},
        {ArgShape::FiveCounts, "1:2:3:4: 5", false},
        {ArgShape::NotePosition, "1:2985:4005", true},
        {ArgShape::NotePosition, "1:2985", false},
        {ArgShape::NotePosition, "1:2985:4005:1", false},
        {ArgShape::NotePosition, "26:2985:4005", false},
    };
    // NotePosition takes exactly three fields and refuses note number 26.
    for (const auto& c : shapes) EXPECT_EQ(ArgsFit(c.shape, c.args), c.fits) << c.args;
}

}  // namespace
}  // namespace tw
