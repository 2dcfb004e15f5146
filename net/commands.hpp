#pragma once
// The duel protocol's commands as text: the one table of every code with who may send it, how
// its arguments must look and an example, and one builder per code a table sends. No window
// code here, so that every subsystem may build what it sends, and the dispatcher, the tests and
// the fuzzers' dictionary read the same table.
//
// A command is its code, "~" and its arguments. Adding one: a builder here, a row in
// kCommandRows, and its handler in the dispatcher's list, in the same place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/rt/rt.hpp"

namespace tw {

// How a row's arguments must look before its handler may see them. The peer is a stranger:
// anything else is dropped as malformed.
enum class ArgShape {
    Any,
    WholeNumber,   // a whole 32-bit number
    FiveCounts,    // five whole numbers from 0 up, joined by ":"
    NoteIndex,     // a sticky note's number, 1 to kLastNoteNumber
    NotePosition,  // note:top:left
    NoteText,      // text:note, the note after the last ":"
    Challenge,     // at least 15 digits and nothing else
    PlayerInfo,    // name:version:seat:online: with the seat 1 to 4, read from the right
    ChatLine,      // "<", the speaker, ">", a blank and the text
    Slot,          // a field slot, 1 to 24
    SlotTilde,     // a slot, "~" and the rest
    SlotColon,     // a slot, ":" and the rest
};

// Who may send a code.
enum class Sender {
    Peer,    // the opponent (the relay's messages among them)
    Own,     // only the table itself, through RunOwnCommand
    Nobody,  // no program of this system sends it; from the peer it is malformed
};

struct CommandRow {
    std::string_view code;
    Sender sender;
    ArgShape shape;
    std::string_view example;  // well-formed arguments, as a legitimate sender writes them
};

// The highest sticky note a command may name: the duel window's number of notes.
inline constexpr std::int32_t kLastNoteNumber = 25;

// Every code of the duel protocol, in the order the dispatcher tests them. A code with no row is
// counted and ends with the closing step only; so does "rp", the resend request, which a table
// sends when a frame number was skipped but which no table carries out.
inline constexpr std::array kCommandRows = {
    CommandRow{"ping", Sender::Peer, ArgShape::Any, "0"},
    CommandRow{"pong", Sender::Peer, ArgShape::Any, "12"},
    CommandRow{"ig", Sender::Peer, ArgShape::Any, "x"},
    CommandRow{"ok", Sender::Own, ArgShape::Any, "searchdeck"},
    CommandRow{"pe", Sender::Peer, ArgShape::Any, "searchdeck"},
    CommandRow{"pd", Sender::Peer, ArgShape::Any, "c"},
    CommandRow{"us", Sender::Peer, ArgShape::FiveCounts, "5:33:1:0:2"},
    CommandRow{"sl", Sender::Peer, ArgShape::NotePosition, "1:2985:4005"},
    CommandRow{"mn", Sender::Peer, ArgShape::WholeNumber, "1"},
    CommandRow{"dn", Sender::Peer, ArgShape::NoteIndex, "1"},
    CommandRow{"en", Sender::Peer, ArgShape::NoteText, "Ann`s Sticky Note:1"},
    CommandRow{"dh", Sender::Peer, ArgShape::Any, "66"},
    CommandRow{"hs", Sender::Peer, ArgShape::Challenge, "1234567891234567"},
    CommandRow{"ri", Sender::Peer, ArgShape::SlotColon, "3:1800:1200"},
    CommandRow{"sc", Sender::Peer, ArgShape::Any, "Ann"},
    CommandRow{"wi", Sender::Peer, ArgShape::Any, "x"},
    CommandRow{"m2", Sender::Peer, ArgShape::SlotTilde, "3~1:2"},
    CommandRow{"cp", Sender::Peer, ArgShape::WholeNumber, "3"},
    CommandRow{"mi", Sender::Peer, ArgShape::PlayerInfo, "Ann:20:1:0:"},
    CommandRow{"rd", Sender::Peer, ArgShape::Any, "<BWX Ember Drake"},
    CommandRow{"rg", Sender::Peer, ArgShape::Any, "<BWX Ember Drake"},
    CommandRow{"rr", Sender::Peer, ArgShape::Any, "<BWX Ember Drake"},
    CommandRow{"sg", Sender::Peer, ArgShape::Any, "D"},
    CommandRow{"nl", Sender::Peer, ArgShape::WholeNumber, "7200"},
    CommandRow{"ya", Sender::Nobody, ArgShape::Any, "3"},
    CommandRow{"vh", Sender::Peer, ArgShape::SlotTilde, "3~1"},
    CommandRow{"ii", Sender::Peer, ArgShape::SlotTilde, "3~Ember Drake:BWX"},
    CommandRow{"si", Sender::Peer, ArgShape::Slot, "3"},
    CommandRow{"fc", Sender::Peer, ArgShape::SlotTilde, "3~0"},
    CommandRow{"ac", Sender::Peer, ArgShape::Slot, "3"},
    CommandRow{"r2", Sender::Peer, ArgShape::Slot, "3"},
    CommandRow{"rc", Sender::Peer, ArgShape::Slot, "3"},
    CommandRow{"co", Sender::Peer, ArgShape::SlotColon, "3:2"},
    CommandRow{"mv", Sender::Peer, ArgShape::SlotTilde, "3~2070:505"},
    CommandRow{"ch", Sender::Peer, ArgShape::ChatLine, "<Ann> hello"},
    CommandRow{"lc", Sender::Peer, ArgShape::SlotTilde, "3~Ember Drake:BWX"},
    CommandRow{"rp", Sender::Peer, ArgShape::Any, "4"},
};

// Every row, in the order the codes are tested.
std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(std::string_view code);  // code in any letter case

bool ArgsFit(ArgShape shape, std::string_view args);

// How a whole number off the wire may be written.
enum class WholeText {
    Plain,    // an optional "-" and decimal digits, as this program writes a whole number
    Rounded,  // also blanks, a "+" and a fraction rounded half to even, as a card's place, its
              // seat and its grid place have always been read: a place off the whole twip goes
              // out as "2070.5"
};

namespace detail {
// The general number rule's reading, for a text that is not plain.
std::optional<std::int32_t> RoundedWhole(std::string_view s, std::int32_t low, std::int32_t high);
}  // namespace detail

// The one reader of the wire's whole numbers: the value when it lies within low..high. Plain text
// is read here without a call, as the receiver reads several numbers in every frame.
inline std::optional<std::int32_t> ParseWhole(std::string_view s, std::int32_t low = INT32_MIN,
                                              std::int32_t high = INT32_MAX, WholeText text = WholeText::Plain) {
    const bool negative = !s.empty() && s.front() == '-';
    // The magnitude of the smallest 32-bit number is one more than that of the largest.
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (const auto magnitude = rt::parse_digits(s.substr(negative ? 1 : 0), negative ? kLargest + 1 : kLargest)) {
        const auto value = static_cast<std::int64_t>(*magnitude);
        const std::int64_t n = negative ? -value : value;
        if (n < low || n > high) return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    // A plain text out of bounds is out of them by the general rule too.
    if (text == WholeText::Rounded) return detail::RoundedWhole(s, low, high);
    return std::nullopt;
}

// Exactly N fields of s split at sep, as views, without building a list. The fields are short,
// so one loop over the bytes beats a search per field.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> SplitFields(std::string_view s, char sep) {
    std::array<std::string_view, N> out;
    std::size_t field = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != sep) continue;
        if (field + 1 == N) return std::nullopt;
        out[field++] = s.substr(from, i - from);
        from = i + 1;
    }
    if (field + 1 != N) return std::nullopt;
    out[field] = s.substr(from);
    return out;
}

// Positions on the table go out as plain decimal numbers where they are whole twips.
std::string TwipsText(double v);

// One builder per command this table sends; each gives the command's exact text.
namespace cmd {

// The piles the opponent may ask to see.
enum class Pile { Deck, Graveyard, Removed };

std::string Pong(std::int32_t count);
std::string Ok(std::string_view action);  // "searchdeck", "viewxcards", "drawcard", "showcard"
std::string PileCounts(int hand, int deck, int graveyard, int removed, int extra);
std::string MoveNote(int note, double top, double left);
std::string NewNote(int note);
std::string DropNote(int note);
std::string EditNote(std::string_view text, int note);
std::string Answer(std::string_view answer);
std::string Challenge(std::string_view digits);
std::string AtkDef(int slot, std::string_view atk, std::string_view def);
std::string ErrorNotice(std::string_view user_name);
std::string GridPlace(int slot, int row, int col);
std::string Phase(int phase);
std::string PlayerInfo(std::string_view info);
std::string DeckList(std::string_view list);
std::string GraveyardList(std::string_view list);
std::string RemovedList(std::string_view list);
std::string AskForPile(Pile pile);
std::string LifePoints(std::int32_t lp);
std::string Sideways(int slot, bool sideways);
std::string Identity(int slot, std::string_view name, std::string_view set);
std::string AskIdentity(int slot);
std::string FaceDown(int slot, bool face_down);
std::string AddCounter(int slot);
std::string RemoveCounter(int slot);
std::string OffField(int slot);
std::string GiveControl(int slot, int seat);
std::string Move(int slot, double left, double top);
std::string Chat(std::string_view speaker, std::string_view text);
std::string PutDown(int slot, std::string_view name, std::string_view set);
std::string PutDownFaceDown(int slot);  // the peer learns neither name nor set
std::string Resend(int frame);

}  // namespace cmd

}  // namespace tw
