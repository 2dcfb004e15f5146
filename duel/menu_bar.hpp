#pragma once
// The duel window's own menu bar: four labels on the title picture that open the window's hidden
// menus under themselves and light up under the pointer, and the keys that run the menus' items.
// The menus are the window's; the bar only opens them.
#include <array>
#include <string>

#include "duel/menu_item.hpp"
#include "platform/controls/controls.hpp"

namespace tw {
class Tablewright;

namespace win {
class FormA;

class MenuBar {
public:
    MenuBar(FormA& window, Tablewright& tw);

    platform::Label lblFile;
    platform::Label lblChat;
    platform::Label lblGameplay;
    platform::Label lblMore;

    // Label colours.
    static constexpr platform::Color kBarIdle = 12632256;
    static constexpr platform::Color kBarLit = 16777215;

    // The labels one after the other, right of the title.
    void Place(const platform::Label& title);
    // Lights one label white and the others grey; null greys all four.
    void LightBarLabel(platform::Label* lit);
    std::array<platform::Label*, 4> BarLabels();

    void lblFile_Click();
    void lblChat_Click();
    void lblGameplay_Click();
    void lblMore_Click();
    void File_Click();
    // The pointer passing over the window, the card panel's text or the table puts the bar out.
    void Form_MouseMove(int Button, int Shift, double X, double Y);
    void selectedcard_MouseMove(int Button, int Shift, double X, double Y);
    void playsurface_MouseMove(int Button, int Shift, double X, double Y);

    // The window's keys (it sees every key first).
    void Form_KeyDown(int KeyCode, int Shift);
    // The item a key runs, or null.
    MenuItem* ShortcutItem(int KeyCode, bool ctrl);

private:
    void Design();
    void OpenBarMenu(platform::Label& label, platform::Menu& menu);

    FormA& window_;
    Tablewright& tw_;
};

}  // namespace win
}  // namespace tw
