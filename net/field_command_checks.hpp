#pragma once
// What the handlers of the opponent's field commands check before they touch the table. The
// peer is a stranger: a slot, a number or a place that does not fit ends the command as
// malformed, and a card of the player's own is never changed on the peer's word.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tw {
class Tablewright;

// The text before the first (or last) sep and the text after it; nothing without a sep.
std::optional<std::pair<std::string_view, std::string_view>> SplitAtFirst(std::string_view text, char sep);
std::optional<std::pair<std::string_view, std::string_view>> SplitAtLast(std::string_view text, char sep);

// The field slot, 1 to 24, that a command's text names; nothing for any other text.
std::optional<int> FieldSlotNamed(std::string_view slot_text);

// The slot the text names when a card lies there on this table (its picture, labels and border
// loaded), whoever controls it; nothing otherwise.
std::optional<int> SlotWithCard(Tablewright& tw, std::string_view slot_text);

// Whether a card of the player's own lies in the slot.
bool OwnCardIn(Tablewright& tw, int slot);

// The slot an opponent's command names, when a card lies there. A slot out of step gives
// nothing without a line (what the opponent says of it is about its own card, which this table
// never took); anything else that is no slot with a card is noted as malformed and gives nothing.
std::optional<int> CommandSlot(Tablewright& tw, std::string_view slot_text);

// The same for a command that only a card of the opponent's may take: one of the player's own is
// noted as malformed too.
std::optional<int> OpponentsCardSlot(Tablewright& tw, std::string_view slot_text);

// How long a table that gives way has to do so before the player is told that a slot stayed out of
// step: a round trip through a relay or a chat server, with time to spare.
inline constexpr std::int64_t kOutOfStepSettleMs = 5000;

// Two cards put down within one round trip name the same slot, since each table takes its lowest
// free one. Where this table keeps its card there (the table of seat 1 always keeps it; the table
// of seat 2 gives way with its card unless no slot is free), the opponent's card was refused and
// the slot is out of step: every command of the opponent's that names it speaks of that card and
// is dropped without a word, until the tables agree about the slot again (BackInStep). Should the
// slot still be out of step once a table that gives way would have done so, the player is told,
// with what to do, once.
void MarkOutOfStep(Tablewright& tw, int slot);
bool IsOutOfStep(const Tablewright& tw, int slot);
// The tables agree about the slot again: the opponent took the card it put there off the table,
// or this table took the opponent's card there.
void BackInStep(Tablewright& tw, int slot);

// The line that tells the player the two tables no longer agree about a slot, and what to do;
// at most one a second, so that a peer cannot flood the duel log with it. False when it was held
// back for that.
bool NoteOutOfStep(Tablewright& tw, int slot);

}  // namespace tw
