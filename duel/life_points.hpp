#pragma once
// The player's own life points as the menus and the calculator change them: every change is
// sent to the peer as "nl~" and announced; none may leave the 32-bit range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls/controls.hpp"

namespace tw {
class Tablewright;

namespace win {
class FormA;

// Both players' life points below the table, each value over dim "0000" digits, and what the
// "HP" pop-up on the own value and the table menu's "LP" submenu do to the own value. The
// window owns those menus and hands their items' clicks here.
class LifePoints {
public:
    LifePoints(FormA& window, Tablewright& tw);

    platform::Label Label6;  // "you:"
    platform::Label Label2;
    platform::Label Text1;
    platform::Label Label7;  // "opp:"
    platform::Label Label1;
    platform::Label Text2;

    // The values as the duel state holds them now.
    void ShowMine();
    void ShowOpponent();
    // Both values, their digits and their labels in one font.
    void SetFontName(const std::string& name);
    // A skin's colour for the labels and the values.
    void Skin(platform::Color fore);

    // The rows of the fixed changes, in menu order ("Subtract 1000" to "Add 1000").
    static constexpr int kRows = 12;
    void LifePointItem_Click(int Row);
    void HPCustom_Click();  // both "Custom..." items
    void Text1_Change();
    void Text2_Change();
    void Text1_MouseDown(int Button, int Shift, double X, double Y);
    void Text1_MouseMove(int Button, int Shift, double X, double Y);
    void Label6_Click();

private:
    void Design();

    FormA& window_;
    Tablewright& tw_;
};

}  // namespace win

inline constexpr std::string_view kLifePointsOutOfRange = "That would put your LP out of range.";

// The value rounded half to even as life points; when it does not fit in 32 bits the player
// is told and nullopt comes back, so that nothing is changed or sent.
std::optional<std::int32_t> FitLifePoints(Tablewright& tw, double value);

// Tells the peer the player's life points.
void SendMyLifePoints(Tablewright& tw);

}  // namespace tw
