/*
 * Builds the duel window's card panel from controls the window owns, and switches it between a
 * rich-text view and a picture view made of a frame, art and three labels. ShowCardInfo writes the
 * text box first. ShowPicture then reads that text back to fill the labels and choose the frame,
 * and pushes the card onto a history list of at most kCardHistorySize entries. Picking a history
 * entry looks the card up again from the set code and name stored in the entry. The two link
 * labels toggle the views and open the rulings for the shown name.
 */
#include "cards/card_panel.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "cards/card_info.hpp"
#include "cards/card_lookup.hpp"
#include "cards/helpers.hpp"
#include "platform/forms/form.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

using platform::kWhite;
constexpr platform::Color kLinkGrey = 12632256;

// New entry first, then the first nine kept ones; false when it is already among them.
bool PushHistory(platform::ComboBox& list, const std::string& entry) {
    // Only the first nine entries are compared and kept, so a full list of ten plus a new card
    // stays at ten, with the oldest dropped. An entry already among them leaves the list as it is,
    // not reordered.
    const int keep = std::min(list.list_count(), kCardHistorySize - 1);
    std::vector<std::string> kept;
    for (int i = 0; i < keep; ++i) {
        std::string e = list.list(i);
        if (e == entry) return false;
        if (!e.empty()) kept.push_back(std::move(e));
    }
    list.clear();
    list.add_item(entry);
    for (auto& e : kept) list.add_item(std::move(e));
    return true;
}

}  // namespace

CardPanel::CardPanel(platform::Form& window, Tablewright& tw)
    : selectedcard(&window, "selectedcard"),
      Image1(&window, "Image1"),
      lblName(&window, "lblName"),
      lblStats(&window, "lblStats"),
      lblDesc(&window, "lblDesc"),
      Label32(&window, "Label32"),
      Label8(&window, "Label8"),
      Combo1(&window, "Combo1"),
      window_(window),
      tw_(tw) {
    Design();
    Combo1.Click = [this] { Combo1_Click(); };
    Label32.Click = [this] { Label32_Click(); };
    Label8.Click = [this] { Label8_Click(); };
}

void CardPanel::Design() {
    selectedcard.move(0, 480, 3405, 4815);
    lblName.move(150, 585, 3375, 360);
    Image1.move(255, 1080, 855, 1215);
    lblStats.move(1455, 1095, 2055, 1260);
    lblDesc.move(195, 2490, 3105, 2475);
    for (platform::Label* l : {&lblName, &lblStats, &lblDesc}) {
        l->set_fore_color(kWhite);
        l->set_transparent(true);
    }
    // The panel opens in its text view; the picture view's pieces share its place and, the
    // picture being a window of its own, would cover the text.
    for (platform::Control* c : std::initializer_list<platform::Control*>{&Image1, &lblName, &lblStats, &lblDesc})
        c->set_visible(false);
    Label32.set_caption("[Toggle Display]");
    Label32.set_fore_color(kLinkGrey);
    Label32.set_transparent(true);
    Label32.move(600, 5415, 1185, 210);
    Label8.set_caption("[View Rulings]");
    Label8.set_fore_color(kLinkGrey);
    Label8.set_transparent(true);
    Label8.move(1935, 5415, 1185, 210);
    Combo1.move(525, 5685, 2640, 330);
}

void CardPanel::Show(const Card& card) { ShowCardInfo(tw_, card, selectedcard); }

void CardPanel::ShowFaceDown() {
    Image1.cls();
    Image1.set_picture(nullptr);
    Image1.set_back_color(kPanelWhite);
    lblName.set_caption(kFaceDownCard);
    lblStats.set_caption("");
    lblDesc.set_caption("");
}

void CardPanel::ShowPicture(const Card& card) {
    if (PushHistory(Combo1, rt::ucase(card.SetCode) + " " + card.Name)) {
        // The list's click would only look up the card just shown.
        SelectingCardHistory = true;
        // The guard's destructor resets the flag when the block is left, even by an exception, so
        // later clicks on the list are handled again.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{SelectingCardHistory};
        Combo1.set_list_index(0);
    }

    // The picture appears only while the text view is hidden, and the list and links only once the
    // window itself is showing.
    if (!selectedcard.visible()) Image1.set_visible(true);
    if (window_.visible()) {
        Combo1.set_visible(true);
        Label32.set_visible(true);
        Label8.set_visible(true);
    }

    // This is the text ShowCardInfo has just written into the text box, so ShowPicture must run
    // after it.
    const std::string& text = selectedcard.text();
    const PanelLabels labels = SplitPanelText(text);
    lblName.set_caption(labels.name);
    PaintCardPicture(tw_, Image1, CardFrameFile(text, card.SetCode), card.SetCode, card.Name);
    lblStats.set_caption(labels.stats);
    lblDesc.set_caption(labels.desc);
}

void CardPanel::ShowPictureView() {
    selectedcard.set_visible(false);
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&Combo1, &Label32, &Label8, &Image1, &lblDesc, &lblName, &lblStats})
        c->set_visible(true);
    Image1.cls();
}

void CardPanel::PrepareTextView() {
    // Each step runs under its own try_step, so one failing does not skip the other; Clear does
    // the same for each group of controls.
    rt::try_step([&] { SetClickThrough(selectedcard); });
    rt::try_step([&] { ClearRichText(tw_, selectedcard); });
}

void CardPanel::Tint(platform::Color ground) { selectedcard.set_back_color(ground); }

void CardPanel::OnTextViewMouseMove(platform::MouseEvent<>::Handler handler) {
    selectedcard.MouseMove = std::move(handler);
}

void CardPanel::Clear() {
    rt::try_step([&] {
        selectedcard.set_text("");
        selectedcard.set_back_color(kPanelWhite);
    });
    rt::try_step([&] {
        lblName.set_caption("");
        lblStats.set_caption("");
        lblDesc.set_caption("");
    });
    rt::try_step([&] { Image1.set_visible(false); });
    rt::try_step([&] { Combo1.clear(); });
    rt::try_step([&] {
        Label32.set_visible(false);
        Label8.set_visible(false);
        Combo1.set_visible(false);
    });
}

void CardPanel::Skin(platform::Color ink, platform::Color ground) {
    Combo1.set_fore_color(ink);
    Combo1.set_back_color(ground);
    // The rulings link is white whatever the ink, while the toggle link keeps its grey.
    Label8.set_fore_color(kWhite);
    selectedcard.set_back_color(ground);
}

void CardPanel::Combo1_Click() {
    if (SelectingCardHistory || Combo1.list_index() < 0) return;
    const std::string entry = Combo1.text();
    // ShowPicture writes entries as the upper-cased set code, a blank, then the name, so the first
    // blank splits them: "LOB Dark Magician" gives set "LOB" and name "Dark Magician", and the
    // lookup ignores case.
    const std::size_t blank = entry.find(' ');
    if (blank == std::string::npos) return;
    Show(LookupShownCard(tw_, entry.substr(0, blank), entry.substr(blank + 1)));
}

void CardPanel::Label32_Click() {
    // Only the text box and the picture pieces change; the list and links keep their visibility.
    const bool text_view = selectedcard.visible();
    selectedcard.set_visible(!text_view);
    for (platform::Control* c : std::initializer_list<platform::Control*>{&lblName, &lblStats, &lblDesc, &Image1})
        c->set_visible(text_view);
}

// The name comes from the picture view's label, which ShowPicture or ShowFaceDown last set, not
// from the text box.
void CardPanel::Label8_Click() { OpenCardRulings(tw_, lblName.caption()); }

}  // namespace tw
