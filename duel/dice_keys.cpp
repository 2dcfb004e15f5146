// The die and the coin, whose outcome the peer learns only from the duel log. (The keys that
// run them are the menu bar's.)
#include "duel/dice_keys.hpp"

#include <cstdint>
#include <string>

#include "cards/duel_log.hpp"
#include "cards/helpers.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

void DiceAndCoin::RollDice_Click() {
    const std::int32_t n = RandomInt(tw_, 1, 6);
    AddChat(tw_, tw_.prefs.UserName + " has rolled a " + rt::cstr(n), "Game", true);
}

void DiceAndCoin::flipcoin_Click() {
    AddChat(tw_, tw_.prefs.UserName + (FlipCoin(tw_) ? " flipped heads" : " flipped tails"), "Game", true);
}

}  // namespace tw::win
