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

namespace tw {

namespace {

constexpr std::int64_t kOutOfStepNoteGapMs = 1000;

static_assert(kLastFieldSlot < OutOfStepSlots::kSlots, "every field slot can be marked out of step");

bool OwnCardIn(Tablewright& tw, int slot) { return SlotInUse(tw, slot) && IsOwnCard(tw, tw.field.FieldCards[slot]); }

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> SplitAtFirst(std::string_view text, char sep) {
    const std::size_t at = text.find(sep);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::optional<std::pair<std::string_view, std::string_view>> SplitAtLast(std::string_view text, char sep) {
    const std::size_t at = text.rfind(sep);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::optional<int> SlotWithCard(Tablewright& tw, std::string_view slot_text) {
    const auto slot = ParseWhole(slot_text, kFirstFieldSlot, kLastFieldSlot, WholeText::Rounded);
    if (!slot || !SlotInUse(tw, *slot)) return std::nullopt;
    if (!tw.FormA().Field.CompanionsLoaded(*slot)) return std::nullopt;
    return slot;
}

std::optional<int> OpponentsCardSlot(Tablewright& tw, std::string_view slot_text) {
    const auto slot = SlotWithCard(tw, slot_text);
    if (slot && OutOfStepCommand(tw, *slot)) return std::nullopt;
    if (!slot || IsOwnCard(tw, tw.field.FieldCards[*slot])) {
        NoteMalformedCommand(tw);
        return std::nullopt;
    }
    return slot;
}

void NoteOutOfStep(Tablewright& tw, int slot) {
    const std::int64_t now = tw.app.clock().now_ms();
    if (tw.net.OutOfStepNotedMs >= 0 && now - tw.net.OutOfStepNotedMs < kOutOfStepNoteGapMs) return;
    tw.net.OutOfStepNotedMs = now;
    AddChat(tw, "Out of step with the opponent: slot " + rt::cstr(slot) + ".", "Game", false);
}

void MarkOutOfStep(Tablewright& tw, int slot) {
    if (OwnCardIn(tw, slot)) tw.net.OutOfStep.Mark(slot);
}

void SlotTakenAnew(Tablewright& tw, int slot) { tw.net.OutOfStep.Forget(slot); }

bool OutOfStepCommand(Tablewright& tw, int slot) {
    if (!tw.net.OutOfStep.Marked(slot)) return false;
    if (OwnCardIn(tw, slot)) return true;
    tw.net.OutOfStep.Forget(slot);
    return false;
}

}  // namespace tw
