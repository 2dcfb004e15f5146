#pragma once
// The duel window's connection panel: the duel mode, the opponent's address, Connect, Listen and
// Cancel, the own address while listening, the status line and the "Log Duel" box; with the duel
// socket, the connections not taken yet, and the online-users page and its timer. The
// duel window composes it; its controls are the window's own, in the window's coordinates.
#include <string>

#include "platform/controls/controls.hpp"
#include "platform/forms/timer.hpp"
#include "platform/tcp/tcp.hpp"
#include "platform/tcp/tcp_lobby.hpp"
#include "platform/web/web.hpp"

namespace tw {
class Tablewright;

namespace win {
class FormA;
}

class ConnectionPanel {
public:
    ConnectionPanel(win::FormA& window, Tablewright& tw);

    platform::Image Command3;   // Connect
    platform::Image Command2;   // Listen / stop listening
    platform::ComboBox Combo2;  // the five duel modes
    platform::TextBox Text4;    // opponent address or login
    platform::Image cmdCancel;
    platform::TextBox Text3;    // own address while listening
    platform::Label Label3;     // the status line
    platform::CheckBox Check1;  // "Log Duel"

    platform::Timer Timer2;        // the online-users page, every 60 s while on
    platform::WebBrowser browser;  // the online-users page, never shown
    platform::TcpSocket Winsock1;
    // Connections to the listening port not taken yet: each greets as a table, is asked our
    // challenge, and waits to be taken once it answered right.
    platform::TcpLobby Candidates;

    // Whether the duel socket holds a connection.
    bool Connected() const;
    // The duel socket's own address.
    std::string LocalAddress() const;
    // Whether the "Log Duel" box is ticked.
    bool LogDuelChecked() const;
    // Ends whatever the duel socket holds: a connection, a listen or an attempt.
    void Close();
    // Connect, Listen and the "Log Duel" box within reach again, as a reset leaves them.
    void EnableButtons();
    // The mode list filled, the first mode chosen, the list hidden.
    void FillDuelModes();
    // What the window's load does here: the page hidden and the online-users tick started.
    void Load();

    void Combo2_Click();    // a duel mode was chosen
    void Command2_Click();  // Listen
    void Command3_Click();  // Connect
    void Text4_GotFocus();
    void Text4_LostFocus();
    void cmdCancel_Click();
    void Text3_DblClick();
    // The Game menu and its items.
    void game_Click();
    void connect2_Click();
    void Listenwindow2_Click();

    void Winsock1_Connect();
    void Winsock1_ConnectionRequest(long requestID);
    void Winsock1_DataArrival(long bytesTotal);  // frames from the peer
    void Winsock1_Close();
    void Winsock1_Error(int Number, const std::string& Description);
    void Candidates_Waiting();
    // The connection request's steps, once a candidate answered our challenge right and was taken
    // as the connection; the challenge went ahead of them.
    void ConnectionTaken();
    void Timer2_Timer();  // the 60-second online-users tick

private:
    void Design();

    win::FormA& window_;
    Tablewright& tw_;
    // True while the Listen button waits for the own address; a second press ends the wait.
    bool WaitingForAddress = false;
    bool ListenCancelled = false;
};

}  // namespace tw
