#pragma once
// The dispatcher of received commands: each row of the command table (net/commands.hpp) with
// what carries it out.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/commands.hpp"

namespace tw {
class Tablewright;

// One command on its way to the handler of its row.
struct ReceivedCommand {
    std::string code;      // in lower case
    std::string args;      // everything after the first "~"
    std::string& message;  // the command without its count
    std::int32_t& cls;     // the caller's variable; some answers pass it on
    bool own = false;      // the table's own call, not the peer's
};

// Carries a command out; false when it ended early, so that the closing step is skipped.
using CommandHandler = bool (*)(Tablewright& tw, ReceivedCommand& c);

// Carries out one command that came from the peer: code "~" arguments "|$|" count. The command
// is counted (a count of -1 is not) and the tamper meter updated; then its row runs, or a
// malformed command is dropped with one line in the duel log. Afterwards message holds the
// command without its count.
void DetermineInfo(Tablewright& tw, std::string& message, std::int32_t& cls);

// How a received message (a command with its count) reads, before anything of it is carried
// out: DetermineInfo acts on this, and a listening table reads a candidate's frames with it
// without acting on them. The views view the message.
enum class PeerReading {
    NotACommand,  // no "~" at all: nothing is done with it
    NoCount,      // no count after the mark: malformed
    NoCode,       // counted, with no "~" before the count
    UnknownCode,  // counted, with a code no row has
    Malformed,    // counted, a row the peer does not send or whose arguments do not fit
    Command,      // counted, a row to carry out
};
struct PeerCommandView {
    PeerReading reading = PeerReading::NotACommand;
    std::int32_t count = 0;           // from NoCode on
    std::string_view body;            // the message before its count, from NoCode on
    const CommandRow* row = nullptr;  // Malformed and Command
    std::string_view args;            // Malformed and Command
};
PeerCommandView ReadPeerCommand(std::string_view message);

// Runs one of the table's own commands ("ok~searchdeck", "ok~viewxcards", ...) through its row,
// uncounted. Only rows the table itself sends are run; anything else is ignored.
void RunOwnCommand(Tablewright& tw, const std::string& command);

// Writes "Ignored a malformed command from the opponent." into the duel log (not sent), at most
// once a second, so that a flood of bad commands costs one line a second and never a box.
void NoteMalformedCommand(Tablewright& tw);

// What every carried-out command ends with: the field slots' design templates stay hidden.
void DispatchClosingStep(Tablewright& tw);

}  // namespace tw
