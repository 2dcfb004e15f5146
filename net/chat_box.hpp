#pragma once
// The duel window's chat box: the duel log, the input under it with its SEND button, the
// tamper meter with its light, and the Chat menu's macros. The duel window composes it; its
// controls are the window's own, in the window's coordinates. Also the chat box as the opponent
// fills it, and what a click in it opens.
#include <cstddef>
#include <string>

#include "platform/controls/controls.hpp"

namespace tw {
class Tablewright;

namespace win {
class FormA;
}

class ChatBox {
public:
    ChatBox(win::FormA& window, Tablewright& tw);

    platform::RichTextBox chat;      // the duel log
    platform::RichTextBox chattext;  // the input
    platform::CommandButton chatsend;
    platform::Image Image2;  // the tamper meter's light, under its label
    platform::Label hack;    // the tamper meter

    // What the card data does to the log: a line put at its end and rendered, the caret put at
    // the end, the text from character keep_from (1-based) kept.
    void Append(const std::string& line);
    void CaretToEnd();
    const std::string& Text() const;
    void CutStart(int keep_from);
    // The log's text gone, as the load and the reset leave it; no game log is written for it.
    void Empty();
    void ClearInput();
    // The input and the log emptied in the chat colours.
    void ClearInColours();
    // A skin's ground under the input and the log.
    void Skin(platform::Color ground);
    // The tamper meter's figure gone.
    void ClearMeter();

    void chat_Click();
    void chat_DblClick();
    void chattext_Change();
    void chattext_KeyDown(int KeyCode, int Shift);
    void chatsend_Click();
    // The Chat menu's items: the nine macros, then "Edit Macros".
    void Macro1_Click();
    void Macro2_Click();
    void Macro3_Click();
    void Macro4_Click();
    void Macro5_Click();
    void Macro6_Click();
    void Macro7_Click();
    void Macro8_Click();
    void Macro9_Click();
    void Macro10_Click();

private:
    void Design();
    void SendMacro(int k);

    win::FormA& window_;
    Tablewright& tw_;
};

// The longest received line the chat box shows: "<", the speaker, "> " and the text.
inline constexpr std::size_t kLongestReceivedLine = 4096;

// A chat line from the peer into the duel log, not sent back: cut at the longest line, and
// the box cut from the front first when it has grown past its size, as for the player's own.
void AddReceivedChat(Tablewright& tw, const std::string& text, const std::string& speaker);

// The duel window's SEND button and Enter key: submits the input box's text, then empties the
// box, even when the line was refused as too long.
void SubmitChatBox(Tablewright& tw);

// Whether a link in the chat box may be opened: a web address (http or https, or one without a
// scheme, which is taken as http) or a page of the bundled site.
bool ChatLinkOpens(const Tablewright& tw, const std::string& address);

}  // namespace tw
