// The duel window's own chrome (it has no system title bar) and its closing.
#include <string>

#include "cards/duel_log.hpp"
#include "cards/game_log.hpp"
#include "cards/hax.hpp"
#include "duel/forma.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

void FormA::Image6_MouseDown(int, int, double X, double Y) { Title.press(X, Y); }

void FormA::Image6_MouseMove(int, int, double X, double Y) {
    Bar.LightBarLabel(nullptr);
    Title.follow(*this, X, Y);
}

void FormA::Image6_MouseUp(int, int, double, double) { Title.release(); }

// Minimised by the player: the zero-size window must not bring it back when it gets the focus.
void FormA::Image3_Click() {
    tw_.duel.UserMinimized = true;
    set_window_state(platform::WindowState::Minimized);
}

void FormA::Command16_Click() { quit_Click(); }

void FormA::quit_Click() { unload(); }

// Every way of closing the window comes here: the close picture, "Quit" and the desktop's own
// close. Only a "Yes" lets the window go.
void FormA::Form_Unload(bool& cancel) {
    rt::try_step([&] { tw_.hax().hide(); });
    const auto answer = tw_.app.msg_box("Are you sure you want to quit?", platform::MsgButtons::YesNo,
                                        platform::MsgIcon::None, "Tablewright " + tw_.duel.VersionText);
    if (answer != platform::MsgResult::Yes) {
        cancel = true;
        return;
    }
    Shutdown();
}

}  // namespace tw::win
