#include "net/dispatcher.hpp"
#include "net/commands.hpp"

#include <array>
#include <limits>
#include <optional>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "duel/sticky_notes.hpp"
#include "net/chat_box.hpp"
#include "net/handshake.hpp"
#include "net/received_commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr std::string_view kCountMark = "|$|";
constexpr std::int64_t kMalformedNoteGapMs = 1000;

static_assert(kLastNoteNumber == kMaxStickyNotes, "a command names every sticky note the table can make");

// Where the count's mark begins: its last occurrence, or npos. The count is a few digits from
// the end, so a byte-wise look back finds it sooner than a search.
std::size_t CountMark(std::string_view s) {
    static_assert(kCountMark == "|$|");
    for (std::size_t i = s.size(); i >= 3; --i)
        if (s[i - 1] == '|' && s[i - 2] == '$' && s[i - 3] == '|') return i - 3;
    return std::string_view::npos;
}

// The lines a table writes to its peer as it leaves the duel: a reset's two and a quit's. A
// table may set its counts back before them, so from the first of them the counts are no longer
// the duel's.
bool LeavingLine(std::string_view command) {
    constexpr std::string_view kGame = "<Game> ";
    const std::size_t x = command.find('~');
    if (x == std::string_view::npos || !rt::equals_ci(command.substr(0, x), "ch")) return false;
    std::string_view line = command.substr(x + 1);
    if (line.substr(0, kGame.size()) != kGame) return false;
    line.remove_prefix(kGame.size());
    const auto ends = [&](std::string_view end) {
        return line.size() > end.size() && line.substr(line.size() - end.size()) == end;
    };
    return line == "Disconnected" || ends(" stopped waiting for a connection") || ends(" has quit");
}

// The meter compares the counts of a duel in play. Once the connection is closing, or the peer
// has begun to leave, it keeps the figure it had.
void ReadMeter(Tablewright& tw, std::string_view command, std::int32_t count) {
    if (tw.FormA().Connection.Winsock1.state() != platform::TcpSocket::StateConnected) return;
    if (!tw.net.counts.PeerLeaving && LeavingLine(command)) tw.net.counts.PeerLeaving = true;
    if (!tw.net.counts.PeerLeaving) UpdateHackMeter(tw, count);
}

// ---- The branches carried out here ----

bool Ping(Tablewright& tw, ReceivedCommand&) {
    SendCommand(tw, cmd::Pong(tw.net.counts.SentCount));
    return true;
}

bool Close(Tablewright&, ReceivedCommand&) { return true; }
bool Ignore(Tablewright&, ReceivedCommand&) { return false; }

bool PileCounts(Tablewright& tw, ReceivedCommand& c) {
    auto& counts = tw.FormA().Counts;
    // The row checked that five fields stand here; each goes to its pile as it is found.
    const std::string_view args = c.args;
    int pile = 1;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= args.size() && pile <= 5; ++i) {
        if (i < args.size() && args[i] != ':') continue;
        counts.ShowOpponentCount(pile++, args.substr(from, i - from));
        from = i + 1;
    }
    return true;
}

bool MoveNote(Tablewright& tw, ReceivedCommand& c) {
    const auto f = *SplitFields<3>(c.args, ':');
    auto& notes = tw.FormA().Notes;
    const std::int32_t n = *ParseWhole(f[0]);
    if (!notes.Exists(n)) return false;
    tw.errors.LineMarker = "620";
    notes.PlaceAsOpponents(n, rt::to_double(f[1]), rt::to_double(f[2]));
    tw.errors.LineMarker = "625A";
    return true;
}

bool NewNote(Tablewright& tw, ReceivedCommand&) {
    // A full table would answer with a box; the opponent's note is simply not made.
    if (tw.FormA().Notes.Count() >= kMaxStickyNotes) return false;
    MakeStickyNote(tw);
    return true;
}

bool DropNote(Tablewright& tw, ReceivedCommand& c) {
    DeleteStickyNote(tw, *ParseWhole(c.args));
    return true;
}

bool EditNote(Tablewright& tw, ReceivedCommand& c) {
    const std::size_t at = c.args.rfind(':');
    EditStickyNote(tw, c.args.substr(0, at), *ParseWhole(std::string_view(c.args).substr(at + 1)));
    return true;
}

bool OpponentError(Tablewright& tw, ReceivedCommand& c) {
    AddChat(tw, c.args + " has encountered an error and may become disconnected.", "Game", true);
    return true;
}

bool OpponentLifePoints(Tablewright& tw, ReceivedCommand& c) {
    tw.duel.OppLP = *ParseWhole(c.args);
    tw.FormA().Life.ShowOpponent();
    return true;
}

bool Chat(Tablewright& tw, ReceivedCommand& c) {
    const std::size_t p = c.args.find('<');
    const std::size_t q = c.args.find('>');
    const std::string speaker = c.args.substr(p + 1, q - p - 1);
    const std::string line = q + 2 <= c.args.size() ? c.args.substr(q + 2) : std::string();
    AddReceivedChat(tw, line, speaker);
    return true;
}

bool ChallengeArrives(Tablewright& tw, ReceivedCommand& c) { return ReceivedChallenge(tw, c.args); }
bool Answer(Tablewright& tw, ReceivedCommand& c) { return ReceivedHandshakeAnswer(tw, c.args); }
bool RelayProbe(Tablewright& tw, ReceivedCommand&) { return ReceivedRelayProbe(tw); }
bool OpponentInfo(Tablewright& tw, ReceivedCommand& c) {
    DI_MI(tw, c.args);
    return true;
}

// Handlers that take the argument text alone.
template <bool (*F)(Tablewright&, const std::string&)>
bool Args(Tablewright& tw, ReceivedCommand& c) {
    return F(tw, c.args);
}
template <bool (*F)(Tablewright&, const std::string&, std::int32_t&)>
bool ArgsCls(Tablewright& tw, ReceivedCommand& c) {
    return F(tw, c.args, c.cls);
}
bool PileList(Tablewright& tw, ReceivedCommand& c) { return DI_RD(tw, c.code, c.args); }

// What carries out each row of the command table, in the table's order.
struct Binding {
    std::string_view code;
    CommandHandler handler;
};
constexpr std::array kHandlers = {
    Binding{"ping", Ping},
    Binding{"pong", Close},
    Binding{"ig", Ignore},
    Binding{"ok", Args<DI_OK>},
    Binding{"pe", Args<DI_PE>},
    Binding{"pd", RelayProbe},
    Binding{"us", PileCounts},
    Binding{"sl", MoveNote},
    Binding{"mn", NewNote},
    Binding{"dn", DropNote},
    Binding{"en", EditNote},
    Binding{"dh", Answer},
    Binding{"hs", ChallengeArrives},
    Binding{"ri", Args<DI_RI>},
    Binding{"sc", OpponentError},
    Binding{"wi", Close},
    Binding{"m2", Args<DI_M2>},
    Binding{"cp", Args<DI_CP>},
    Binding{"mi", OpponentInfo},
    Binding{"rd", PileList},
    Binding{"rg", PileList},
    Binding{"rr", PileList},
    Binding{"sg", ArgsCls<DI_SG>},
    Binding{"nl", OpponentLifePoints},
    Binding{"ya", Ignore},
    Binding{"vh", Args<DI_VH>},
    Binding{"ii", Args<DI_II>},
    Binding{"si", Args<DI_SI>},
    Binding{"fc", Args<DI_FC>},
    Binding{"ac", Args<DI_AC>},
    Binding{"r2", Args<DI_R2>},
    Binding{"rc", Args<DI_RC>},
    Binding{"co", Args<DI_CO>},
    Binding{"mv", Args<DI_MV>},
    Binding{"ch", Chat},
    Binding{"lc", ArgsCls<DI_LC>},
    Binding{"rp", Close},
};

static_assert(
    [] {
        if (kHandlers.size() != kCommandRows.size()) return false;
        for (std::size_t i = 0; i < kHandlers.size(); ++i)
            if (kHandlers[i].code != kCommandRows[i].code) return false;
        return true;
    }(),
    "every row of the command table has its handler, in the table's order");

// Runs a row's handler; an error in it is a fault of ours, reported as the dispatcher's.
void Run(Tablewright& tw, const CommandRow& row, ReceivedCommand& c) {
    const CommandHandler handler = kHandlers[static_cast<std::size_t>(&row - kCommandRows.data())].handler;
    bool closing = false;
    auto error = rt::trap([&] { closing = handler(tw, c); });
    if (error) {
        ReportRuntimeError(tw, error->description, rt::cstr(error->number), "DetermineInfo");
        return;
    }
    if (closing) DispatchClosingStep(tw);
}

}  // namespace

void DispatchClosingStep(Tablewright& tw) {
    tw.errors.LineMarker = "925A";
    tw.FormA().Field.HideTemplatePicture();
}

void NoteMalformedCommand(Tablewright& tw) {
    const std::int64_t now = tw.app.clock().now_ms();
    if (tw.net.MalformedNotedMs >= 0 && now - tw.net.MalformedNotedMs < kMalformedNoteGapMs) return;
    tw.net.MalformedNotedMs = now;
    AddChat(tw, "Ignored a malformed command from the opponent.", "Game", false);
}

namespace {

// Inline so that DetermineInfo, which reads every frame, pays no call for it.
inline PeerCommandView Read(std::string_view message) {
    PeerCommandView read;
    if (message.find('~') == std::string_view::npos) return read;
    // The sender appends exactly one count, so a chat line holding the mark keeps it.
    const std::size_t mark = CountMark(message);
    const auto count = mark == std::string_view::npos ? std::nullopt
                                                      : ParseWhole(message.substr(mark + kCountMark.size()));
    if (!count) {
        read.reading = PeerReading::NoCount;
        return read;
    }
    read.count = *count;
    read.body = message.substr(0, mark);
    const std::size_t x = read.body.find('~');
    if (x == std::string_view::npos) {
        read.reading = PeerReading::NoCode;
        return read;
    }
    read.row = FindCommand(read.body.substr(0, x));
    if (!read.row) {
        read.reading = PeerReading::UnknownCode;
        return read;
    }
    read.args = read.body.substr(x + 1);
    read.reading = read.row->sender == Sender::Peer && ArgsFit(read.row->shape, read.args) ? PeerReading::Command
                                                                                           : PeerReading::Malformed;
    return read;
}

}  // namespace

PeerCommandView ReadPeerCommand(std::string_view message) { return Read(message); }

void DetermineInfo(Tablewright& tw, std::string& message, std::int32_t& cls) {
    tw.errors.LineMarker = "600A";
    const PeerCommandView read = Read(message);
    if (read.reading == PeerReading::NotACommand) return;
    if (read.reading == PeerReading::NoCount) {
        NoteMalformedCommand(tw);
        return;
    }
    // -1 marks the relay's own messages: they are not the peer's commands to count.
    const bool counted = read.count != -1;
    // Only a connection's commands are counted.
    if (counted && tw.FormA().Connection.Winsock1.state() == platform::TcpSocket::StateConnected)
        tw.net.counts.ReceivedCount = tw.net.counts.ReceivedCount == std::numeric_limits<std::int32_t>::max()
                                          ? 0
                                          : tw.net.counts.ReceivedCount + 1;
    if (counted) ReadMeter(tw, read.body, read.count);
    message.resize(read.body.size());
    if (read.reading == PeerReading::NoCode) return;

    tw.errors.LineMarker = "610";
    if (read.reading == PeerReading::UnknownCode) {
        DispatchClosingStep(tw);
        return;
    }
    if (read.reading == PeerReading::Malformed) {
        NoteMalformedCommand(tw);
        return;
    }
    // A command's arguments run to the end of its body, which the message now ends with.
    const std::size_t args_at = read.body.size() - read.args.size();
    ReceivedCommand c{std::string(read.row->code), message.substr(args_at), message, cls, false};
    Run(tw, *read.row, c);
}

void RunOwnCommand(Tablewright& tw, const std::string& command) {
    tw.errors.LineMarker = "600A";
    const std::size_t x = command.find('~');
    if (x == std::string::npos) return;
    std::string message = command;
    std::int32_t cls = 0;
    const std::string_view args = std::string_view(command).substr(x + 1);
    tw.errors.LineMarker = "610";
    const CommandRow* row = FindCommand(std::string_view(command).substr(0, x));
    if (!row || row->sender != Sender::Own || !ArgsFit(row->shape, args)) return;
    ReceivedCommand c{std::string(row->code), std::string(args), message, cls, true};
    Run(tw, *row, c);
}

}  // namespace tw
