/*
 * Checks the slot named in an opponent's field command before a handler acts on it, and tracks
 * slots where the two tables disagree. CommandSlot and OpponentsCardSlot call FieldSlotNamed and
 * then HoldsCard, noting bad input as malformed. MarkOutOfStep records a slot and starts a single
 * timed check, if none is pending. CheckOutOfStep tells the player through NoteOutOfStep once a
 * slot passes the settling time, with NoteOutOfStep's gap spacing the lines out.
 */
#include "net/field_command_checks.hpp"

#include "cards/card.hpp"
#include "cards/duel_log.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/dispatcher.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_slots.hpp"
#include "table/piles.hpp"

namespace tw {

namespace {

// Minimum time between two out-of-step lines, and the delay before retrying one that was held
// back.
constexpr std::int64_t kOutOfStepNoteGapMs = 1000;

static_assert(kLastFieldSlot < OutOfStepSlots::kSlots, "every field slot can be marked out of step");

// Tells the player of every slot that has been out of step for the settling time and was not told
// of yet, and looks again when the next one is due.
void CheckOutOfStep(Tablewright& tw) {
    auto& marks = tw.net.OutOfStep;
    const std::int64_t now = tw.app.clock().now_ms();
    // Stays -1 while no slot still waits to be told, and then no timer is set.
    std::int64_t next_due = -1;
    for (int slot = kFirstFieldSlot; slot <= kLastFieldSlot; ++slot) {
        if (!marks.Marked(slot) || marks.Told(slot)) continue;
        const std::int64_t due = marks.Since(slot) + kOutOfStepSettleMs;
        // A line held back by the gap between such lines is written once the gap has passed.
        if (now >= due && NoteOutOfStep(tw, slot)) {
            marks.SetTold(slot);
            continue;
        }
        // A held-back line is retried one gap from now, otherwise the check waits for the slot's
        // due time: marked at 0 and now 6000 (due 5000, held back), the next check is at 7000.
        const std::int64_t when = now >= due ? now + kOutOfStepNoteGapMs : due;
        if (next_due < 0 || when < next_due) next_due = when;
    }
    if (next_due < 0) return;
    auto& reactor = tw.app.reactor();
    // The timer keeps a pointer to the table, and when it fires it clears the pending flag before
    // scanning again, so the scan can set a new timer.
    Tablewright* table = &tw;
    marks.SetCheck(reactor, reactor.add_timer(next_due - now, [table] {
        table->net.OutOfStep.CheckFired();
        CheckOutOfStep(*table);
    }));
}

// The slot when a card lies there (its picture, labels and border loaded).
std::optional<int> HoldsCard(Tablewright& tw, std::optional<int> slot) {
    if (!slot || !SlotInUse(tw, *slot) || !tw.FormA().Field.CompanionsLoaded(*slot)) return std::nullopt;
    return slot;
}

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> SplitAtFirst(std::string_view text, char sep) {
    const std::size_t at = text.find(sep);
    if (at == std::string_view::npos) return std::nullopt;
    // The separator belongs to neither side: "3~a:b" split at '~' gives "3" and "a:b". Both parts
    // are views into text.
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::optional<std::pair<std::string_view, std::string_view>> SplitAtLast(std::string_view text, char sep) {
    const std::size_t at = text.rfind(sep);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::optional<int> FieldSlotNamed(std::string_view slot_text) {
    return ParseWhole(slot_text, kFirstFieldSlot, kLastFieldSlot, WholeText::Rounded);
}

std::optional<int> SlotWithCard(Tablewright& tw, std::string_view slot_text) {
    return HoldsCard(tw, FieldSlotNamed(slot_text));
}

bool OwnCardIn(Tablewright& tw, int slot) { return SlotInUse(tw, slot) && IsOwnCard(tw, tw.field.FieldCards[slot]); }

std::optional<int> CommandSlot(Tablewright& tw, std::string_view slot_text) {
    const auto named = FieldSlotNamed(slot_text);
    // An out-of-step slot is checked before HoldsCard, so it gives nothing without a malformed
    // note.
    if (named && IsOutOfStep(tw, *named)) return std::nullopt;
    const auto slot = HoldsCard(tw, named);
    if (!slot) NoteMalformedCommand(tw);
    return slot;
}

std::optional<int> OpponentsCardSlot(Tablewright& tw, std::string_view slot_text) {
    const auto slot = CommandSlot(tw, slot_text);
    // CommandSlot has already noted its own refusals, so only the own-card case is noted here, and
    // each refusal is noted once.
    if (slot && IsOwnCard(tw, tw.field.FieldCards[*slot])) {
        NoteMalformedCommand(tw);
        return std::nullopt;
    }
    return slot;
}

void MarkOutOfStep(Tablewright& tw, int slot) {
    tw.net.OutOfStep.Mark(slot, tw.app.clock().now_ms());
    // While a timer is pending, its scan covers this mark, so only one timer runs at a time.
    if (!tw.net.OutOfStep.CheckPending()) CheckOutOfStep(tw);
}

bool IsOutOfStep(const Tablewright& tw, int slot) { return tw.net.OutOfStep.Marked(slot); }

void BackInStep(Tablewright& tw, int slot) { tw.net.OutOfStep.Forget(slot); }

bool NoteOutOfStep(Tablewright& tw, int slot) {
    const std::int64_t now = tw.app.clock().now_ms();
    // A negative stamp means no line has been written yet. Written at 2000, a line asked for at
    // 2500 is held back (500 < 1000).
    if (tw.net.OutOfStepNotedMs >= 0 && now - tw.net.OutOfStepNotedMs < kOutOfStepNoteGapMs) return false;
    tw.net.OutOfStepNotedMs = now;
    const std::string here = OwnCardIn(tw, slot) ? " (here " + CardMarkup(tw.field.FieldCards[slot]) + ")" : "";
    AddChat(tw,
            "Out of step with the opponent: each table shows only its own card in slot " + rt::cstr(slot) + here +
                ". To play on in step, both players take their card in that slot off the table, then put it down "
                "again.",
            "Game", false);
    return true;
}

}  // namespace tw
