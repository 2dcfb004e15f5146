/*
 * Tests for SubmitChatInput and SubmitChatBox, which take text from the duel window's chat input
 * to the chat box and to the outgoing commands. Each test loads the duel window for the player
 * Rook on a TableFixture. It then reads three results: the shown chat text, the sent commands the
 * fake connection recorded, and the host's message boxes. Life-point commands (/add, /sub, /lp)
 * change MyLP and post a <Game> line, other text is posted under the player's name, and over-long
 * lines are refused with a box.
 */
#include "cards/chat_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/forma.hpp"
#include "net/chat_box.hpp"
#include "platform/rt/rt.hpp"
#include "tests/support/table_fixture.hpp"

namespace tw {
namespace {

// Text of the box shown when a chat line is over 120 characters after trimming.
const char kTooLong[] = "That message is too long, under 120 letters please.";

struct ChatInput : ::testing::Test {
    test::TableFixture fx;
    // fx is declared first, so it is constructed before this reference to its program object is
    // bound.
    Tablewright& tw = fx.tw();

    void SetUp() override {
        fx.LoadDuelWindow("Rook");
        tw.prefs.UserName = "Rook";
    }
    win::FormA& duel() { return tw.FormA(); }
    // Collects only the command strings the fake connection recorded, in the order they were sent.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& c : tw.net.SentCommands) out.push_back(c.command);
        return out;
    }
    // Resets the recorded commands and the chat box so that each loop step checks only its own
    // output.
    void Clear() {
        tw.net.SentCommands.clear();
        duel().Chat.chat.set_text("");
    }
};

TEST_F(ChatInput, LifePointCommandsSetTheLifePointsAndAnnounceThem) {
    struct Step {
        std::string typed;
        std::int32_t lp;
        std::string line;
    };
    // The steps share one MyLP, which starts at 8000: 8000+500=8500, 8500-300=8200, then 4000, and
    // so on. Case and surrounding blanks or line ends in the command are ignored, and the /sub
    // step takes 100-1.5=98.5 down to 98.
    const Step steps[] = {
        {"/add 500", 8500, "Rook`s LP is now 8500 (+500)"},
        {"/sub 300", 8200, "Rook`s LP is now 8200(-300)"},
        {"/lp 4000", 4000, "Rook`s LP is now 4000"},
        {"/ADD 500", 4500, "Rook`s LP is now 4500 (+500)"},
        {"  /Lp 100  \r\n", 100, "Rook`s LP is now 100"},
        {"/sub 1.5", 98, "Rook`s LP is now 98(-1.5)"},  // a fraction rounds half to even
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        Clear();
        SubmitChatInput(tw, s.typed);
        EXPECT_EQ(tw.duel.MyLP, s.lp);
        EXPECT_EQ(duel().Life.Text1.caption(), rt::cstr(s.lp));
        EXPECT_EQ(duel().Chat.chat.text(), "<Game> " + s.line + "\r\n");
        // Each command sends three things in this order: the new LP, the announcement line, then
        // the pile counts.
        const std::vector<std::string> sent{"nl~" + rt::cstr(s.lp), "ch~<Game> " + s.line, "us~0:0:0:0:0"};
        EXPECT_EQ(Sent(), sent);
    }
}

TEST_F(ChatInput, CommandsWithoutAWholeNumberAreChatLines) {
    // A missing space, an argument that is not a number, an empty argument or an unknown command
    // word leaves MyLP at its starting 8000 and posts the trimmed text as ordinary chat.
    for (const std::string typed : {"/add500", "/add x", "/sub many", "/lp ", "/lpx 5"}) {
        SCOPED_TRACE(typed);
        Clear();
        SubmitChatInput(tw, typed);
        EXPECT_EQ(tw.duel.MyLP, 8000);
        EXPECT_EQ(duel().Chat.chat.text(), "<Rook> " + rt::trim(typed) + "\r\n");
        EXPECT_EQ(Sent().front(), "ch~<Rook> " + rt::trim(typed));
    }
}

TEST_F(ChatInput, OverflowingLifePointsAreRefused) {
    struct Case {
        std::int32_t lp;
        std::string typed;
    };
    // Each case would leave the 32-bit range: 2147483000+1000 and -2147483000-1000 pass the
    // limits, and 0-(-2147483648) is 2147483648, one past the maximum.
    const Case cases[] = {{2147483000, "/add 1000"}, {-2147483000, "/sub 1000"}, {0, "/sub -2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Clear();
        tw.duel.MyLP = c.lp;
        SubmitChatInput(tw, c.typed);
        EXPECT_EQ(tw.duel.MyLP, c.lp);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(duel().Chat.chat.text(), "");
        ASSERT_FALSE(fx.host.messages().empty());
        EXPECT_EQ(fx.host.messages().back().text, "That would put your LP out of range.");
    }
    // The limits themselves are reached.
    Clear();
    tw.duel.MyLP = 2147483000;
    // 2147483000+647 is exactly 2147483647, the largest 32-bit value, so it is accepted.
    SubmitChatInput(tw, "/add 647");
    EXPECT_EQ(tw.duel.MyLP, 2147483647);
}

TEST_F(ChatInput, LinesUpTo120CharactersArePosted) {
    const std::string line120(120, 'a');
    SubmitChatInput(tw, line120);
    EXPECT_EQ(duel().Chat.chat.text(), "<Rook> " + line120 + "\r\n");
    EXPECT_TRUE(fx.host.messages().empty());

    Clear();
    // The input box is filled separately, to show that a refused line leaves it as it was.
    duel().Chat.chattext.set_text(line120 + "b");
    SubmitChatInput(tw, line120 + "b");
    ASSERT_EQ(fx.host.messages().size(), 1u);
    EXPECT_EQ(fx.host.messages()[0].text, kTooLong);
    EXPECT_EQ(duel().Chat.chat.text(), "");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(duel().Chat.chattext.text(), line120 + "b");  // the box is its caller's to empty

    // The blanks around do not count; a life-point command has no limit.
    Clear();
    // 120 letters with blanks around them trim to 120, so no second box appears.
    SubmitChatInput(tw, "   " + line120 + "   ");
    EXPECT_EQ(fx.host.messages().size(), 1u);
    // 130 zeros followed by 5 make 136 characters but read as 5, giving 8000+5=8005 with no length
    // box.
    SubmitChatInput(tw, "/add " + std::string(130, '0') + "5");
    EXPECT_EQ(tw.duel.MyLP, 8005);
}

TEST_F(ChatInput, SendButtonEmptiesTheBoxEvenForARefusedLine) {
    // SubmitChatBox reads the box itself; 121 characters is one over the limit, yet the box is
    // still cleared.
    duel().Chat.chattext.set_text(std::string(121, 'x'));
    SubmitChatBox(tw);
    EXPECT_EQ(fx.host.messages().size(), 1u);
    EXPECT_EQ(duel().Chat.chattext.text(), "");

    duel().Chat.chattext.set_text("hi");
    SubmitChatBox(tw);
    EXPECT_EQ(duel().Chat.chat.text(), "<Rook> hi\r\n");
    EXPECT_EQ(duel().Chat.chattext.text(), "");
}

TEST_F(ChatInput, PostingALineEmptiesTheInputBox) {
    duel().Chat.chattext.set_text("hi");
    SubmitChatInput(tw, "hi");
    EXPECT_EQ(duel().Chat.chattext.text(), "");
}

TEST_F(ChatInput, ALongChatBoxIsCutBeforeALineIsPosted) {
    std::string old;
    // Builds whole "<Game> line N" lines until the text passes 8192 characters, then cuts it to
    // exactly 8193.
    for (int i = 0; old.size() < 8193; ++i) old += "<Game> line " + std::to_string(i) + "\r\n";
    old.resize(8193);
    duel().Chat.chat.set_text(old);
    SubmitChatInput(tw, "hi");
    // With 8193 characters, the first 6143 are dropped before the new line is added, which leaves
    // 2050 characters of the old text.
    EXPECT_EQ(duel().Chat.chat.text(), old.substr(6143) + "<Rook> hi\r\n");
    EXPECT_EQ(old.substr(6143).size(), 2050u);

    // At 8192 characters, and for life-point commands, nothing is cut.
    old.resize(8192);
    duel().Chat.chat.set_text(old);
    SubmitChatInput(tw, "hi");
    EXPECT_EQ(duel().Chat.chat.text(), old + "<Rook> hi\r\n");
    old += "x";
    duel().Chat.chat.set_text(old);
    // A life-point announcement is appended to an 8193-character box without any cut.
    SubmitChatInput(tw, "/lp 10");
    EXPECT_EQ(duel().Chat.chat.text(), old + "<Game> Rook`s LP is now 10\r\n");
}

TEST_F(ChatInput, NothingButLineBreaksOrBlanksDoesNothing) {
    // Empty input, input of line ends only and input of blanks only are all submitted; none may
    // post, send or show a box.
    for (const std::string typed : {"", "\r\n", "\r\n\r\n", "    ", " \r\n "}) {
        SubmitChatInput(tw, typed);
    }
    EXPECT_EQ(duel().Chat.chat.text(), "");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fx.host.messages().empty());
}

TEST_F(ChatInput, AttentionMarksTheAlertUsedAndIsPosted) {
    // The player's own attention line is sent as ordinary chat and sets only AttentionSent.
    SubmitChatInput(tw, "/Attention");
    EXPECT_TRUE(tw.net.conn.AttentionSent);
    EXPECT_EQ(Sent().front(), "ch~<Rook> /Attention");
    // Its own line raises no box on this side.
    EXPECT_TRUE(fx.host.messages().empty());
    EXPECT_FALSE(tw.duel.AttentionShown);
}

}  // namespace
}  // namespace tw
