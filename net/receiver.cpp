#include "net/receiver.hpp"
#include "net/commands.hpp"

#include <limits>

#include "cards/errors.hpp"
#include "cards/game_log.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/connection.hpp"
#include "net/dispatcher.hpp"
#include "net/duel_frame.hpp"
#include "net/probation.hpp"
#include "net/send_command.hpp"
#include "net/xmpp_route.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr std::string_view kDone = "DONE ";

// Shown once per connection: a closed socket must not answer every later event with a box.
void Disconnected(Tablewright& tw, platform::TcpSocket& socket) {
    if (!tw.net.conn.DisconnectShown) {
        tw.net.conn.DisconnectShown = true;
        ShowMessage(tw, "Disconnected!");
    }
    socket.close();
    tw.net.conn.ReceiveBuffer.clear();
}

// The frame number's place in the ring: a gap before it is asked for, and the half of the ring
// that the next pass will use is emptied in time.
void Number(Tablewright& tw, int n, std::string_view text) {
    auto& history = tw.net.conn.ReceiveHistory;
    tw.net.conn.ReceiveSeq = n;
    if (history[n].empty()) history[n].assign(text);
    if (n >= 1 && history[n - 1].empty()) {
        SendCommand(tw, cmd::Resend(n - 1));
    }
    if (n == 128)
        for (int i = 129; i <= 255; ++i) history[i].clear();
    if (n == 254)
        for (int i = 0; i <= 128; ++i) history[i].clear();
}

}  // namespace

void StartFrameNumbers(Tablewright& tw) {
    tw.net.conn.SendSeq = 0;
    tw.net.conn.ReceiveSeq = 0;
    tw.net.conn.ReceiveHistory.redim(255);
    tw.net.conn.ReceiveBuffer.clear();
    tw.net.conn.DisconnectShown = false;
    tw.net.counts.PeerLeaving = false;
    tw.net.handshake.ChallengeOpen = false;
    tw.net.handshake.ProbeAnswerWaits = false;
    tw.net.OutOfStep.Clear();
}

void ResetFrameNumbers(Tablewright& tw) {
    StartFrameNumbers(tw);
    EndProbation(tw);  // a new connection, a new listen or a reset: the old one is over
}

void ReceiveDuelData(Tablewright& tw) {
    auto& duel = tw.FormA();
    auto& socket = duel.Connection.Winsock1;
    rt::try_step([&] {
        if (!tw.app.host().is_active(duel)) {
            tw.duel.FlashFlags |= 2;
            FlashWindowAlert(tw, duel, 1000, 100);
        }
    });
    DialogsDone(tw);
    rt::try_step([&] { duel.Connection.Timer2.set_enabled(true); });
    rt::try_step([&] { duel.EnableGameplay(true); });
    rt::try_step([&] { duel.EnableLifePoints(true); });

    // Reused from frame to frame. A frame opens as a view into the reader's buffer (or into
    // scratch) and is copied into message before anything runs that might read more.
    std::string scratch;
    std::string message;
    for (;;) {
        // A peer cut off for not reading has nothing more handled; the reason is told next.
        if (socket.send_overflowed()) {
            tw.net.conn.ReceiveBuffer.clear();
            return;
        }
        if (socket.state() != platform::TcpSocket::StateConnected) {
            Disconnected(tw, socket);
            return;
        }
        tw.errors.LineMarker = "2661B";
        if (socket.bytes_received() > 0) {
            // Only the frames of the peer's own messages go on; the rest of the server's stream
            // is not the peer's to write.
            if (tw.net.conn.ServerDuel)
                tw.net.conn.ReceiveBuffer.append(TakeServerDuelFrames(tw, socket.get_data()));
            else
                tw.net.conn.ReceiveBuffer.append(socket.get_data());
        }
        auto piece = tw.net.conn.ReceiveBuffer.next_view();
        if (!piece) {
            // The frames that came before it are in; a stream that can no longer be read ends
            // the duel as the server's own end would.
            if (tw.net.conn.ServerDuel && tw.net.login.XmppReceive.broken()) EndUnreadableServerStream(tw);
            return;  // the rest of the frame comes with a later event
        }
        if (piece->kind == DuelFrameReader::Piece::Garbled) {
            if (tw.net.counts.GarbledCount < std::numeric_limits<std::int32_t>::max()) ++tw.net.counts.GarbledCount;
            continue;
        }
        tw.errors.LineMarker = "2678B";
        auto frame = OpenFrameView(piece->text, tw.net.conn.ServerDuel, scratch);
        tw.errors.LineMarker = "2691B";
        if (!frame) continue;
        message.assign(frame->text);
        const std::optional<int> number = frame->number;
        // A number outside the ring is still dispatched, but touches neither the ring nor the peer.
        if (number) Number(tw, *number, message);
        tw.errors.LineMarker = "2710B";
        if (message.empty()) continue;
        if (tw.log.LoggingOn) SaveLog(tw);
        tw.errors.LastReceivedCommand.assign(message);
        std::int32_t cls = 0;
        DetermineInfo(tw, message, cls);
        if (number) {
            std::string& entry = tw.net.conn.ReceiveHistory[*number];
            if (entry.compare(0, kDone.size(), kDone) != 0) entry.insert(0, kDone);
        }
    }
}

}  // namespace tw
