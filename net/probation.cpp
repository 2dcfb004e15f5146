#include "net/probation.hpp"

#include "cards/duel_log.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/dispatcher.hpp"
#include "net/duel_frame.hpp"
#include "net/handshake.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

using Verdict = platform::TcpLobby::Verdict;

bool Listening(Tablewright& tw) {
    auto* duel = tw.FormA.peek();
    return duel && tw.net.conn.PlayerNumber == 1 &&
           duel->Connection.Winsock1.state() == platform::TcpSocket::StateListening;
}

// One candidate's challenge. Its frames are read here only to find its answer and whether it
// claimed an older version; they are carried out once it has the seat, and never before.
class ChallengeExam final : public platform::TcpLobby::Exam {
public:
    explicit ChallengeExam(Tablewright& tw)
        : tw_(tw),
          alive_(tw.Alive),
          challenge_(MakeChallenge(tw)),
          answer_(HandshakeAnswer(challenge_)),
          question_(FrameToSend(tw, cmd::Challenge(challenge_))) {}

    const std::string& challenge() const { return challenge_; }

    std::string question() const override { return question_; }

    Verdict answer(std::string_view more) override {
        frames_.append(more);
        std::string scratch;
        while (const auto piece = frames_.next_view()) {
            if (piece->kind != DuelFrameReader::Piece::Frame) continue;
            const auto frame = OpenFrameView(piece->text, false, scratch);
            if (!frame) continue;
            const PeerCommandView command = ReadPeerCommand(frame->text);
            if (command.reading != PeerReading::Command) continue;
            if (command.row->code == "dh") return command.args == answer_ ? Verdict::Passed : Verdict::Refused;
            if (command.row->code == "mi" && ClaimsOlderProtocol(tw_, std::string(command.args))) older_ = true;
        }
        return Verdict::Wait;
    }

    // One line at most, once a minute, and no box: what a stranger does is no news to the player.
    void failed() override {
        if (alive_.expired() || !Listening(tw_)) return;
        auto& p = tw_.net.probation;
        const std::int64_t now = tw_.app.clock().now_ms();
        if (p.came_and_went_ms >= 0 && now - p.came_and_went_ms < kCameAndWentEveryMs) return;
        p.came_and_went_ms = now;
        rt::try_step([&] { AddChat(tw_, std::string(older_ ? kVersionTooOld : kCameAndWent), "Game", false); });
    }

private:
    Tablewright& tw_;
    std::weak_ptr<const bool> alive_;
    std::string challenge_;
    std::string answer_;
    std::string question_;
    DuelFrameReader frames_;
    bool older_ = false;
};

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
            return frame && !frame->text.empty() ? Verdict::Passed : Verdict::Refused;
        }
    };
    return Greeting{};
}

std::unique_ptr<platform::TcpLobby::Exam> TableExam(Tablewright& tw) { return std::make_unique<ChallengeExam>(tw); }

void SeatAnsweredCandidate(Tablewright& tw) {
    auto& duel = tw.FormA();
    auto& lobby = duel.Connection.Candidates;
    if (!lobby.has_waiting()) return;
    if (!Listening(tw)) {
        lobby.clear();
        return;
    }
    auto& socket = duel.Connection.Winsock1;
    lobby.hold_listener(socket);
    std::shared_ptr<platform::TcpLobby::Exam> exam;
    if (!lobby.take(socket, &exam)) {
        lobby.give_back_listener(socket);
        return;
    }
    // Only one that answered our own challenge is seated: the duel goes on from that challenge.
    const auto* asked = dynamic_cast<const ChallengeExam*>(exam.get());
    if (!asked) {
        socket.abandon();
        lobby.give_back_listener(socket);
        return;
    }
    // The listen is over: the port and the others go before anything is said for the seat.
    lobby.clear();
    // The challenge was the connection's first frame: everything sent from now on follows it.
    rt::try_step([&] { ChallengeWentAhead(tw, asked->challenge()); });
    duel.Connection.ConnectionTaken();
}

void EndProbation(Tablewright& tw) {
    if (auto* duel = tw.FormA.peek()) duel->Connection.Candidates.clear();
}

}  // namespace tw
