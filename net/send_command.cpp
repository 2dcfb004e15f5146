#include "net/send_command.hpp"

#include <limits>
#include <optional>

#include "duel/forma.hpp"
#include "net/duel_frame.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

// The record is for looking back at what went out; a long duel must not grow it for ever.
constexpr std::size_t kSentRecordLimit = 8192;

void Record(Tablewright& tw, std::string command, std::int32_t tag, bool connected) {
    auto& record = tw.net.SentCommands;
    if (record.size() >= kSentRecordLimit) record.erase(record.begin(), record.begin() + kSentRecordLimit / 2);
    record.push_back({std::move(command), tag, connected});
}

// The running count never passes into negative numbers: -1 marks the table's own calls.
std::int32_t NextCount(std::int32_t n) { return n == std::numeric_limits<std::int32_t>::max() ? 0 : n + 1; }

// The command as it goes out, without the frame markers and the chat time stamp; nullopt for
// one that is never sent.
std::optional<std::string> Outgoing(const Tablewright& tw, const std::string& command) {
    if (command.empty() || command.back() == '~' || rt::trim(command).empty()) return std::nullopt;
    return CutChatTimestamp(RemoveFrameMarkers(command, tw.net.conn.FrameStart, tw.net.conn.FrameEnd));
}

// The next frame's body as it goes out.
std::string NextBody(const Tablewright& tw, const std::string& cmd) {
    return EncodeWire(FrameBody(cmd, NextCount(tw.net.counts.SentCount), tw.net.conn.SendSeq));
}

void NextFrameNumber(Tablewright& tw) {
    tw.net.conn.SendSeq = tw.net.conn.SendSeq >= 255 ? 0 : tw.net.conn.SendSeq + 1;
}

}  // namespace

void SendCommand(Tablewright& tw, const std::string& command, std::int32_t& cls) {
    const auto cmd = Outgoing(tw, command);
    if (!cmd) return;
    const std::int32_t tag = FrameTag(tw.net.conn.PlayerNumber, cls);

    auto* duel = tw.FormA.peek();
    const bool connected = duel && duel->Connection.Winsock1.state() == platform::TcpSocket::StateConnected;
    Record(tw, *cmd, tag, connected);
    if (!connected) return;

    cls = tag;
    const std::string body = NextBody(tw, *cmd);
    tw.net.counts.SentCount = NextCount(tw.net.counts.SentCount);
    if (tw.net.conn.ServerDuel) {
        duel->Connection.Winsock1.send_data(JabberDuelMessage(tw.net.login.JabberPeer, tw.prefs.JabberServer, body));
    } else {
        duel->Connection.Winsock1.send_data(DuelFrame(tag, body));
    }
    NextFrameNumber(tw);
}

std::string FrameToSend(const Tablewright& tw, const std::string& command) {
    const auto cmd = Outgoing(tw, command);
    if (!cmd) return {};
    return DuelFrame(FrameTag(tw.net.conn.PlayerNumber, 0), NextBody(tw, *cmd));
}

void CountAsSent(Tablewright& tw, const std::string& command) {
    const auto cmd = Outgoing(tw, command);
    if (!cmd) return;
    Record(tw, *cmd, FrameTag(tw.net.conn.PlayerNumber, 0), true);
    tw.net.counts.SentCount = NextCount(tw.net.counts.SentCount);
    NextFrameNumber(tw);
}

void SendCommand(Tablewright& tw, const std::string& command) {
    std::int32_t cls = 0;
    SendCommand(tw, command, cls);
}

}  // namespace tw
