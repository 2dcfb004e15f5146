// The duel socket's events that open and end a connection, and the online-users timer. Each step
// that fails is passed over and the next one runs.
#include "net/connection_panel.hpp"

#include <string>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/game_log.hpp"
#include "cards/helpers.hpp"
#include "cards/settings_window.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "net/connect3.hpp"
#include "net/connection.hpp"
#include "net/handshake.hpp"
#include "net/probation.hpp"
#include "net/receiver.hpp"
#include "net/xmpp_route.hpp"
#include "platform/rt/rt.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"
#include "table/piles.hpp"

namespace tw {

namespace {

// The connection panel's status while a connection is up, and once it has gone.
constexpr const char* kConnectedStatus = "Connected.";
constexpr const char* kDisconnectedStatus = "Disconnected.";

int LiveCards(const rt::Array<Card>& pile) {
    int n = 0;
    for (int i = 1; i <= pile.ubound(); ++i) n += IsLiveEntry(pile[i]) ? 1 : 0;
    return n;
}

}  // namespace

void ConnectionPanel::Winsock1_Connect() {
    if (tw_.net.conn.ServerDuel) rt::try_step([&] { SendServerLogin(tw_); });
    rt::try_step([&] {
        Command3.set_enabled(false);
        Command2.set_enabled(false);
        Check1.set_enabled(false);
        Text3.set_visible(false);
        Command3.set_visible(true);
    });
    rt::try_step([&] { Label3.set_caption(kConnectedStatus); });
    rt::try_step([&] { LoadWindowPicture(tw_, Command2, "listen normal.jpg"); });
    rt::try_step([&] {
        cmdCancel.set_visible(false);
        Combo2.set_visible(false);
        Text4.set_visible(false);
    });
    tw_.net.conn.AttentionSent = false;
    // The box counts as it is when the duel begins, not as it was when the attempt began.
    rt::try_step([&] { StartLogging(tw_); });
    rt::try_step([&] { SendChallenge(tw_); });
    rt::try_step([&] { SendPlayerInfo(tw_, true); });
    rt::try_step([&] { AddChat(tw_, "Connected!", "Game", false); });
    // Only a web host has the page; the bundled site is never asked.
    if (SiteIsWebHost(tw_)) rt::try_step([&] { browser.navigate(WhosOnlineUrl(tw_, tw_.prefs.UserName)); });
    rt::try_step([&] { Timer2.set_enabled(true); });
    rt::try_step([&] {
        window_.EnableGameplay(true);
        window_.EnableLifePoints(true);
    });
    rt::try_step([&] { ShuffleDeck(tw_); });
    rt::try_step([&] { ShuffleDeck(tw_); });
    rt::try_step([&] { AddChat(tw_, tw_.prefs.UserName + " shuffled the deck", "Game", true); });
    if (tw_.net.conn.ServerDuel) rt::try_step([&] { AddChat(tw_, "Waiting for opponent...", "Game", false); });
    DialogsDone(tw_);
    rt::try_step([&] { window_.EnableSettings(false); });
    if (auto* window = tw_.settings.peek()) rt::try_step([&] { window->hide(); });
}

void ConnectionPanel::Winsock1_DataArrival(long) { ReceiveDuelData(tw_); }

// Whoever connects is only a candidate until it greets as a table; nothing is said for it.
void ConnectionPanel::Winsock1_ConnectionRequest(long requestID) {
    rt::try_step([&] { Candidates.admit(Winsock1, requestID); });
}

void ConnectionPanel::Candidates_Waiting() { SeatAnsweredCandidate(tw_); }

void ConnectionPanel::ConnectionTaken() {
    tw_.net.conn.AttentionSent = false;
    rt::try_step([&] { StartLogging(tw_); });
    rt::try_step([&] { AddChat(tw_, "Connected!", "Game", false); });
    rt::try_step([&] { Timer2.set_enabled(true); });
    if (tw_.net.conn.PlayerNumber == 1) {
        IdleListenPanel(tw_);
        rt::try_step([&] {
            Command2.set_enabled(false);
            Command3.set_enabled(false);
            Check1.set_enabled(false);
        });
        rt::try_step([&] { SendPlayerInfo(tw_, true); });
    }
    rt::try_step([&] { Label3.set_caption(kConnectedStatus); });
    rt::try_step([&] {
        AddChat(tw_,
                tw_.prefs.UserName + " loaded their deck (" + rt::cstr(LiveCards(tw_.piles.DeckCards)) + " in Deck, " +
                    rt::cstr(LiveCards(tw_.piles.ExtraDeckCards)) + " in extra)",
                "Game", true);
    });
    for (int i = 0; i < 3; ++i) rt::try_step([&] { ShuffleDeck(tw_); });
    rt::try_step([&] { AddChat(tw_, tw_.prefs.UserName + " shuffled the deck", "Game", true); });
    DialogsDone(tw_);
    rt::try_step([&] { window_.EnableGameplay(true); });
}

// The buttons stay disabled until a reset; the socket lets its descriptor go at once.
void ConnectionPanel::Winsock1_Close() {
    if (Winsock1.send_overflowed())
        rt::try_step([&] { AddChat(tw_, std::string(kPeerStoppedReading), "Game", false); });
    rt::try_step([&] { AddChat(tw_, "Disconnected!", "Game", true); });
    // The buttons stay out of reach, so the idle text would mislead as much as "Connected.".
    rt::try_step([&] { Label3.set_caption(kDisconnectedStatus); });
    if (tw_.log.LoggingOn) rt::try_step([&] { SaveLogNow(tw_); });
    rt::try_step([&] { window_.EnableSettings(true); });
    rt::try_step([&] { window_.EnableGameplay(false); });
    Winsock1.close();
}

void ConnectionPanel::Winsock1_Error(int, const std::string& Description) {
    // An error that ends a connect attempt gives the panel back, so the player can try again.
    auto* dialog = tw_.connect3.peek();
    const bool attempt = dialog && dialog->Timer1.enabled();
    if (attempt) rt::try_step([&] { dialog->Timer1.set_enabled(false); });
    rt::try_step([&] { ShowMessage(tw_, Description); });
    rt::try_step([&] { AddChat(tw_, "Disconnected", "Game", true); });
    if (tw_.log.LoggingOn) rt::try_step([&] { SaveLogNow(tw_); });
    Winsock1.close();
    if (attempt) RestoreConnectPanel(tw_);
}

void ConnectionPanel::Timer2_Timer() {
    if (Winsock1.state() != platform::TcpSocket::StateConnected) return;
    if (!SiteIsWebHost(tw_)) return;
    rt::try_step([&] {
        if (IsOddNumber(tw_.app.clock().local_time().tm_min))
            browser.navigate(WhosOnlineUrl(tw_));
        else
            browser.refresh();
    });
}

}  // namespace tw
