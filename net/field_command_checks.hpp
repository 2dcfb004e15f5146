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

// The slot the text names when a card lies there on this table (its picture, labels and border
// loaded), whoever controls it; nothing otherwise.
std::optional<int> SlotWithCard(Tablewright& tw, std::string_view slot_text);

// The slot the text names when a card of the opponent's lies there. Anything else, a card of
// the player's own included, is noted as a malformed command and gives nothing; a command that
// OutOfStepCommand drops gives nothing without a line.
std::optional<int> OpponentsCardSlot(Tablewright& tw, std::string_view slot_text);

// The line that tells the player the two tables no longer agree about a slot; at most one a
// second, so that a peer cannot flood the duel log with it.
void NoteOutOfStep(Tablewright& tw, int slot);

// Two cards put down within one round trip name the same slot (each table takes the lowest free
// one), and each table keeps its own. The opponent's card refused because a card of the player's
// own lies in the slot marks the slot: what the opponent sends for it afterwards (the card's
// place, face, ATK and DEF, ...) speaks of the opponent's card, is no fault of the opponent's,
// and is dropped without the malformed line. The mark ends when the opponent takes that card off
// ("rc~"), when a card is put into the slot (SlotTakenAnew), when a command for the slot finds
// no card of the player's own there (it left or was given away), and with a new connection.
void MarkOutOfStep(Tablewright& tw, int slot);

// A card, whoever's, has been put into the slot: the opponent's commands for it are judged
// afresh.
void SlotTakenAnew(Tablewright& tw, int slot);

// Whether the opponent's command for the slot, which holds a card, is to be dropped without a
// line: the slot is marked and the player's own card still lies there. A mark found on a slot
// without the player's own card ends here.
bool OutOfStepCommand(Tablewright& tw, int slot);

}  // namespace tw
