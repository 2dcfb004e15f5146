// The duel window's own menu bar (four labels that open hidden menus under themselves), their
// hover colours, the window's keyboard shortcuts, and the skin.
#include "duel/menu_bar.hpp"

#include <filesystem>
#include <optional>
#include <string>

#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "cards/settings.hpp"
#include "cards/tip.hpp"
#include "duel/forma.hpp"
#include "duel/window_design.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

namespace fs = std::filesystem;

// A skin's white: the labels' and values' ink on the window's ground, and the boxes' ground.
constexpr platform::Color kSkinWhite = platform::kWhite;

constexpr std::string_view kSkinFile = "settings.ini";
constexpr std::string_view kSkinsFolder = "skins";

bool StartsWithCi(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && rt::equals_ci(s.substr(0, prefix.size()), prefix);
}

bool EndsWithCi(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && rt::equals_ci(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

namespace win {

namespace {

constexpr int kF1 = 112;
constexpr int kF11 = 122;

// What a key does: the menu item whose action it runs.
struct Shortcut {
    int key;
    MenuItem FormA::*item;
};

// With a Ctrl key held. The F keys work with or without it.
constexpr Shortcut kCtrlShortcuts[] = {
    {'Y', &FormA::Deck},       {'D', &FormA::drawcard},      {'Q', &FormA::quit},
    {'T', &FormA::DiscardTop}, {'K', &FormA::searchdeck},    {'G', &FormA::SearchTrash},
    {'P', &FormA::NextPhase},  {'R', &FormA::RollDice},      {'S', &FormA::Shuffle},
    {'O', &FormA::FlipDeck},   {'I', &FormA::SearchYourRFG}, {'W', &FormA::DrawAndShow},
    {'E', &FormA::End_Turn},   {'F', &FormA::flipcoin},      {'U', &FormA::SearchFusionDeck},
};

constexpr MenuItem FormA::*kMacroKeys[] = {
    &FormA::Macro1, &FormA::Macro2, &FormA::Macro3, &FormA::Macro4, &FormA::Macro5,
    &FormA::Macro6, &FormA::Macro7, &FormA::Macro8, &FormA::Macro9,
};

}  // namespace

std::optional<std::string> SkinName(const Tablewright& tw, const std::string& skin_path) {
    std::string p = fs::path(rt::replace_all(skin_path, "\\", "/")).lexically_normal().generic_string();
    if (EndsWithCi(p, kSkinFile)) p.resize(p.size() - kSkinFile.size());
    // The folder holding the file, as it lies under the program's skins folder.
    const std::string skins = (tw.folder() / kSkinsFolder).lexically_normal().generic_string() + "/";
    if (StartsWithCi(p, skins)) p.erase(0, skins.size());
    while (!p.empty() && p.back() == '/') p.pop_back();
    // A name that still holds a separator lies elsewhere, and ".." leads out of the folder.
    if (p.empty() || p.find('/') != std::string::npos || p == "." || p == "..") return std::nullopt;
    return rt::lcase(p);
}

MenuBar::MenuBar(FormA& window, Tablewright& tw)
    : lblFile(&window, "lblFile"),
      lblChat(&window, "lblChat"),
      lblGameplay(&window, "lblGameplay"),
      lblMore(&window, "lblMore"),
      window_(window),
      tw_(tw) {
    lblFile.Click = [this] { lblFile_Click(); };
    lblChat.Click = [this] { lblChat_Click(); };
    lblGameplay.Click = [this] { lblGameplay_Click(); };
    lblMore.Click = [this] { lblMore_Click(); };
    for (platform::Label* l : BarLabels()) l->MouseMove = [this, l](int, int, double, double) { LightBarLabel(l); };
    Design();
}

void MenuBar::Design() {
    struct BarLabel {
        platform::Label& label;
        const char* text;
        double width;
    };
    for (const BarLabel& b : {BarLabel{lblFile, "File", 285}, BarLabel{lblChat, "Chat", 375},
                              BarLabel{lblGameplay, "Gameplay", 765}, BarLabel{lblMore, "More", 405}}) {
        design::Caption(b.label, b.text, design::kLightGrey);
        b.label.set_auto_size(true);
        b.label.move(0, 105, b.width, 210);
    }
}

void MenuBar::Place(const platform::Label& title) {
    double left = title.left() + title.width() + 150;
    for (platform::Label* l : BarLabels()) {
        l->set_left(left);
        left = l->left() + l->width() + 100;
    }
}

std::array<platform::Label*, 4> MenuBar::BarLabels() { return {&lblFile, &lblChat, &lblGameplay, &lblMore}; }

// The menu opens under its label: at the label's left and the title picture's bottom, wherever
// the label was clicked.
void MenuBar::OpenBarMenu(platform::Label& label, platform::Menu& menu) {
    window_.popup_menu(menu, platform::PointTw{label.left(), window_.Image6.height()});
    // The pointer has left the label for the menu, and perhaps for a window the menu opened:
    // no move over the bar may come to put the label out.
    LightBarLabel(nullptr);
}

void MenuBar::lblFile_Click() { OpenBarMenu(lblFile, window_.File); }
void MenuBar::lblChat_Click() { OpenBarMenu(lblChat, window_.ChatCommands); }
void MenuBar::lblGameplay_Click() { OpenBarMenu(lblGameplay, window_.gameplay); }
void MenuBar::lblMore_Click() { OpenBarMenu(lblMore, window_.More); }

// Settings are changed only while no opponent is connected.
void MenuBar::File_Click() { window_.Settings2.set_enabled(!window_.Connection.Connected()); }

void MenuBar::LightBarLabel(platform::Label* lit) {
    for (platform::Label* l : BarLabels()) l->set_fore_color(l == lit ? kBarLit : kBarIdle);
}

void MenuBar::Form_MouseMove(int, int, double, double) { LightBarLabel(nullptr); }
void MenuBar::selectedcard_MouseMove(int, int, double, double) { LightBarLabel(nullptr); }
// Passing over the table also forgets the card last placed, so a later drop moves only its own.
void MenuBar::playsurface_MouseMove(int, int, double, double) {
    LightBarLabel(nullptr);
    tw_.field.SelectedSlot = -1;
}

// Each key runs its item's action once, whether or not the item could be reached in a menu
// now; an item whose action is not built yet does nothing.
MenuItem* MenuBar::ShortcutItem(int KeyCode, bool ctrl) {
    if (KeyCode >= kF1 && KeyCode < kF1 + 9) return &(window_.*kMacroKeys[KeyCode - kF1]);
    if (KeyCode == kF11) return &window_.Macro10;
    if (!ctrl) return nullptr;
    for (const Shortcut& s : kCtrlShortcuts)
        if (s.key == KeyCode) return &(window_.*s.item);
    return nullptr;
}

void MenuBar::Form_KeyDown(int KeyCode, int) {
    if (MenuItem* item = ShortcutItem(KeyCode, IsCtrlDown(tw_, 3))) item->Click();
}

void FormA::LoadSkin(std::string& SkinPath) {
    const auto name = SkinName(tw_, SkinPath);
    const fs::path file = name ? tw_.path_of("skins\\" + *name + "\\settings.ini") : fs::path();
    if (!name || !FileExists(file)) {
        ShowMessage(tw_, "I cannot find this skins`s settings file");
        return;
    }
    SkinPath = *name;
    // Read as a skin is read; every skin gives the same colours.
    (void)ReadIniValue("settings", "playfield", file);
    (void)ReadIniValue("settings", "skin", file);

    // The boxes take the skin's white ground; their text stays dark (ChatForeColor is left as
    // the load set it), or the chat, the hand and the printings list could not be read.
    tw_.duel.ChatBackColor = kSkinWhite;
    const platform::Color ink = tw_.duel.ChatForeColor;
    CardInfo.Skin(ink, tw_.duel.ChatBackColor);
    // The labels lie on the window's dark ground, which stands for its picture: a skin's
    // back colour never shows through a picture, so the ground stays and they are white.
    Life.Skin(kSkinWhite);
    Hand.Skin(ink, tw_.duel.ChatBackColor);
    Chat.Skin(tw_.duel.ChatBackColor);
    // The phase labels keep their colours: they tell both players' phases, which a new look
    // must not wipe mid-duel.
    auto& tip = tw_.Tip();
    tip.set_back_color(tw_.duel.ChatBackColor);
    tip.Shape1.set_border_color(ink);
    tip.Label1.set_fore_color(ink);
}

}  // namespace win
}  // namespace tw
