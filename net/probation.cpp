#include "net/probation.hpp"

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "duel/forma.hpp"
#include "net/connection.hpp"
#include "net/duel_frame.hpp"
#include "net/listenwindow.hpp"
#include "net/receiver.hpp"
#include "platform/rt/rt.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

using Verdict = platform::TcpLobby::Verdict;

// The panel, the dialog and the counts as the listen left them, to be put back when the
// connection taken proves to be no table.
void NoteListenState(Tablewright& tw) {
    auto& p = tw.net.probation;
    auto& duel = tw.FormA();
    p.port = duel.Connection.Winsock1.bound_port();
    p.status = duel.Connection.Label3.caption();
    p.address_shown = duel.Connection.Text3.visible();
    p.connect_shown = duel.Connection.Command3.visible();
    p.connect_enabled = duel.Connection.Command3.enabled();
    p.listen_enabled = duel.Connection.Command2.enabled();
    p.listen_left = duel.Connection.Command2.left();
    p.listen_picture = duel.Connection.Command2.picture();
    p.log_box_enabled = duel.Connection.Check1.enabled();
    p.gameplay_enabled = duel.GameplayEnabled();
    auto* dialog = tw.listenwindow.peek();
    p.dialog_shown = dialog && dialog->visible();
    p.dialog_status = dialog ? dialog->Label3.caption() : std::string();
    p.sent = tw.net.counts.SentCount;
    p.received = tw.net.counts.ReceivedCount;
    p.garbled = tw.net.counts.GarbledCount;
}

void BeginProbation(Tablewright& tw) {
    auto& p = tw.net.probation;
    auto& reactor = tw.app.reactor();
    if (p.timer) reactor.cancel_timer(p.timer);
    p.on = true;
    const std::uint64_t connection = ++p.connection;
    std::weak_ptr<const bool> alive = tw.Alive;
    p.timer = reactor.add_timer(kProbationMs, [&tw, alive, connection] {
        if (alive.expired()) return;
        auto& p = tw.net.probation;
        if (p.connection != connection) return;
        p.timer = 0;
        if (p.on) ProbationFailed(tw);
    });
}

// Stops the probation's clock; what the listen holds is left alone.
void StopProbation(Tablewright& tw) {
    auto& p = tw.net.probation;
    p.on = false;
    if (p.timer) tw.app.reactor().cancel_timer(p.timer);
    p.timer = 0;
}

bool Listening(Tablewright& tw) {
    return tw.net.conn.PlayerNumber == 1 &&
           tw.FormA().Connection.Winsock1.state() == platform::TcpSocket::StateListening;
}

}  // namespace

platform::TcpLobby::Judge TableGreetingJudge() {
    struct Greeting {
        DuelFrameReader reader;
        std::size_t seen = 0;
        Verdict operator()(std::string_view more) {
            // A table's first bytes open its first frame.
            for (std::size_t i = 0; seen + i < kFrameStart.size() && i < more.size(); ++i)
                if (more[i] != kFrameStart[seen + i]) return Verdict::Refused;
            seen += more.size();
            reader.append(more);
            const auto piece = reader.next_view();
            if (!piece) return Verdict::Wait;
            if (piece->kind != DuelFrameReader::Piece::Frame) return Verdict::Refused;
            std::string scratch;
            const auto frame = OpenFrameView(piece->text, false, scratch);
            return frame && !frame->text.empty() ? Verdict::Shown : Verdict::Refused;
        }
    };
    return Greeting{};
}

void TakeGreetedCandidate(Tablewright& tw) {
    auto& duel = tw.FormA();
    auto& lobby = duel.Connection.Candidates;
    if (OnProbation(tw) || !lobby.has_shown()) return;
    if (!Listening(tw)) {
        lobby.clear();
        return;
    }
    NoteListenState(tw);
    lobby.hold_listener(duel.Connection.Winsock1);
    if (!lobby.take(duel.Connection.Winsock1)) {
        lobby.give_back_listener(duel.Connection.Winsock1);
        return;
    }
    BeginProbation(tw);
    duel.Connection.ConnectionTaken();
}

void EndProbation(Tablewright& tw) {
    StopProbation(tw);
    if (auto* duel = tw.FormA.peek()) duel->Connection.Candidates.clear();
}

bool OnProbation(const Tablewright& tw) { return tw.net.probation.on; }

void ProbationFailed(Tablewright& tw) {
    if (!OnProbation(tw)) return;
    StopProbation(tw);
    auto& p = tw.net.probation;
    auto& duel = tw.FormA();
    auto& socket = duel.Connection.Winsock1;
    socket.close();
    // The player stopped listening meanwhile: nothing is taken any more.
    if (tw.net.conn.PlayerNumber != 1) {
        EndProbation(tw);
        return;
    }
    const std::int64_t now = tw.app.clock().now_ms();
    if (p.came_and_went_ms < 0 || now - p.came_and_went_ms >= kCameAndWentEveryMs) {
        p.came_and_went_ms = now;
        rt::try_step([&] { AddChat(tw, std::string(kCameAndWent), "Game", false); });
    }
    StartFrameNumbers(tw);
    tw.net.counts.SentCount = p.sent;
    tw.net.counts.ReceivedCount = p.received;
    tw.net.counts.GarbledCount = p.garbled;

    rt::try_step([&] { duel.Connection.Label3.set_caption(p.status); });
    rt::try_step([&] { duel.Connection.Text3.set_visible(p.address_shown); });
    rt::try_step([&] { duel.Connection.Command3.set_visible(p.connect_shown); });
    rt::try_step([&] { duel.Connection.Command3.set_enabled(p.connect_enabled); });
    rt::try_step([&] { duel.Connection.Command2.set_enabled(p.listen_enabled); });
    rt::try_step([&] { duel.Connection.Command2.set_left(p.listen_left); });
    rt::try_step([&] { duel.Connection.Command2.set_picture(p.listen_picture); });
    rt::try_step([&] { duel.Connection.Check1.set_enabled(p.log_box_enabled); });
    rt::try_step([&] { duel.EnableGameplay(p.gameplay_enabled); });
    if (auto* dialog = tw.listenwindow.peek()) {
        rt::try_step([&] { dialog->Label3.set_caption(p.dialog_status); });
        if (p.dialog_shown) rt::try_step([&] { dialog->show(); });
    }

    if (duel.Connection.Candidates.give_back_listener(socket)) {
        // Taken from the loop: this may run inside the connection's own events.
        std::weak_ptr<const bool> alive = tw.Alive;
        tw.app.reactor().post([&tw, alive] {
            if (!alive.expired()) TakeGreetedCandidate(tw);
        });
        return;
    }
    if (auto error = rt::trap([&] {
            socket.set_local_port(p.port);
            socket.listen();
        })) {
        // The port went to another program meanwhile: the listen is over, as if it had failed.
        tw.net.conn.PlayerNumber = 0;
        IdleListenPanel(tw);
        ShowMessage(tw, "Could not listen on port " + rt::cstr(p.port) + ": " + error->description);
    }
}

}  // namespace tw
