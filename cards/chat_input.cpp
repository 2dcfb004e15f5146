/*
 * Turns a submitted chat line into either a life-point change or a posted chat line. The "/add",
 * "/sub" and "/lp" commands are tried in turn. A command that matches changes tw.duel.MyLP,
 * announces it as a "Game" line and clears the text so that nothing later acts on it. Any text
 * left is length-checked, then the box is trimmed, the input emptied and the line posted with
 * AddChat.
 */
#include "cards/chat_input.hpp"

#include <cstdint>
#include <optional>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr int kMaxChatLine = 120;
constexpr int kChatBoxLimit = 8192;
constexpr int kChatBoxKeepFrom = 6144;

// The number after a command word, when the text is that command with a whole number.
std::optional<std::int32_t> command_argument(const std::string& text, std::string_view word, std::string& typed) {
    const int n = static_cast<int>(word.size());
    if (rt::lcase(rt::left(text, n)) != word) return std::nullopt;
    // rt::mid counts from 1, so n + 1 is the first character after the word; typed keeps that tail
    // even when it is not a number.
    typed = rt::mid(text, n + 1);
    if (!IsNumber(typed)) return std::nullopt;
    return rt::to_long(typed);
}

void announce_life_points(Tablewright& tw, const std::string& log_text) {
    tw.hooks.duel.SendMyLifePoints();
    AddChat(tw, log_text, "Game", true);
    tw.hooks.duel.ShowMyLifePoints();
}

// "/add" and "/sub": a result beyond 32 bits is refused with the reason and the life points stay.
bool change_life_points(Tablewright& tw, std::int32_t by, bool add) {
    // Summed in double so that, say, 2000000000 + 2000000000 cannot wrap before FitLifePoints
    // judges it.
    const double changed = static_cast<double>(tw.duel.MyLP) + (add ? 1.0 : -1.0) * by;
    const auto result = tw.hooks.duel.FitLifePoints(changed);
    if (!result) return false;
    tw.duel.MyLP = *result;
    return true;
}

}  // namespace

void SubmitChatInput(Tablewright& tw, const std::string& typed_text) {
    std::string text = rt::replace_all(typed_text, "\r\n", "");
    if (text.empty()) return;
    text = rt::trim(text);

    std::string arg;
    // "/add abc" fails IsNumber, so it falls through and is posted as plain chat.
    if (auto n = command_argument(text, "/add ", arg)) {
        if (change_life_points(tw, *n, true))
            announce_life_points(tw, tw.prefs.UserName + "`s LP is now " + rt::cstr(tw.duel.MyLP) + " (+" + arg + ")");
        // Cleared even when the change is refused. For example, "/add 500" at 8000 LP leaves 8500
        // and logs "...LP is now 8500 (+500)".
        text.clear();
    }
    if (auto n = command_argument(text, "/sub ", arg)) {
        if (change_life_points(tw, *n, false))
            announce_life_points(tw, tw.prefs.UserName + "`s LP is now " + rt::cstr(tw.duel.MyLP) + "(-" + arg + ")");
        text.clear();
    }
    if (auto n = command_argument(text, "/lp ", arg)) {
        tw.duel.MyLP = *n;
        announce_life_points(tw, tw.prefs.UserName + "`s LP is now " + rt::cstr(tw.duel.MyLP));
        text.clear();
    }

    if (rt::trim(text).empty()) return;
    if (rt::lcase(text) == "/attention") tw.net.conn.AttentionSent = true;
    if (rt::len(text) > kMaxChatLine) {
        // The input box is left as typed, so the line can be shortened and sent again.
        ShowMessage(tw, "That message is too long, under 120 letters please.");
        return;
    }
    TrimChatBox(tw);
    tw.hooks.chat.ClearInput();
    AddChat(tw, text, tw.prefs.UserName, true);
}

void TrimChatBox(Tablewright& tw) {
    const std::string* text = tw.hooks.chat.Text();
    if (text && rt::len(*text) > kChatBoxLimit) tw.hooks.chat.CutStart(kChatBoxKeepFrom);
}

}  // namespace tw
