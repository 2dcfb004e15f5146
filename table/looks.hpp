#pragma once
// Looks at piles and reveals: the player's own looks in the pile viewer, the requests to see
// the opponent's piles, the top card of the deck shown in the duel log; and the table's places
// where the piles lie, with the drops of hand and viewer cards onto it.

namespace platform {
class DataObject;
}

namespace tw {
class Tablewright;

namespace win {
class FormA;
}

// The window's menu items and its table reach it; it has no controls of its own.
class PileLooks {
public:
    PileLooks(win::FormA& window, Tablewright& tw);

    // Own looks in the pile viewer.
    void searchdeck_Click();
    void ViewXCards_Click();
    void ViewXCards2();  // asks how many top cards, then shows them
    void SearchFusionDeck_Click();
    void SearchTrash_Click();
    void SearchYourRFG_Click();
    // Asking the opponent for a look at their piles.
    void Player1GY_Click();
    void Player2GY_Click();
    void Player1RFG_Click();
    void Player2RFG_Click();
    void ViewOppDeck_Click();
    void ShowTopCardOfDeck_Click();
    // The table: a press on a pile's place, and a card dropped on it.
    void playsurface_MouseDown(int Button, int Shift, double X, double Y);
    void playsurface_OLEDragDrop(platform::DataObject& Data, int& Effect, int Button, int Shift, double X, double Y);

private:
    win::FormA& window_;
    Tablewright& tw_;
};

}  // namespace tw
