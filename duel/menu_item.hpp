#pragma once
// A menu item of the duel window or one of its panels, with its design caption.
#include <string>
#include <utility>

#include "platform/forms/menu.hpp"

namespace tw::win {

// A menu item with its design caption (and the shortcut shown beside it).
struct MenuItem : platform::Menu {
    MenuItem(platform::Container* parent, std::string name, std::string caption, std::string shortcut = {})
        : Menu(parent, std::move(name)) {
        set_caption(std::move(caption));
        set_shortcut_text(std::move(shortcut));
    }
};

}  // namespace tw::win
