#pragma once
// The duel window's card panel: the card last shown as text, or as a small card picture with its
// name, statistics and text; the list of the cards shown before it; and the links that switch
// between the two views and open the card's rulings. The duel window composes it; its controls
// are the window's own, in the window's coordinates.
#include "platform/controls/controls.hpp"

namespace platform {
class Form;
}

namespace tw {
class Tablewright;
struct Card;

class CardPanel {
public:
    CardPanel(platform::Form& window, Tablewright& tw);

    // The text view, or the picture view with the printings list.
    platform::RichTextBox selectedcard;
    platform::PictureBox Image1;
    platform::Label lblName;
    platform::Label lblStats;
    platform::Label lblDesc;
    platform::Label Label32;  // "[Toggle Display]"
    platform::Label Label8;   // "[View Rulings]"
    platform::ComboBox Combo1;

    // Shows the card here, as ShowCardInfo does with this panel's text box.
    void Show(const Card& card);

    // What ShowCardInfo adds in this panel to the text of a card it shows in full: the history
    // list and the picture view; and to a card it shows hidden: a picture view with nothing of
    // the card shown before.
    void ShowPicture(const Card& card);
    void ShowFaceDown();

    // The picture view, its drawing cleared, with the list and both links shown (File, Deck).
    void ShowPictureView();
    // As the resets leave it: text and labels empty, the picture, the list and the links hidden.
    void Clear();
    // A skin's colours: the list in the boxes' ink on their ground, the text view on that ground,
    // the rulings link white on the window's dark ground.
    void Skin(platform::Color ink, platform::Color ground);
    // The text view as the duel window's load leaves it: clicks pass through, and it is empty in
    // the chat colours.
    void PrepareTextView();
    // The text view's ground in a card kind's colour.
    void Tint(platform::Color ground);
    // What a pointer moving over the text view runs besides the panel's own handling.
    void OnTextViewMouseMove(platform::MouseEvent<>::Handler handler);

    void Combo1_Click();
    void Label32_Click();
    void Label8_Click();

    // True while the panel itself selects the newest history entry.
    bool SelectingCardHistory = false;

private:
    void Design();

    platform::Form& window_;
    Tablewright& tw_;
};

}  // namespace tw
