#pragma once
// What the duel window's design and its panels' designs share: the colours on the window's dark
// ground, and a label's caption set as they are designed.
#include "platform/controls/controls.hpp"

namespace tw::win::design {

inline constexpr platform::Color kDarkGrey = 8421504;
inline constexpr platform::Color kLightGrey = 12632256;
using platform::kWhite;
inline constexpr platform::Color kDimDigits = 4210752;
// The window is dark, so that the white life points, the light-grey menu labels and the dim
// digits behind the counts all read as designed.
inline constexpr platform::Color kWindow = 2630692;  // &H282424

// A caption in its colour, on the window's ground.
inline void Caption(platform::Label& l, const char* text, platform::Color fore) {
    l.set_caption(text);
    l.set_fore_color(fore);
    l.set_transparent(true);
}

}  // namespace tw::win::design
