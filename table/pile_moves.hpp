#pragma once
// Whole-pile moves and the deck operations of the "Gameplay" menu: each moves, says what it did
// in the duel log, refreshes the counts and an open look at a pile it changed.

namespace tw {
class Tablewright;

namespace win {
class FormA;
}

// The window's menu items reach it; it has no controls of its own.
class PileMoves {
public:
    PileMoves(win::FormA& window, Tablewright& tw);

    void Hand2Deck_Click();
    void Hand2GY_Click();
    void Hand2RFG_Click();
    void Deck2Hand_Click();
    void Deck2GY_Click();
    void Deck2RFG_Click();
    void GY2Hand_Click();
    void GY2Deck_Click();
    void GY2RFG_Click();
    void RFG2Hand_Click();
    void RFG2Deck_Click();
    void RFG2GY_Click();
    void DiscardTop_Click();
    void Shuffle_Click();
    void FlipDeck_Click();

private:
    win::FormA& window_;
    Tablewright& tw_;
};

}  // namespace tw
