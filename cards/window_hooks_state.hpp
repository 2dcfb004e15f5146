#pragma once
// What the card data, the duel log and the settings reach in the windows above them. They lie
// below every window and include none: the program object points these at its windows when it
// builds them. Until then, and where a window is missing, each does nothing (or reports
// nothing), so that the card data runs on its own.
#include <functional>

namespace tw {
class CardPanel;

struct WindowHooks {
    // The duel window.
    struct DuelWindow {
        // Its card panel; none while the window is not loaded.
        std::function<CardPanel*()> CardInfo = [] { return nullptr; };
    } duel;
};

}  // namespace tw
