/*
 * Drives the duel window's die, coin and keyboard shortcuts through the shared flow fixture. The
 * fairness tests click the roll or flip item many times, reading and clearing the log after each
 * click through TakeLine, and count the outcomes within a tolerance. The key tests set Ctrl's
 * state on the host before each key-down on the window. One of them swaps every menu item's Click
 * for a recorder to see which item runs; the other lets the real actions run and checks the log,
 * phase, sent commands and hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "table/piles.hpp"
#include "tests/duel/flow_fixture.hpp"

namespace tw {
namespace {

// The Windows virtual key code for Ctrl, as the host's key state takes it.
constexpr int kCtrl = 17;
// The Shift bit of the shift argument to user_key_down.
constexpr int kShiftMask = 1;

struct DiceAndKeys : test::FlowTest {
    // Takes the last log line and empties the log, so that many rolls stay cheap.
    std::string TakeLine() {
        std::string line = LastLog();
        duel.Chat.chat.set_text("");
        // Sent commands are cleared too, so they do not pile up over thousands of clicks.
        tw.net.SentCommands.clear();
        return line;
    }
};

TEST_F(DiceAndKeys, TheDieIsFairOverManyRolls) {
    constexpr int kRolls = 60000;
    // Every log line recounts the deck; an empty one keeps the many rolls quick.
    tw.piles.DeckCards.redim(0);
    // Indexed by face value 1 to 6, with index 0 unused.
    std::array<int, 7> faces{};
    const std::string prefix = "<Game> Tester has rolled a ";
    for (int i = 0; i < kRolls; ++i) {
        duel.Dice.RollDice_Click();
        const std::string line = TakeLine();
        // rfind(prefix, 0) == 0 holds only when the line starts with the prefix.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const std::string n = line.substr(prefix.size());
        ASSERT_EQ(n.size(), 1u) << line;  // no leading zero, nothing after
        ASSERT_TRUE(n[0] >= '1' && n[0] <= '6') << line;
        ++faces[static_cast<std::size_t>(n[0] - '0')];
    }
    // Each face expects 60000 / 6 = 10000 with a tolerance of 10000 * 4 / 100 = 400, so a count
    // between 9600 and 10400.
    for (int f = 1; f <= 6; ++f) EXPECT_NEAR(faces[static_cast<std::size_t>(f)], kRolls / 6, kRolls / 6 * 4 / 100) << f;
}

TEST_F(DiceAndKeys, TheCoinIsFairOverManyFlips) {
    constexpr int kFlips = 20000;
    tw.piles.DeckCards.redim(0);
    int heads = 0;
    for (int i = 0; i < kFlips; ++i) {
        duel.Dice.flipcoin_Click();
        const std::string line = TakeLine();
        if (line == "<Game> Tester flipped heads")
            ++heads;
        else
            ASSERT_EQ(line, "<Game> Tester flipped tails");
    }
    // 20000 / 2 = 10000 heads expected, with a tolerance of 10000 * 3 / 100 = 300.
    EXPECT_NEAR(heads, kFlips / 2, kFlips / 2 * 3 / 100);
}

// Every shortcut runs its item's action once, whatever control has the focus; the items of
// actions built elsewhere are stood in for by recorders.
TEST_F(DiceAndKeys, EachKeyRunsItsItemOnce) {
    std::vector<std::string> ran;
    std::map<std::string, platform::Menu*> items = {
        {"Deck", &duel.Deck},
        {"drawcard", &duel.drawcard},
        {"quit", &duel.quit},
        {"DiscardTop", &duel.DiscardTop},
        {"searchdeck", &duel.searchdeck},
        {"SearchTrash", &duel.SearchTrash},
        {"NextPhase", &duel.NextPhase},
        {"RollDice", &duel.RollDice},
        {"Shuffle", &duel.Shuffle},
        {"FlipDeck", &duel.FlipDeck},
        {"SearchYourRFG", &duel.SearchYourRFG},
        {"DrawAndShow", &duel.DrawAndShow},
        {"End_Turn", &duel.End_Turn},
        {"flipcoin", &duel.flipcoin},
        {"SearchFusionDeck", &duel.SearchFusionDeck},
        {"Macro10", &duel.Macro10},
    };
    // Macros 1 to 9 are reached through macro_item(k), and Macro10 is a field.
    for (int k = 1; k <= 9; ++k) items["Macro" + rt::cstr(k)] = duel.macro_item(k);
    // Every Click is replaced by a recorder that copies the item's name, so a run is seen without
    // its real action.
    for (auto& [name, item] : items) item->Click = [&ran, n = name] { ran.push_back(n); };

    struct Case {
        int key;
        bool ctrl;
        int shift;
        const char* runs;  // null: nothing
    };
    // Codes 112 to 123 are F1 to F12. F1 to F9 and F11 run their macros with or without Ctrl,
    // while F10 and F12 run nothing.
    const Case cases[] = {
        {'Y', true, 0, "Deck"},
        {'D', true, 0, "drawcard"},
        {'Q', true, 0, "quit"},
        {'T', true, 0, "DiscardTop"},
        {'K', true, 0, "searchdeck"},
        {'G', true, 0, "SearchTrash"},
        {'P', true, 0, "NextPhase"},
        {'R', true, 0, "RollDice"},
        {'S', true, 0, "Shuffle"},
        {'O', true, 0, "FlipDeck"},
        {'I', true, 0, "SearchYourRFG"},
        {'W', true, 0, "DrawAndShow"},
        {'E', true, 0, "End_Turn"},
        {'F', true, 0, "flipcoin"},
        {'U', true, 0, "SearchFusionDeck"},
        {'R', true, kShiftMask, "RollDice"},  // Shift is not looked at
        {112, false, 0, "Macro1"},
        {120, false, 0, "Macro9"},
        {116, true, 0, "Macro5"},
        {122, false, 0, "Macro10"},
        {122, true, 0, "Macro10"},
        // Letters without Ctrl belong to the focused control; other keys to nobody.
        {'R', false, 0, nullptr},
        {'D', false, 0, nullptr},
        {123, false, 0, nullptr},
        {123, true, 0, nullptr},
        {121, false, 0, nullptr},
        {'N', true, 0, nullptr},
        {'L', true, 0, nullptr},
        {'A', true, 0, nullptr},
    };
    // With the chat input focused, letters without Ctrl would go to it instead.
    duel.set_focus(duel.Chat.chattext);
    for (const Case& c : cases) {
        ran.clear();
        // Ctrl is given through the host's key state, not through the key-down call, which reads
        // it from there.
        fx.host.set_key_down(kCtrl, c.ctrl);
        duel.user_key_down(c.key, c.shift);
        // Exactly one entry is expected, so an item run twice would show as a duplicate.
        EXPECT_EQ(ran, c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{})
            << c.key << (c.ctrl ? " with Ctrl" : "");
    }
}

TEST_F(DiceAndKeys, CtrlKeysRunTheRealActions) {
    // Ctrl stays down for every press that follows.
    fx.host.set_key_down(kCtrl, true);
    duel.user_key_down('R', 0);
    EXPECT_EQ(LastLog().rfind("<Game> Tester has rolled a ", 0), 0u);
    duel.user_key_down('F', 0);
    EXPECT_EQ(LastLog().rfind("<Game> Tester flipped ", 0), 0u);
    duel.user_key_down('P', 0);
    // P moves the phase to 2 and marks the game as played offline, and E then moves it to 7. Both
    // changes go out as cp~ commands.
    EXPECT_EQ(tw.duel.Phase, 2);
    EXPECT_TRUE(tw.piles.PlayedOffline);
    duel.user_key_down('E', 0);
    EXPECT_EQ(tw.duel.Phase, 7);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cp~2", "cp~7"}));

    // One press, one card: the menu's shortcut text adds no second draw.
    tw.piles.DeckCards.redim(2);
    // The deck is filled at indices 1 and 2 after redim(2), and RecountDeck runs once it is marked
    // loaded.
    tw.piles.DeckCards[1].Name = "Ember Drake";
    tw.piles.DeckCards[2].Name = "Tide Caller";
    tw.piles.DeckLoaded = true;
    RecountDeck(tw);
    duel.user_key_down('D', 0);
    // Only the card at index 1 is drawn.
    EXPECT_EQ(duel.Hand.hand.items(), std::vector<std::string>{"Ember Drake"});
}

}  // namespace
}  // namespace tw
