// The shared menus' items that the chat box and the connection panel answer.
#include "duel/forma.hpp"

namespace tw::win {

// Binds the shared menus' items to the window's chat box and connection panel; the lambdas keep
// references to that window's members, so they stay valid only while the window lives.
void WireNetItems(FormA& window) {
    ChatBox& chat = window.Chat;
    void (ChatBox::*const clicks[])() = {&ChatBox::Macro1_Click, &ChatBox::Macro2_Click, &ChatBox::Macro3_Click,
                                         &ChatBox::Macro4_Click, &ChatBox::Macro5_Click, &ChatBox::Macro6_Click,
                                         &ChatBox::Macro7_Click, &ChatBox::Macro8_Click, &ChatBox::Macro9_Click};
    for (int k = 1; k <= 9; ++k) {
        // The handler is captured by value, so each item keeps its own: for example, k = 3 takes
        // clicks[2], Macro3_Click, for macro_item(3).
        auto click = clicks[k - 1];
        window.macro_item(k)->Click = [&chat, click] { (chat.*click)(); };
    }
    // Macro10 lies outside the nine-entry table, so it is wired by name.
    window.Macro10.Click = [&chat] { chat.Macro10_Click(); };

    ConnectionPanel& connection = window.Connection;
    window.game.Click = [&connection] { connection.game_Click(); };
    window.connect2.Click = [&connection] { connection.connect2_Click(); };
    window.Listenwindow2.Click = [&connection] { connection.Listenwindow2_Click(); };
}

}  // namespace tw::win
