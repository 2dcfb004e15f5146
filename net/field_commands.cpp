// The opponent's cards arriving on the shared field and leaving it, their ATK and DEF, and the
// opponent's question for what a card is. A card of the player's own is never replaced, taken
// off or named on the opponent's word.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.hpp"
#include "cards/card_lookup.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/dispatcher.hpp"
#include "net/field_command_checks.hpp"
#include "net/received_commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_pictures.hpp"
#include "table/field_slots.hpp"

namespace tw {

namespace {

// How a card put down face down is named to the other table.
constexpr std::string_view kBackName = "back";

}  // namespace

bool DI_LC(Tablewright& tw, const std::string& args, std::int32_t& cls) {
    const auto parts = SplitAtFirst(args, '~');
    // A card name may hold ":", a set code never does.
    const auto identity = parts ? SplitAtLast(parts->second, ':') : std::nullopt;
    const auto slot = parts ? FieldSlotNamed(parts->first) : std::nullopt;
    if (!identity || !slot) {
        NoteMalformedCommand(tw);
        return false;
    }
    // Both players put cards into the lowest free slot, so two cards put down within one round
    // trip name the same one. The table of seat 2 gives way: its card goes to its lowest free slot,
    // where the opponent is told it lies, and the opponent's card takes the slot named. The table
    // of seat 1, or one without a free slot, keeps its card, and the slot is out of step.
    if (OwnCardIn(tw, *slot) && !(tw.net.conn.PlayerNumber == 2 && MoveOwnCardToFreeSlot(tw, *slot) != 0)) {
        MarkOutOfStep(tw, *slot);
        return false;
    }
    if (OpenControl(tw, true, -1, false) == kNoFreeSlot) {
        NoteOutOfStep(tw, *slot);
        return false;
    }

    // The card is made apart from the slot's record, which only a placement replaces: one that is
    // refused (a card without a name) leaves the card that lies there as it was. Nothing of that
    // card stays with the new one (sideways, counters, face).
    Card card;
    if (identity->first == kBackName) {
        card.Name = std::string(kBackName);
        card.SetCode = std::string(identity->second);
    } else {
        card = PeerNamedCard(tw, std::string(identity->second), std::string(identity->first));
    }
    card.Slot = *slot;
    if (cls == 0) cls = tw.net.conn.PlayerNumber == 2 ? 1 : 2;
    if (PutCardOnField(tw, card, cls) == 0) return false;
    // The opponent's card lies where its table says: whatever the slot was out of step about is over.
    BackInStep(tw, *slot);
    return true;
}

bool DI_RC(Tablewright& tw, const std::string& args) {
    // The opponent's card refused here has left its table: the tables agree about the slot again,
    // and whatever lies here is not that card.
    const auto named = FieldSlotNamed(args);
    if (named && IsOutOfStep(tw, *named)) {
        BackInStep(tw, *named);
        return false;
    }
    // A card already gone (or never placed here) is nothing to take off, and an own card is never
    // removed on the opponent's word.
    const auto s = SlotWithCard(tw, args);
    if (!s || IsOwnCard(tw, tw.field.FieldCards[*s])) return false;
    Card& card = tw.field.FieldCards[*s];
    FreeGridPlace(tw, *s);
    card.PictureDrawn = false;
    card.Counters = 0;
    tw.FormA().Field.HideSlot(*s);
    RemoveFieldCard(tw, static_cast<std::int16_t>(*s));
    return true;
}

bool DI_RI(Tablewright& tw, const std::string& args) {
    // The owner takes ":" out of what it types, so slot, ATK and DEF are exactly three fields.
    const auto fields = rt::split(args, ":");
    if (fields.ubound() != 2) {
        NoteMalformedCommand(tw);
        return false;
    }
    const auto s = OpponentsCardSlot(tw, fields[0]);
    if (!s) return false;
    Card& card = tw.field.FieldCards[*s];
    card.CurrentAtk = fields[1];
    card.CurrentDef = fields[2];
    // A label that shows the card's name keeps it; one that shows ATK/DEF shows the new values.
    tw.FormA().Field.ShowAtkDef(*s, card);
    return true;
}

bool DI_SI(Tablewright& tw, const std::string& args) {
    // Asked about a slot out of step, the opponent means its own card there: nothing is told.
    const auto s = CommandSlot(tw, args);
    if (!s) return false;
    const Card& card = tw.field.FieldCards[*s];
    // What an own card face down is stays hidden; a card this table does not know itself has
    // nothing to tell (its name here is a stand-in the asker would look up as a bad card).
    if (card.Flipped && IsOwnCard(tw, card)) return false;
    if (card.Name == kFaceDownCard || card.Name == kBackName || card.Name.empty()) return false;
    SendCommand(tw, cmd::Identity(*s, card.Name, card.SetCode));
    return true;
}

}  // namespace tw
