#pragma once
// The die and the coin, whose outcome the peer learns only from the duel log. Their items are
// in the window's "Gameplay" menu, which hands their clicks here.

namespace tw {
class Tablewright;

namespace win {

class DiceAndCoin {
public:
    explicit DiceAndCoin(Tablewright& tw) : tw_(tw) {}

    void RollDice_Click();
    void flipcoin_Click();

private:
    Tablewright& tw_;
};

}  // namespace win
}  // namespace tw
