#pragma once
// The hand list and the moves of one card out of the hand; the text a drag carries.
#include <string>
#include <string_view>

#include "platform/controls/controls.hpp"
#include "platform/forms/menu.hpp"

namespace platform {
class DataObject;
}

namespace tw {
class Tablewright;

namespace win {
class FormA;
}

// The hand: its list, the menu a right click on a card of it opens, the draws and the
// hand's moves and reveals from the window's menus. The duel window composes it.
class HandPanel {
public:
    HandPanel(win::FormA& window, Tablewright& tw);

    platform::ListBox hand;

    // The hand card's menu.
    platform::Menu cardinhand;
    platform::Menu PutIntoPlay;
    platform::Menu putintoplayfacedown;
    platform::Menu putintoplayfacedownhoriz;
    platform::Menu putintrash2;
    platform::Menu putontopofdeck;
    platform::Menu BottomOfDeck;
    platform::Menu ShuffleIntoDeckFaceUp;
    platform::Menu RemoveFromGameFromHand;
    platform::Menu ShowHand;
    platform::Menu showLastCard;

    void hand_Click();
    void hand_DblClick();
    void hand_MouseDown(int Button, int Shift, double X, double Y);
    void hand_OLEStartDrag(platform::DataObject& Data, int& AllowedEffects);
    void hand_OLEDragDrop(platform::DataObject& Data, int& Effect, int Button, int Shift, double X, double Y);
    void PutIntoPlay_Click();
    void putintoplayfacedown_Click();
    void putintoplayfacedownhoriz_Click();
    void putintrash2_Click();
    void putontopofdeck_Click();
    void BottomOfDeck_Click();
    void ShuffleIntoDeckFaceUp_Click();
    void RemoveFromGameFromHand_Click();
    // Reveals: the hand in the duel log, the last drawn card, a card at random.
    void ShowHand_Click();
    void ShowHand2_Click();
    void showLastCard_Click();
    void ShowRandomCard_Click();
    // From the window's menus.
    void DiscardRandom_Click();
    void drawcard_Click();
    void DrawAndShow_Click();

    // At the load: the hand card's menu hidden.
    void HideCardMenu();
    // The list emptied, as the resets leave it (the piles are the resets' to empty).
    void Clear();
    // A skin's colours: the list in the boxes' ink on their ground.
    void Skin(platform::Color ink, platform::Color ground);

private:
    void Design();

    win::FormA& window_;
    Tablewright& tw_;
};

// Drag texts: the kind ("hand" or "view", exact case), a blank, the source list's item.
inline constexpr std::string_view kHandDrag = "hand";
inline constexpr std::string_view kViewDrag = "view";
std::string DragText(std::string_view kind, const std::string& item);
// The first four characters.
std::string DragTextKind(const std::string& text);
// From the sixth character on.
std::string DragTextItem(const std::string& text);

// Takes the hand list's selected card out of the hand: the last card takes its place (A, B,
// C, D less B gives A, D, C), then the hand is compacted. Nothing when none is selected.
void RemoveSelectedHandCard(Tablewright& tw);

}  // namespace tw
