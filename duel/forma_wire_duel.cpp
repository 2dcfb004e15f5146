// The window's own menus and events whose procedures live in its duel panels: the phases, the
// life points, the sticky notes, the die and the coin, the menu bar and the launchers.
#include <cstdint>

#include "duel/forma.hpp"

namespace tw::win {

void FormA::WireDuelPanels() {
    platform::Menu* phases[] = {&PhaseDraw, &PhaseStandby, &PhaseMain1, &PhaseAttack, &PhaseMain2, &PhaseEnd};
    for (int i = 0; i < 6; ++i) {
        const std::int32_t phase = i + 1;
        phases[i]->Click = [this, phase] { Turn.JumpPhase(phase); };
    }
    NextPhase.Click = [this] { Turn.NextPhase_Click(); };
    End_Turn.Click = [this] { Turn.End_Turn_Click(); };
    EndYourTurn.Click = [this] { Turn.EndYourTurn_Click(); };

    // Both life-point menus, row by row in the panel's order.
    MenuItem* hp[] = {&Sub1000, &sub200, &sub500, &Sub100, &Sub50,  &Subtract25,
                      &Add25,   &add50,  &add100, &add500, &add200, &add1000};
    MenuItem* lp[] = {&LPSub1000, &LPSub200, &LPSub500, &LPSub100, &LPSub50,  &LPHalve,
                      &LPDouble,  &LPAdd50,  &LPAdd100, &LPAdd500, &LPAdd200, &LPAdd1000};
    static_assert(std::size(hp) == LifePoints::kRows && std::size(lp) == LifePoints::kRows);
    for (int row = 0; row < LifePoints::kRows; ++row) {
        hp[row]->Click = [this, row] { Life.LifePointItem_Click(row); };
        lp[row]->Click = [this, row] { Life.LifePointItem_Click(row); };
    }
    HPCustom.Click = [this] { Life.HPCustom_Click(); };
    LPCustom.Click = [this] { Life.HPCustom_Click(); };

    MakeStickyNote.Click = [this] { Notes.MakeStickyNote_Click(); };

    RollDice.Click = [this] { Dice.RollDice_Click(); };
    flipcoin.Click = [this] { Dice.flipcoin_Click(); };
    // Every key pressed in the window reaches its shortcuts, whichever control has the focus.
    set_key_preview(true);
    KeyDown = [this](int key, int shift) { Bar.Form_KeyDown(key, shift); };

    File.Click = [this] { Bar.File_Click(); };
    MouseMove = [this](int b, int s, double x, double y) { Bar.Form_MouseMove(b, s, x, y); };
    CardInfo.OnTextViewMouseMove([this](int b, int s, double x, double y) { Bar.selectedcard_MouseMove(b, s, x, y); });
    playsurface.MouseMove = [this](int b, int s, double x, double y) { Bar.playsurface_MouseMove(b, s, x, y); };

    editMyToken.Click = [this] { Launch.editMyToken_Click(); };
    updateMySet.Click = [this] { Launch.updateMySet_Click(); };
    about2.Click = [this] { Launch.about2_Click(); };
    launchChat.Click = [this] { Launch.launchChat_Click(); };
    launchScrollkeep.Click = [this] { Launch.launchScrollkeep_Click(); };
    bridgehall.Click = [this] { Launch.bridgehall_Click(); };
    Help.Click = [this] { Launch.Help_Click(); };
    Settings2.Click = [this] { Launch.Settings2_Click(); };
    ChangePlayField.Click = [this] { Launch.ChangePlayField_Click(); };
    ShowCalc.Click = [this] { Launch.ShowCalc_Click(); };
    ShowCalc2.Click = [this] { Launch.ShowCalc_Click(); };
}

}  // namespace tw::win
