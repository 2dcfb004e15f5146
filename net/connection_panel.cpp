// The duel window's connection panel: the duel mode, the opponent's address, Connect, Listen,
// and the Game menu's commands that show the two dialogs.
#include "net/connection_panel.hpp"

#include <string>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/connect3.hpp"
#include "net/connection.hpp"
#include "net/jabber_window.hpp"
#include "net/listenwindow.hpp"
#include "net/probation.hpp"
#include "platform/rt/rt.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr platform::Color kPlaceholderGrey = 8421504;
constexpr platform::Color kLightGrey = 12632256;
constexpr platform::Color kWindowGround = 2630692;  // the duel window's dark ground
constexpr platform::Color kTyped = 0;
constexpr int kWaitStepMs = 20;

constexpr const char* kPlayedOffline =
    "You have already played cards, which isnt fair to your opponent.\r\n"
    "Goto File | Reset Game to reset the playing field.";

// Picks the placeholder text by mode: modes where IsServerMode holds take the opponent's login,
// the others an address, so mode 0 gives "Enter IP".
const char* Placeholder(int mode) { return IsServerMode(mode) ? "Enter Opponent Username" : "Enter IP"; }

}  // namespace

// The controls are bound by name to the duel window's own controls; the page, the duel socket and
// the lobby of candidates all run on the program's reactor.
ConnectionPanel::ConnectionPanel(win::FormA& window, Tablewright& tw)
    : Command3(&window, "Command3"),
      Command2(&window, "Command2"),
      Combo2(&window, "Combo2"),
      Text4(&window, "Text4"),
      cmdCancel(&window, "cmdCancel"),
      Text3(&window, "Text3"),
      Label3(&window, "Label3"),
      Check1(&window, "Check1"),
      Timer2(&window, "Timer2"),
      browser(tw.app.reactor()),
      Winsock1(tw.app.reactor(), "Winsock1"),
      Candidates(tw.app.reactor(), "Candidates"),
      window_(window),
      tw_(tw) {
    // The layout is set before any handler is hooked up.
    Design();
    Combo2.Click = [this] { Combo2_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Winsock1.DataArrival = [this](long bytes) { Winsock1_DataArrival(bytes); };
    Text4.GotFocus = [this] { Text4_GotFocus(); };
    Text4.LostFocus = [this] { Text4_LostFocus(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    Text3.DblClick = [this] { Text3_DblClick(); };
    Winsock1.Connect = [this] { Winsock1_Connect(); };
    Winsock1.ConnectionRequest = [this](long id) { Winsock1_ConnectionRequest(id); };
    // Each connection to the listening port is held in the lobby, judged by its greeting and
    // examined with our challenge; Candidates_Waiting fires for one that answered right.
    Candidates.make_judge = TableGreetingJudge;
    Candidates.make_exam = [&tw] { return TableExam(tw); };
    // The lobby is capped in total and per remote address, so one address cannot take every place.
    Candidates.max_candidates = kCandidatePlaces;
    Candidates.max_per_address = kCandidatesPerAddress;
    Candidates.Waiting = [this] { Candidates_Waiting(); };
    Winsock1.Close = [this] { Winsock1_Close(); };
    Winsock1.Error = [this](int number, std::string description) { Winsock1_Error(number, description); };
}

// In the window's twips, below the life points.
void ConnectionPanel::Design() {
    auto picture = [this](platform::Image& image, const char* file) { LoadWindowPicture(tw_, image, file); };
    Command2.move(390, 7980, 915, 375);
    picture(Command2, "listen normal.jpg");
    Command3.move(1365, 7980, 915, 375);
    picture(Command3, "connect normal.jpg");
    cmdCancel.move(2340, 7980, 915, 375);
    picture(cmdCancel, "cancel normal.jpg");
    Combo2.move(390, 8460, 4215, 315);
    Combo2.set_visible(false);
    Text4.set_text("Enter IP");
    Text4.set_fore_color(kPlaceholderGrey);
    Text4.move(390, 8820, 4215, 315);
    Text4.set_visible(false);
    cmdCancel.set_visible(false);
    Text3.move(390, 8820, 2415, 315);
    Text3.set_visible(false);
    Label3.set_caption("Select a connection option above.");
    Label3.set_fore_color(kLightGrey);
    Label3.set_transparent(true);
    Label3.move(3360, 8040, 3735, 255);
    Check1.set_caption("Log Duel");
    Check1.set_fore_color(kLightGrey);
    Check1.set_back_color(kWindowGround);
    Check1.move(7200, 8040, 1215, 255);

    // The online-users tick is off until Load or a connection turns it on.
    Timer2.set_interval(60000);
    Timer2.set_enabled(false);
}

bool ConnectionPanel::Connected() const { return Winsock1.state() == platform::TcpSocket::StateConnected; }

std::string ConnectionPanel::LocalAddress() const { return Winsock1.local_ip(); }

// Only the ticked state, 1, counts as logging the duel.
bool ConnectionPanel::LogDuelChecked() const { return Check1.value() == 1; }

void ConnectionPanel::Close() { Winsock1.close(); }

void ConnectionPanel::EnableButtons() {
    Command2.set_enabled(true);
    Command3.set_enabled(true);
    Check1.set_enabled(true);
}

// The list is cleared first, so filling it again does not repeat the five modes.
void ConnectionPanel::FillDuelModes() {
    Combo2.clear();
    Combo2.set_visible(false);
    for (const char* mode : kDuelModes) Combo2.add_item(mode);
    Combo2.set_list_index(0);
}

void ConnectionPanel::Load() {
    rt::try_step([&] { browser.set_visible(false); });
    rt::try_step([&] { Timer2.set_enabled(true); });
}

// A server mode without a verified login opens the account dialog at once.
void ConnectionPanel::Combo2_Click() {
    const int mode = Combo2.list_index();
    if (IsServerMode(mode) && tw_.net.login.JabberUser.empty()) ShowAccountDialog(tw_);
    // A grey text is the placeholder; what the player typed is left alone.
    if (Text4.fore_color() != kTyped) {
        Text4.set_fore_color(kPlaceholderGrey);
        Text4.set_text(Placeholder(mode));
    }
}

// Focus turns a placeholder into an empty typed box; the box only shows the placeholder again if
// it is left empty (Text4_LostFocus).
void ConnectionPanel::Text4_GotFocus() {
    if (Text4.fore_color() == kTyped) {
        // The address kept from the last attempt is taken whole, so that typing a new one
        // replaces it rather than adding to it.
        Text4.set_sel_start(0);
        Text4.set_sel_length(static_cast<int>(Text4.text().size()));
        return;
    }
    Text4.set_fore_color(kTyped);
    Text4.set_text("");
}

// A box left empty shows what to type again.
void ConnectionPanel::Text4_LostFocus() {
    if (Text4.fore_color() != kTyped || !Text4.text().empty()) return;
    Text4.set_fore_color(kPlaceholderGrey);
    Text4.set_text(Placeholder(Combo2.list_index()));
}

// The first press only shows the mode list, the address box and Cancel; a press while they are
// shown starts the attempt. A box that has had focus but is empty has the typed colour, so it
// passes the colour check and is stopped by the empty check.
void ConnectionPanel::Command3_Click() {
    if (tw_.piles.PlayedOffline) {
        ShowMessage(tw_, kPlayedOffline);
        return;
    }
    // Any listen, attempt or connection already on the socket makes the press do nothing.
    if (Winsock1.state() != platform::TcpSocket::StateClosed) return;
    if (!Text4.visible()) {
        Combo2.set_visible(true);
        cmdCancel.set_visible(true);
        Text4.set_visible(true);
        return;
    }
    if (Text4.fore_color() != kTyped) {
        ShowMessage(tw_, "Enter your opponent's IP first.");
        return;
    }
    if (Text4.text().empty()) {
        ShowMessageDirect(tw_, "BZZZT! Forgot to enter a username or ip");
        return;
    }
    AddChat(tw_, "Connecting...", "Game", true);
    const int mode = Combo2.list_index();
    // The connect dialog is loaded if needed and gets the mode and address; its own Connect
    // performs the attempt.
    auto& dialog = tw_.connect3();
    dialog.Combo1.set_list_index(mode);
    dialog.oct1.set_text(Text4.text());
    cmdCancel.set_visible(false);
    Text4.set_visible(false);
    Combo2.set_visible(false);
    // A server duel logs in with the verified account; without one there is nothing to send.
    if (IsServerMode(mode) && tw_.net.login.JabberUser.empty()) {
        ShowAccountDialog(tw_);
        // Runs the event loop until a login is set or the account dialog closes; the panel's mode
        // list, box and Cancel are already hidden by now. The sleep happens only while the login
        // is still missing, so the wait does not spin.
        while (tw_.net.login.JabberUser.empty()) {
            if (!AccountDialogVisible(tw_)) {
                AddChat(tw_, "Connection Failed", "Game", true);
                return;
            }
            tw_.app.do_events();
            if (tw_.net.login.JabberUser.empty()) tw_.app.host().sleep_ms(kWaitStepMs);
        }
    }
    dialog.Command1_Click();
}

void ConnectionPanel::cmdCancel_Click() {
    cmdCancel.set_visible(false);
    Combo2.set_visible(false);
    Text4.set_visible(false);
}

// Listen acts as a toggle: while the socket is not closed, the own address is shown, or the
// address lookup is still waiting, this press stops listening instead.
void ConnectionPanel::Command2_Click() {
    if (tw_.piles.PlayedOffline) {
        ShowMessage(tw_, kPlayedOffline);
        return;
    }
    if (Winsock1.state() != platform::TcpSocket::StateClosed || Text3.visible() || WaitingForAddress) {
        // Pressed again while the own address is still being looked up: that wait ends too.
        if (WaitingForAddress) ListenCancelled = true;
        Label3.set_caption("Select a connection option above.");
        // PlayerNumber 0 marks the table as seated nowhere; ending probation also drops the
        // candidates that were not taken.
        tw_.net.conn.PlayerNumber = 0;
        Winsock1.close();
        EndProbation(tw_);
        window_.EnableGameplay(true);
        IdleListenPanel(tw_);
        AddChat(tw_, tw_.prefs.UserName + " stopped waiting for a connection", "Game", true);
        return;
    }
    Label3.set_caption("Your IP is:");
    Command3.set_visible(false);
    auto& dialog = tw_.listenwindow();
    rt::try_step([&] { LoadWindowPicture(tw_, Command2, "cancel normal.jpg"); });
    // The button moves while Connect is hidden; IdleListenPanel puts it back.
    Command2.set_left(1320);

    // OwnAddressForListening runs the event loop, so a second press can re-enter this method
    // during the wait. It then sets ListenCancelled and resets the panel itself, and this call
    // returns without touching the panel.
    WaitingForAddress = true;
    ListenCancelled = false;
    const std::string address = OwnAddressForListening(tw_, dialog.WebBrowser1, ListenCancelled);
    WaitingForAddress = false;
    if (ListenCancelled) return;
    Text3.set_text(address);
    Text3.set_visible(true);

    // The listen dialog's command does the listening; whether it worked is read only from the
    // socket's state afterwards.
    dialog.Command1_Click();
    // The dialog has said why it cannot listen; the panel is as it was.
    if (Winsock1.state() != platform::TcpSocket::StateListening) {
        IdleListenPanel(tw_);
        return;
    }
    AddChat(tw_, tw_.prefs.UserName + " is waiting for a connection...", "Game", true);
}

void ConnectionPanel::Text3_DblClick() { tw_.app.host().set_clipboard_text(Text3.text()); }

// The Game menu's connecting items are within reach only while no connection stands.
void ConnectionPanel::game_Click() {
    const bool idle = Winsock1.state() != platform::TcpSocket::StateConnected;
    window_.EnableConnecting(idle);
}

void ConnectionPanel::connect2_Click() {
    // The hand is cleared and the socket closed before any check, so this happens even when a
    // message refuses the dialog.
    window_.Hand.Clear();
    Winsock1.close();
    if (tw_.piles.PlayedOffline) {
        ShowMessage(tw_, kPlayedOffline);
    } else if (tw_.piles.DeckLoaded) {
        window_.EnableGameplay(false);
        // The listen dialog is unloaded if shown, so only one of the two dialogs is up.
        if (auto* other = tw_.listenwindow.peek(); other && other->visible()) other->unload();
        tw_.connect3().show();
    } else {
        ShowMessage(tw_, "Please load a deck first");
    }
}

void ConnectionPanel::Listenwindow2_Click() {
    // Here the played-offline check comes first, so in that case the hand and the socket are left
    // as they are.
    if (tw_.piles.PlayedOffline) {
        ShowMessage(tw_,
                    "You have already played cards, which isnt fair to your opponent.\r\n"
                    "Goto File | Reset Game to reset the playing field");
        return;
    }
    window_.Hand.Clear();
    Winsock1.close();
    if (tw_.piles.DeckLoaded) {
        window_.EnableGameplay(false);
        if (auto* other = tw_.connect3.peek(); other && other->visible()) other->unload();
        tw_.listenwindow().show();
    } else {
        ShowMessage(tw_, "Please load a deck first");
    }
}

}  // namespace tw
