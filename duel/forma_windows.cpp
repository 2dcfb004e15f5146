// The program's other windows and the companion programs, from the duel window's menus. Every
// window here is modeless; one already open is shown again and brought forward.
#include <string>

#include "cards/about.hpp"
#include "cards/helpers.hpp"
#include "cards/settings_window.hpp"
#include "program/tablewright.hpp"
#include "cards/token_editor.hpp"
#include "cards/updater.hpp"
#include "duel/calc.hpp"
#include "duel/forma.hpp"
#include "cards/site.hpp"

namespace tw::win {

void FormA::editMyToken_Click() {
    tw_.frmTokens().show(this);
    tw_.frmTokens().initialize();
}

void FormA::updateMySet_Click() { tw_.frmUpdater().show(this); }

void FormA::about2_Click() { tw_.about().show(this); }

void FormA::launchChat_Click() { StartUtility(tw_, "Utilities\\Chatwell.exe", "Chatwell"); }
void FormA::launchScrollkeep_Click() { StartUtility(tw_, "Utilities\\Scrollkeep.exe", "Scrollkeep"); }
void FormA::bridgehall_Click() { StartUtility(tw_, "Utilities\\Bridgehall.exe", "Bridgehall"); }

void FormA::Help_Click() { OpenUrl(tw_, SiteUrl(tw_, site::kManual)); }

// Windows of their own, shown the first time over the middle of this one rather than at the
// screen's corner, where they would cover the card panel.
void FormA::Settings2_Click() { tw_.settings().show_over(*this); }
void FormA::ChangePlayField_Click() { tw_.settings().show_over(*this); }

void FormA::ShowCalc_Click() { tw_.calc().show_over(*this); }

bool FormA::WireWindowItems() {
    editMyToken.Click = [this] { editMyToken_Click(); };
    updateMySet.Click = [this] { updateMySet_Click(); };
    about2.Click = [this] { about2_Click(); };
    launchChat.Click = [this] { launchChat_Click(); };
    launchScrollkeep.Click = [this] { launchScrollkeep_Click(); };
    bridgehall.Click = [this] { bridgehall_Click(); };
    Help.Click = [this] { Help_Click(); };
    Settings2.Click = [this] { Settings2_Click(); };
    ChangePlayField.Click = [this] { ChangePlayField_Click(); };
    ShowCalc.Click = [this] { ShowCalc_Click(); };
    ShowCalc2.Click = [this] { ShowCalc_Click(); };
    return true;
}

}  // namespace tw::win
