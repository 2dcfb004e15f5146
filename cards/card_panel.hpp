#pragma once
// The duel window's card panel: the card last shown as text, or as a small card picture with its
// name, statistics and text; the list of the cards shown before it; and the links that switch
// between the two views and open the card's rulings. The duel window composes it; its controls
// are the window's own.
#include "platform/controls.hpp"

namespace tw {

class CardPanel {
public:
    explicit CardPanel(platform::Container* window);

    // The text view, or the picture view with the printings list.
    platform::RichTextBox selectedcard;
    platform::PictureBox Image1;
    platform::Label lblName;
    platform::Label lblStats;
    platform::Label lblDesc;
    platform::Label Label32;  // "[Toggle Display]"
    platform::Label Label8;   // "[View Rulings]"
    platform::ComboBox Combo1;
};

}  // namespace tw
