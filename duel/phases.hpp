#pragma once
// The row of turn-phase labels below the table: the own phase stepped and jumped through, and
// the opponent's phase shown on the same labels. The window owns the menus whose items step and
// jump, and hands their clicks here.
#include <array>
#include <cstdint>
#include <string>

#include "platform/controls/controls.hpp"

namespace tw {
class Tablewright;

namespace win {
class FormA;

class TurnPhases {
public:
    TurnPhases(FormA& window, Tablewright& tw);

    platform::Label draw;
    platform::Label standby;
    platform::Label main1;
    platform::Label attack;
    platform::Label main2;
    platform::Label endphase;
    platform::Label OppTurn;

    // Phase label colours.
    static constexpr platform::Color kPhaseIdle = 12632256;      // light grey
    static constexpr platform::Color kPhaseCurrent = 14529686;   // blue: red 150, green 180, blue 221
    static constexpr platform::Color kOppTurnCurrent = 9690622;  // light orange: 254, 221, 147
    static constexpr platform::Color kTurnHandedOver = 65535;    // yellow
    static constexpr platform::Color kOpponentPhase = 16777215;  // white

    // Repaints the labels from tw.duel.Phase.
    void ShowPhase();
    // Sets, announces, sends and shows a phase (any number).
    void JumpPhase(const std::int32_t& Nummy);
    void NextPhase_Click();
    void End_Turn_Click();
    void EndYourTurn_Click();
    // A received phase of the opponent: its label white over our own phase; outside 1 to 7 it
    // is taken as the opponent's turn. Our own Phase is not changed.
    void ShowOpponentPhase(std::int32_t phase);
    // draw .. endphase, then OppTurn.
    std::array<platform::Label*, 7> PhaseLabels();
    void SetFontName(const std::string& name);

private:
    void Design();

    FormA& window_;
    Tablewright& tw_;
};

}  // namespace win
}  // namespace tw
