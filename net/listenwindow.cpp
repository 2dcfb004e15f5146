/*
 * Lays out the listen dialog and turns its buttons into changes on the duel window's socket and
 * the shared connection state. Listen claims seat 1 with relay and server duel off, then opens the
 * configured port. Stop Listening and every way of closing give the seat up, close the socket and
 * drop the waiting candidates. The probation code checks the seat number, together with the
 * socket's listening state, before it seats a candidate or writes a line for a failed one.
 */
#include "net/listenwindow.hpp"

#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "net/connection.hpp"
#include "net/probation.hpp"
#include "platform/rt/rt.hpp"
#include "platform/rt/rt_error.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

ListenWindow::ListenWindow(Tablewright& tw)
    : platform::Form(tw.app, "listenwindow"), WebBrowser1(tw.app.reactor()), tw_(tw) {
    set_caption("Listen for connection");
    set_border_style(platform::BorderStyle::FixedDialog);
    move(0, 0, 6015, 4710);
    Label1.set_caption(
        "Just give the person who wants to connect to you your ip. Then press listen. Once they connect "
        "the game will start. You must be listening BEFORE they try to connect. Make sure to turn all "
        "firewalls off!");
    Label1.move(120, 120, 5775, 855);
    Command1.set_caption("Listen");
    Command1.move(120, 1095, 1455, 375);
    Command2.set_caption("Stop Listening");
    Command2.move(1695, 1095, 1455, 375);
    Label3.move(3270, 1155, 2625, 255);
    Label4.set_caption("Your IP(s):");
    Label4.move(120, 1650, 2655, 255);
    Text1.move(120, 1905, 2655, 1575);
    Label5.set_caption("Your IP is most likely: ");
    Label5.move(3015, 1650, 2880, 255);
    Label6.set_caption("Note: Your cards will appear in the bottom playing field");
    Label6.move(120, 3615, 5775, 255);
    Check1.set_caption("Log Duel.");
    Check1.move(120, 3975, 1575, 255);
    WebBrowser1.set_time_limit_ms(kAddressPageLimitMs);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Text1.DblClick = [this] { Text1_DblClick(); };
    Label5.Click = [this] { Label5_Click(); };
}

void ListenWindow::Form_Load() {
    // The listen button reads this page; the bundled site has none.
    if (SiteIsWebHost(tw_)) rt::try_step([&] { WebBrowser1.navigate(SiteUrl(tw_, site::kListenIp)); });
    // This runs in its own try_step, apart from the navigation, so a failed navigation does not
    // keep the local addresses from being listed.
    rt::try_step([&] { ListLocalIPs(tw_, Text1); });
}

void ListenWindow::Command1_Click() {
    auto& duel = tw_.FormA();
    auto& socket = duel.Connection.Winsock1;
    // Seat 1 is set before the listen, because probation treats the table as listening only with
    // seat 1 and a listening socket.
    tw_.net.conn.PlayerNumber = 1;
    tw_.net.conn.RelayMode = false;
    tw_.net.conn.ServerDuel = false;
    StartConnectionState(tw_);
    rt::try_step([&] { duel.Connection.browser.stop(); });
    // A second Listen click closes the earlier listen and opens it again on the configured port.
    socket.close();
    const int port = tw_.net_config.listen_port;
    // The error is cleared first, so it stays empty while listening and holds only the latest
    // failure.
    ListenError.clear();
    if (auto error = rt::trap([&] {
            socket.set_local_port(port);
            socket.listen();
        })) {
        ListenError = error->description;
        // The seat is given up again, so the probation code no longer treats this table as
        // listening.
        tw_.net.conn.PlayerNumber = 0;
        ShowMessage(tw_, "Could not listen on port " + rt::cstr(port) + ": " + ListenError);
        return;
    }
    // This is reached only when the listen succeeded; a failure leaves the status label as it was.
    Label3.set_caption("listening....");
}

void ListenWindow::Command2_Click() {
    // The seat goes first, so candidates that fail while the socket closes no longer count as
    // failing during a listen and write no line.
    tw_.net.conn.PlayerNumber = 0;
    tw_.FormA().Connection.Winsock1.close();
    EndProbation(tw_);
    Label3.set_caption("Quit listening");
}

void ListenWindow::Text1_DblClick() { CopyAddressRow(tw_, Text1); }

// Any value other than 1 becomes 1, and 1 becomes 0.
void ListenWindow::Label5_Click() { Check1.set_value(Check1.value() == 1 ? 0 : 1); }

// Unload and terminate both run this, so either route gives up the seat, closes the socket, drops
// the candidates and enables gameplay again. The last two steps are each tried on their own.
void ListenWindow::Closed() {
    tw_.net.conn.PlayerNumber = 0;
    auto& duel = tw_.FormA();
    duel.Connection.Winsock1.close();
    EndProbation(tw_);
    rt::try_step([&] { duel.EnableGameplay(true); });
    rt::try_step([&] { Label3.set_caption("Quit listen"); });
}

void ListenWindow::Form_Unload(bool&) { Closed(); }

void ListenWindow::Form_Terminate() { Closed(); }

}  // namespace tw::win
