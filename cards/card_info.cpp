/*
 * Turns a card record into what the info panels show and draws the card's picture. CardInfoText
 * writes the card as CR LF lines; CardInfoColor and CardFrameFile pick the panel colour and frame
 * image, and SplitPanelText cuts that same text into the panel's labels. ShowCardInfo writes the
 * text into a box, hiding cards the player may not see, and has the duel window's panel show the
 * picture, which PaintCardPicture draws from a frame file and the art file CardArtPath finds.
 * CardRulingsUrl builds the rulings page address for a name.
 */
#include "cards/card_info.hpp"

#include <string>

#include "cards/card.hpp"
#include "cards/card_panel.hpp"
#include "cards/helpers.hpp"
#include "cards/site.hpp"
#include "platform/controls/controls.hpp"
#include "platform/files/files.hpp"
#include "platform/picture/picture.hpp"
#include "platform/rt/rt.hpp"
#include "platform/rt/rt_error.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr const char* kCrLf = "\r\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Case is ignored, and "magic" counts as a spell alongside "spell".
bool IsSpellOrTrap(const Card& card) {
    const std::string a = rt::lcase(card.Attribute);
    return a == "magic" || a == "spell" || a == "trap";
}

// Colours the whole text and leaves the caret at the start.
void ColourAll(platform::RichTextBox& box, platform::Color color) {
    box.set_sel_start(0);
    box.set_sel_length(static_cast<int>(box.text().size()));
    box.set_sel_color(color);
    box.set_sel_start(0);
}

void ShowPlain(platform::RichTextBox& box, const char* text) {
    box.set_text(text);
    box.set_back_color(kPanelWhite);
}

// The decoded picture, or null when the file is missing or no picture we can read.
platform::PicturePtr DecodeOrNull(const std::filesystem::path& path) {
    // A missing file gives null without trying to decode; a file that fails to decode gives null
    // through the caught error.
    if (!FileExists(path)) return nullptr;
    try {
        return platform::load_picture(path, platform::kCardPicturePixels);
    } catch (const rt::RuntimeError&) {
        return nullptr;
    }
}

// Keeps a set code or file name to one plain path component: "..", separators and control bytes
// are refused, so "../x" or "a\b" never reach the path join.
bool art_component_ok(const std::string& part) {
    if (part.empty() || part == "." || part.find("..") != std::string::npos) return false;
    for (const char ch : part) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

}  // namespace

// For a spell or trap the labels swap fields: "Group:" shows Group and "Type:" shows Attribute. A
// monster with Attribute "DARK", Group "Dragon/Effect", Level "7" gives the lines name, "Attrib:
// DARK", "Type: Dragon/Effect", "Level:7", then Atk, Def and Desc; empty fields leave their line
// out, and Desc has no CR LF after it.
std::string CardInfoText(const Card& card) {
    const bool spell = IsSpellOrTrap(card);
    std::string t = card.Name + kCrLf;
    t += spell ? "Group: " + card.Group : "Attrib: " + card.Attribute;
    t += kCrLf;
    t += spell ? "Type: " + card.Attribute : "Type: " + card.Group;
    t += kCrLf;
    if (!card.Level.empty()) t += "Level:" + card.Level + kCrLf;
    if (!card.Icon.empty()) t += "Icon:" + card.Icon + kCrLf;
    if (!card.Atk.empty()) t += "Atk: " + card.Atk + kCrLf;
    if (!card.Def.empty()) t += "Def: " + card.Def + kCrLf;
    return t + card.Desc;
}

// Later tests override earlier ones: Group "Fusion/Effect" ends on the fusion colour, and a set
// code holding "token" wins over everything.
platform::Color CardInfoColor(const Card& card) {
    const std::string attribute = rt::lcase(card.Attribute);
    const std::string group = rt::lcase(card.Group);
    platform::Color c = kPanelPlain;
    if (attribute == "trap") c = kPanelTrap;
    if (attribute == "magic" || attribute == "spell") c = kPanelSpell;
    if (Contains(group, "effect")) c = kPanelEffect;
    if (Contains(group, "fusion")) c = kPanelFusion;
    if (Contains(group, "synchro")) c = kPanelSynchro;
    if (Contains(rt::lcase(card.SetCode), "token")) c = kPanelToken;
    return c;
}

// Reads text made by CardInfoText; the first match wins, so "/Ritual/Effect" takes the ritual
// frame, and a token whose type holds "/Effect" takes the effect frame, not the token one.
std::string CardFrameFile(const std::string& text, const std::string& set_code) {
    if (Contains(text, "Group: Spell")) return "Images\\magic.gif";
    if (Contains(text, "Group: Trap")) return "Images\\trap.gif";
    if (Contains(text, "/Ritual")) return "Images\\ritual.gif";
    if (Contains(text, "/Synchro")) return "Images\\synchro.gif";
    if (Contains(text, "/Fusion")) return "Images\\fusion.gif";
    if (Contains(text, "/Effect")) return "Images\\monstereffect.gif";
    if (Contains(rt::lcase(set_code), "token")) return "Images\\token.gif";
    return "Images\\monster.gif";
}

// Lines are split at CR LF: for "A\r\nB", index 1 gives "B" and index 2 gives "". A text with no
// CR LF at all comes back whole for any index of zero or more.
std::string PanelLine(const std::string& text, int index) {
    if (text.empty() || index < 0) return {};
    if (!Contains(text, kCrLf)) return text;
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t end = text.find(kCrLf, start);
        if (end == std::string::npos) return {};
        start = end + 2;
    }
    const std::size_t end = text.find(kCrLf, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

PanelLabels SplitPanelText(const std::string& text) {
    PanelLabels out;
    out.name = PanelLine(text, 0);
    if (Contains(text, "Group: Spell") || Contains(text, "Group: Trap")) {
        out.stats = PanelLine(text, 1) + kCrLf + PanelLine(text, 2);
        if (Contains(text, "Icon:")) {
            out.stats += kCrLf + PanelLine(text, 3);
            out.desc = PanelLine(text, 4);
        } else {
            out.desc = PanelLine(text, 3);
        }
    } else {
        for (int i = 1; i <= 5; ++i) {
            if (i > 1) out.stats += kCrLf;
            out.stats += PanelLine(text, i);
        }
        out.desc = PanelLine(text, 6);
    }
    return out;
}

// Set "ABC" and name "Pot of Plenty" give "abc\potofplenty.gif" under the images folder; either
// part failing the component check gives no path.
std::optional<std::filesystem::path> CardArtPath(const Tablewright& tw, const std::string& set_code,
                                                 const std::string& name) {
    const std::string folder = rt::lcase(set_code);
    const std::string file = rt::lcase(rt::replace_all(name, " ", "")) + ".gif";
    if (!art_component_ok(folder) || !art_component_ok(file)) return std::nullopt;
    return platform::resolve_inside(tw.path_of("images"), folder + "\\" + file);
}

void PaintCardPicture(Tablewright& tw, platform::PictureBox& box, const std::string& frame_file,
                      const std::string& set_code, const std::string& name) {
    // The art of the card before must never show on this one's frame.
    box.cls();
    // The frame goes in first so the art is painted over it at its fixed place; a frame that
    // cannot be read leaves the cleared box.
    if (platform::PicturePtr frame = DecodeOrNull(tw.path_of(frame_file))) box.set_picture(frame);
    if (const auto art_path = CardArtPath(tw, set_code, name)) {
        if (platform::PicturePtr art = DecodeOrNull(*art_path)) box.paint_picture(art, 125, 277, 600, 660);
    }
}

namespace {

// The duel window's panel when box is its text box: only that panel has more than the text.
CardPanel* DuelPanel(Tablewright& tw, const platform::RichTextBox& box) {
    // Compares addresses, so only the panel's own selectedcard box matches, not another box with
    // the same text.
    CardPanel* panel = tw.hooks.duel.CardInfo();
    return panel != nullptr && &panel->selectedcard == &box ? panel : nullptr;
}

// A hidden card in the duel window's panel: nothing of the card shown before may stay in the
// picture view, or it reads as this card revealed.
void ShowFaceDown(Tablewright& tw, platform::RichTextBox& box) {
    ShowPlain(box, kFaceDownCard);
    if (CardPanel* panel = DuelPanel(tw, box)) panel->ShowFaceDown();
}

}  // namespace

void ShowCardInfo(Tablewright& tw, const Card& card, platform::RichTextBox& box) {
    // Face-down markers are handled before the empty-name check, and end in the face-down view,
    // not "Card not found!".
    if (card.Name == "back" || card.Name == kFaceDownCard) return ShowFaceDown(tw, box);
    if (card.Name.empty() || Contains(card.Name, kBadCard)) return ShowPlain(box, "Card not found!");
    // A face-down card shows only to the player who controls it.
    if (card.Flipped && card.Controller != tw.net.conn.PlayerNumber) return ShowFaceDown(tw, box);

    // Hovering calls this on every mouse move: a card already shown costs nothing. Only the
    // whole text tells: a panel that merely holds this card's name and text in a longer one
    // ("Pot" within "Pot of Plenty") shows another card.
    std::string shown = CardInfoText(card);
    // A card with an empty description is always redrawn.
    if (!card.Desc.empty() && box.text() == shown) return;

    box.set_text(std::move(shown));
    box.set_back_color(CardInfoColor(card));
    ColourAll(box, tw.duel.ChatForeColor);

    // Only the duel window's panel gets a picture; other boxes show text alone.
    if (CardPanel* panel = DuelPanel(tw, box)) panel->ShowPicture(card);
}

// The name is encoded as a query value and appended after the site and page parts.
std::string CardRulingsUrl(const std::string& name) {
    return std::string(kRulingsSite) + std::string(kRulingsPage) + EncodeQueryValue(name);
}

void OpenCardRulings(Tablewright& tw, const std::string& name) { OpenUrl(tw, CardRulingsUrl(name)); }

}  // namespace tw
