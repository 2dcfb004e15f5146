// The program's other windows and the companion programs, from the duel window's menus. Every
// window here is modeless; one already open is shown again and brought forward.
#include "duel/launchers.hpp"

#include <string>

#include "cards/about.hpp"
#include "cards/helpers.hpp"
#include "cards/settings_window.hpp"
#include "cards/site.hpp"
#include "cards/token_editor.hpp"
#include "cards/updater.hpp"
#include "duel/calc.hpp"
#include "duel/forma.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

void WindowLaunchers::editMyToken_Click() {
    tw_.frmTokens().show(&window_);
    tw_.frmTokens().initialize();
}

void WindowLaunchers::updateMySet_Click() { tw_.frmUpdater().show(&window_); }

void WindowLaunchers::about2_Click() { tw_.about().show(&window_); }

void WindowLaunchers::launchChat_Click() { StartUtility(tw_, "Utilities\\Chatwell.exe", "Chatwell"); }
void WindowLaunchers::launchScrollkeep_Click() { StartUtility(tw_, "Utilities\\Scrollkeep.exe", "Scrollkeep"); }
void WindowLaunchers::bridgehall_Click() { StartUtility(tw_, "Utilities\\Bridgehall.exe", "Bridgehall"); }

void WindowLaunchers::Help_Click() { OpenUrl(tw_, SiteUrl(tw_, site::kManual)); }

// Windows of their own, shown the first time over the middle of the duel window rather than at the
// screen's corner, where they would cover the card panel.
void WindowLaunchers::Settings2_Click() { tw_.settings().show_over(window_); }
void WindowLaunchers::ChangePlayField_Click() { tw_.settings().show_over(window_); }

void WindowLaunchers::ShowCalc_Click() { tw_.calc().show_over(window_); }

}  // namespace tw::win
