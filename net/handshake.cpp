#include "net/handshake.hpp"
#include "net/commands.hpp"

#include <cstdlib>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/game_log.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/probation.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

using platform::kWhite;
constexpr platform::Color kBlack = 0;

void ChallengeOpens(Tablewright& tw, const std::string& challenge) {
    tw.net.handshake.ExpectedHandshake = HandshakeAnswer(challenge);
    tw.net.handshake.ChallengeOpen = true;
    tw.net.handshake.ProbeAnswerWaits = false;
}

}  // namespace

std::string HandshakeAnswer(const std::string& challenge) {
    if (challenge.size() < 15) throw rt::RuntimeError(rt::ErrTypeMismatch);
    int sum = 0;
    for (std::size_t i = 0; i < 15; ++i) {
        const char c = challenge[i];
        if (c < '0' || c > '9') throw rt::RuntimeError(rt::ErrTypeMismatch);
        sum += c - '0';
    }
    return rt::cstr(sum);
}

std::string MakeChallenge(Tablewright& tw) {
    std::string digits;
    for (int i = 0; i < 16; ++i) digits += rt::cstr(RandomInt(tw, 1, 9));
    return digits;
}

void SendChallenge(Tablewright& tw) {
    const std::string challenge = MakeChallenge(tw);
    ChallengeOpens(tw, challenge);
    SendCommand(tw, cmd::Challenge(challenge));
}

void ChallengeWentAhead(Tablewright& tw, const std::string& challenge) {
    ChallengeOpens(tw, challenge);
    CountAsSent(tw, cmd::Challenge(challenge));
}

bool ClaimsOlderProtocol(const Tablewright& tw, const std::string& info) {
    const auto fields = rt::split(info, ":");
    const int n = fields.ubound() + 1;
    if (n < 4) return false;
    const std::string& version = fields[n - 4];
    return IsNumber(version) && rt::to_long(version) < tw.net.handshake.ProtocolVersion;
}

std::string PlayerInfo(const Tablewright& tw, bool with_online) {
    // The peer splits at ":" and the frame at "~": neither may stand in the name.
    const std::string name = rt::replace_all(rt::replace_all(tw.prefs.UserName, ":", ""), "~", "");
    const std::string online = with_online ? (tw.net.handshake.UsingOnlineDeck ? "1" : "0") : "";
    return name + ":" + rt::cstr(tw.net.handshake.ProtocolVersion) + ":" + rt::cstr(tw.net.conn.PlayerNumber) + ":" +
           online + ":";
}

void SendPlayerInfo(Tablewright& tw, bool with_online) {
    SendCommand(tw, cmd::PlayerInfo(PlayerInfo(tw, with_online)));
}

void DI_MI(Tablewright& tw, const std::string& info) {
    auto error = rt::trap([&] {
        auto& duel = tw.FormA();
        const auto fields = rt::split(info, ":");
        const int n = fields.ubound() + 1;
        // A name may hold ":"; the four fields after it never do.
        std::string name;
        for (int i = 0; i <= n - 5; ++i) name += (i > 0 ? ":" : "") + fields[i];
        const std::int32_t seat = rt::to_long(fields[n - 3]);

        if (ClaimsOlderProtocol(tw, info)) {
            AddChat(tw, std::string(kVersionTooOld), "Game", true);
            ShowMessage(tw, "Opponent is using a version that is too old. Im disconnecting");
            duel.Connection.Winsock1.close();
        }
        tw.net.conn.PlayerNames.at(static_cast<std::size_t>(seat)) = name;

        duel.EnableOpponentsPileSearch();
        tw.errors.LineMarker = "19C";
        duel.NameOpponentsPiles(seat, name);
        tw.errors.LineMarker = "43C";
        AddChat(tw, "Your Opponent is " + name, "Game", false);
        // The name is the peer's: it is made one harmless file-name component.
        RenameLogForOpponent(tw, name);
        // The copy a peer sends once it has accepted our answer, while its answer to our own
        // challenge has not come: it never heard our opening, which it would have answered
        // first. The relay lost what we said while alone, so the probe is answered now.
        if (tw.net.handshake.ProbeAnswerWaits && fields[n - 2].empty()) {
            tw.net.handshake.ProbeAnswerWaits = false;
            SendPlayerInfo(tw, true);
        }
    });
    if (error) ReportRuntimeError(tw, error->description, rt::cstr(error->number), "DI_MI");
}

void UpdateHackMeter(Tablewright& tw, std::int32_t count) {
    const long long gap = std::llabs(static_cast<long long>(tw.net.counts.ReceivedCount) - count) -
                          tw.net.counts.GarbledCount - 5;
    tw.net.counts.HackLevel = static_cast<std::int16_t>(gap < 0 ? 0 : gap > 20 ? 20 : gap);
    auto& duel = tw.FormA();
    const int percent = 5 * tw.net.counts.HackLevel;
    duel.Chat.hack.set_caption(rt::cstr(percent) + "%");
    const char* light = "green.jpg";
    platform::Color fore = kWhite;
    if (percent >= 75) {
        light = "red.jpg";
    } else if (percent >= 30) {
        light = "yellow.jpg";
        fore = kBlack;
    }
    duel.Chat.hack.set_fore_color(fore);
    // Only a change of light looks for its picture: the meter runs for every command received,
    // and a missing picture leaves the light as it was.
    if (tw.net.counts.HackLight == light) return;
    tw.net.counts.HackLight = light;
    rt::try_step([&] { LoadPictureIfExists(duel.Chat.Image2, tw.path_of(std::string("Buttons\\") + light)); });
}

bool ReceivedChallenge(Tablewright& tw, const std::string& args) {
    const std::string answer = HandshakeAnswer(args);
    SendCommand(tw, cmd::Answer(answer));
    // Our count starts again right after the answer, and the peer's count of what it receives
    // from us starts again where it takes that answer as right: both at the same frame of the
    // stream, whatever either side sends meanwhile.
    tw.net.counts.SentCount = 0;
    return true;
}

bool ReceivedHandshakeAnswer(Tablewright& tw, const std::string& args) {
    auto& duel = tw.FormA();
    // Without a challenge of ours there is no right answer.
    if (tw.net.handshake.ExpectedHandshake.empty() || args != tw.net.handshake.ExpectedHandshake) {
        AddChat(tw, "Invalid Handshake, Disconnecting", "Game", true);
        duel.Connection.Winsock1.close();
        return false;
    }
    EndProbation(tw);
    // The answer shows the peer heard our opening, our information with it; the accept sends
    // that once more below, so a probe's answer still waiting is not needed.
    tw.net.handshake.ChallengeOpen = false;
    tw.net.handshake.ProbeAnswerWaits = false;
    AddChat(tw, "Handshake Accepted", "Game", true);
    SendPlayerInfo(tw, false);
    // The peer set its count back right after this answer went out (ReceivedChallenge); ours of
    // what comes from it starts again here. Our own count goes back where we answer its challenge.
    tw.net.counts.GarbledCount = 0;
    tw.net.counts.ReceivedCount = 0;
    duel.Chat.hack.set_caption("Probability of Hacking: 0%");
    return true;
}

bool ReceivedRelayProbe(Tablewright& tw) {
    if (!tw.net.conn.RelayMode) return false;
    // A relay that kept what we said while alone has passed our opening on already; one that
    // did not has lost it. Sent again at once, our information reaches a partner that has it
    // between that partner's answer to our challenge and its accept, and the partner names us
    // once more than it needs. So while our challenge is open the answer waits: the right answer
    // to the challenge makes it needless, and the partner's information after its own accept,
    // ours still unanswered, sends it (DI_MI).
    if (tw.net.handshake.ChallengeOpen && !tw.net.conn.ServerDuel) {
        tw.net.handshake.ProbeAnswerWaits = true;
        return true;
    }
    SendPlayerInfo(tw, true);
    return true;
}

}  // namespace tw
