// The chat box: a click on a card reference shows the card, a click on a link opens it; the
// input box keeps one plain style whatever is typed or pasted into it; the macros go out as the
// player's own lines.
#include "net/chat_box.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "cards/card_lookup.hpp"
#include "cards/chat_input.hpp"
#include "cards/duel_log.hpp"
#include "cards/game_log.hpp"
#include "cards/helpers.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "net/macro_window.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr int kEnter = 13;
using platform::kWhite;
constexpr double kSideLeft = 13770;  // the duel window's right-hand column

// A run of the chat box that a click opens: its colour and its first and last character.
struct Reference {
    platform::Color colour;
    int first;
    int last;
};

// Card references and links are drawn underlined in their own colours. The underline tells
// them from plain text that shares a colour: the player's own name and a life-point figure of
// 8000 are drawn in the link's blue.
bool Marked(const platform::RichTextBox& box, int i) {
    const std::string& text = box.text();
    if (i < 0 || i >= static_cast<int>(text.size())) return false;
    const auto& f = box.formats()[static_cast<std::size_t>(i)];
    const char c = text[static_cast<std::size_t>(i)];
    return f.underline && (f.color == kCardReferenceColour || f.color == kLinkColour) && c != '\r' && c != '\n';
}

// The reference at the caret: the character before it (whose format the caret takes), else the
// one after it, then the whole run of its colour within the line.
std::optional<Reference> ReferenceAt(const platform::RichTextBox& box, int caret) {
    const int at = Marked(box, caret - 1) ? caret - 1 : Marked(box, caret) ? caret : -1;
    if (at < 0) return std::nullopt;
    const platform::Color colour = box.formats()[static_cast<std::size_t>(at)].color;
    const auto same = [&](int i) {
        return Marked(box, i) && box.formats()[static_cast<std::size_t>(i)].color == colour;
    };
    Reference r{colour, at, at};
    while (same(r.first - 1)) --r.first;
    while (same(r.last + 1)) ++r.last;
    return r;
}

// The card panel shows the card a reference names: the latest listed card of exactly that
// name, so that a name that ends another's never shows the other.
void ShowReferencedCard(Tablewright& tw, const std::string& shown_name) {
    const std::string wanted = rt::lcase(rt::trim(shown_name));
    const std::string* entry = nullptr;
    for (const std::string& e : tw.log.ChatCardLinks) {
        const std::size_t bar = e.find('|');
        if (bar != std::string::npos && rt::lcase(std::string_view(e).substr(0, bar)) == wanted) entry = &e;
    }
    if (!entry) return;
    const std::size_t bar = entry->find('|');
    tw.FormA().CardInfo.Show(LookupShownCard(tw, entry->substr(bar + 1), entry->substr(0, bar)));
}

bool StartsWithCi(const std::string& s, std::string_view prefix) {
    return s.size() > prefix.size() && rt::equals_ci(std::string_view(s).substr(0, prefix.size()), prefix);
}

}  // namespace

bool ChatLinkOpens(const Tablewright& tw, const std::string& address) {
    if (SitePageFile(tw, rt::trim(address))) return true;
    const std::string normal = NormaliseUrl(address);
    return StartsWithCi(normal, "http://") || StartsWithCi(normal, "https://");
}

void AddReceivedChat(Tablewright& tw, const std::string& text, const std::string& speaker) {
    constexpr std::size_t kMarks = 3;  // "<", ">" and the blank
    const std::string who = speaker.substr(0, kLongestReceivedLine - kMarks);
    const std::string line = text.substr(0, kLongestReceivedLine - kMarks - who.size());
    TrimChatBox(tw);
    AddChat(tw, line, who, false);
}

void SubmitChatBox(Tablewright& tw) {
    auto& input = tw.FormA().Chat.chattext;
    const std::string typed = input.text();
    SubmitChatInput(tw, typed);
    input.set_text("");
    input.set_sel_color(tw.duel.ChatForeColor);
}

ChatBox::ChatBox(win::FormA& window, Tablewright& tw)
    : chat(&window, "chat"),
      chattext(&window, "chattext"),
      chatsend(&window, "chatsend"),
      Image2(&window, "Image2"),
      hack(&window, "hack"),
      window_(window),
      tw_(tw) {
    Design();
    chat.Click = [this] { chat_Click(); };
    chat.DblClick = [this] { chat_DblClick(); };
    chattext.Change = [this] { chattext_Change(); };
    chatsend.Click = [this] { chatsend_Click(); };
    chattext.KeyDown = [this](int key, int shift) { chattext_KeyDown(key, shift); };
}

// In the window's twips: below the hand and the counts, the input and the meter under the log.
void ChatBox::Design() {
    chat.move(kSideLeft, 3225, 4935, 3915);
    chattext.move(kSideLeft, 7170, 4215, 330);
    chatsend.set_caption("SEND");
    chatsend.move(kSideLeft + 4260, 7170, 675, 330);
    // The meter's percentage stands on its light.
    Image2.move(kSideLeft + 3000, 7620, 1935, 255);
    hack.move(kSideLeft + 3000, 7620, 1935, 255);
    hack.set_transparent(true);
    hack.set_fore_color(kWhite);
    hack.set_alignment(platform::Label::Alignment::Center);
}

void ChatBox::Append(const std::string& line) { AppendChatLine(tw_, chat, line); }

void ChatBox::CaretToEnd() { ChatBoxCaretToEnd(chat); }

const std::string& ChatBox::Text() const { return chat.text(); }

void ChatBox::CutStart(int keep_from) { CutChatBoxStart(tw_, chat, keep_from); }

void ChatBox::Empty() { chat.set_text(""); }

void ChatBox::ClearInput() { chattext.set_text(""); }

void ChatBox::ClearInColours() {
    rt::try_step([&] { ClearRichText(tw_, chattext); });
    rt::try_step([&] { ClearRichText(tw_, chat); });
}

void ChatBox::Skin(platform::Color ground) {
    chattext.set_back_color(ground);
    chat.set_back_color(ground);
}

void ChatBox::ClearMeter() { hack.set_caption(""); }

void ChatBox::chat_Click() {
    window_.Trapped("chat_click", [&] {
        const auto ref = ReferenceAt(chat, chat.sel_start());
        if (!ref) return;
        const std::string run = chat.text().substr(static_cast<std::size_t>(ref->first),
                                                   static_cast<std::size_t>(ref->last - ref->first + 1));
        if (ref->colour == kLinkColour) {
            if (ChatLinkOpens(tw_, run)) OpenUrl(tw_, run);
        } else {
            ShowReferencedCard(tw_, run);
        }
        chat.set_sel_length(0);
    });
}

void ChatBox::chat_DblClick() {}

// Typed or pasted, the input shows in the plain chat style, and so does what is typed next.
void ChatBox::chattext_Change() {
    const int caret = chattext.sel_start();
    const int length = rt::len(chattext.text());
    chattext.set_sel_start(0);
    chattext.set_sel_length(length);
    chattext.set_sel_color(tw_.duel.ChatForeColor);
    chattext.set_sel_underline(false);
    chattext.set_sel_bold(false);
    chattext.set_sel_start(length);
    chattext.set_sel_color(tw_.duel.ChatForeColor);
    chattext.set_sel_underline(false);
    chattext.set_sel_start(caret);
}

void ChatBox::chatsend_Click() {
    if (!rt::try_step([&] { SubmitChatBox(tw_); })) window_.sendError("chatsend_click");
}

void ChatBox::chattext_KeyDown(int KeyCode, int) {
    if (KeyCode == kEnter) SubmitChatBox(tw_);
}

void ChatBox::SendMacro(int k) {
    AddChat(tw_, tw_.prefs.Macros[static_cast<std::size_t>(k)], tw_.prefs.UserName, true);
}

void ChatBox::Macro1_Click() { SendMacro(1); }
void ChatBox::Macro2_Click() { SendMacro(2); }
void ChatBox::Macro3_Click() { SendMacro(3); }
void ChatBox::Macro4_Click() { SendMacro(4); }
void ChatBox::Macro5_Click() { SendMacro(5); }
void ChatBox::Macro6_Click() { SendMacro(6); }
void ChatBox::Macro7_Click() { SendMacro(7); }
void ChatBox::Macro8_Click() { SendMacro(8); }
void ChatBox::Macro9_Click() { SendMacro(9); }

void ChatBox::Macro10_Click() { tw_.MacroWindow().show(&window_); }

}  // namespace tw
