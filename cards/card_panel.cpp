#include "cards/card_panel.hpp"

namespace tw {

CardPanel::CardPanel(platform::Container* window)
    : selectedcard(window, "selectedcard"),
      Image1(window, "Image1"),
      lblName(window, "lblName"),
      lblStats(window, "lblStats"),
      lblDesc(window, "lblDesc"),
      Label32(window, "Label32"),
      Label8(window, "Label8"),
      Combo1(window, "Combo1") {}

}  // namespace tw
