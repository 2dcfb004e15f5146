// The opponent's moves on the cards of the shared field, carried out on this table: its copy of
// the card moves (mirrored top to bottom), turns, flips, counts counters, changes hands and
// learns its name. Nothing is sent back but "si~", the question for a card this table does not
// know.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card.hpp"
#include "cards/card_info.hpp"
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

// A table position the peer may name, in twips: far beyond any table, within 16 bits.
constexpr std::int32_t kFarthestTwips = 32767;

void AskIdentity(Tablewright& tw, int slot) { SendCommand(tw, cmd::AskIdentity(slot)); }

// The card panel's back colour after the opponent changed a card, from that card's kind; the
// panel's text stays what it was.
void PanelColour(Tablewright& tw, const Card& c) {
    const std::string attribute = rt::lcase(c.Attribute);
    platform::Color colour = kPanelPlain;
    if (attribute == "trap") colour = kPanelTrap;
    if (attribute == "magic" || attribute == "spell") colour = kPanelSpell;
    if (rt::contains_ci(c.Group, "fusion")) colour = kPanelFusion;
    if (rt::contains_ci(c.Group, "effect")) colour = kPanelEffect;
    tw.FormA().CardInfo.Tint(colour);
}

bool Malformed(Tablewright& tw) {
    NoteMalformedCommand(tw);
    return false;
}

// The field-spell zones: the owner's table records a field spell there without a grid entry.
bool FieldSpellZone(std::int32_t column) {
    return column == kFieldSpellOwnColumn || column == kFieldSpellOpponentColumn;
}

// A card on the table and the two numbers of "slot~first:second"; anything else is noted as
// malformed and gives nothing, and so does, without a line, a slot out of step.
struct SlotAndPair {
    int slot;
    std::string_view first;
    std::string_view second;
};
std::optional<SlotAndPair> CardAndPair(Tablewright& tw, const std::string& args) {
    const auto parts = SplitAtFirst(args, '~');
    const auto pair = parts ? SplitAtFirst(parts->second, ':') : std::nullopt;
    if (!pair) {
        NoteMalformedCommand(tw);
        return std::nullopt;
    }
    const auto s = CommandSlot(tw, parts->first);
    if (!s) return std::nullopt;
    return SlotAndPair{*s, pair->first, pair->second};
}

// The same for a card of the opponent's; one of the player's own is noted as malformed too.
std::optional<SlotAndPair> OpponentsCardAndPair(Tablewright& tw, const std::string& args) {
    auto command = CardAndPair(tw, args);
    if (command && IsOwnCard(tw, tw.field.FieldCards[command->slot])) {
        NoteMalformedCommand(tw);
        return std::nullopt;
    }
    return command;
}

}  // namespace

bool DI_II(Tablewright& tw, const std::string& args) {
    const auto parts = SplitAtFirst(args, '~');
    // A card name may hold ":", a set code never does.
    const auto identity = parts ? SplitAtLast(parts->second, ':') : std::nullopt;
    if (!identity) return Malformed(tw);
    // The name of the opponent's own card in a slot out of step is not the name of what lies here.
    const auto s = CommandSlot(tw, parts->first);
    if (!s) return false;
    Card& rec = tw.field.FieldCards[*s];
    // A card of the player's own is named by the peer only when it came to the player without
    // its name (given face down); a card the player knows keeps what it is.
    if (IsOwnCard(tw, rec) && rec.Name != kFaceDownCard) return false;

    const std::string name(identity->first);
    const std::string set(identity->second);
    const bool same_card = rec.Name == name && rec.SetCode == set;
    rec.PictureDrawn = false;
    rec.Name = name;
    rec.SetCode = set;
    const Card copy = rec;
    tw.errors.LineMarker = "72C";

    const bool hidden = copy.Flipped && copy.Controller != tw.net.conn.PlayerNumber;
    Card found = hidden ? LookupCard(tw, set, name) : PeerNamedCard(tw, set, name);
    if (hidden) {
        found.Name = kFaceDownCard;
        found.SetCode = "extras";
        found.Desc.clear();
    }
    // What the card is comes from the lookup; where and how it lies on the table stays.
    found.Flipped = copy.Flipped;
    found.Slot = copy.Slot;
    found.Counters = copy.Counters;
    found.Controller = copy.Controller;
    found.Fusion = copy.Fusion;
    found.Horizontal = copy.Horizontal;
    found.GridRow = copy.GridRow;
    found.GridCol = copy.GridCol;
    // ATK and DEF the owner set stay while the card is the same one; a card that only now shows
    // what it is starts from its printed values, as a card put on the table does.
    found.CurrentAtk = same_card ? copy.CurrentAtk : found.Atk;
    found.CurrentDef = same_card ? copy.CurrentDef : found.Def;
    found.PictureDrawn = false;
    rec = found;

    tw.FormA().Field.ShowFace(*s, rec, false);
    tw.errors.LineMarker = "91C";
    PanelColour(tw, rec);
    DrawFieldCard(tw, rec);
    return true;
}

bool DI_MV(Tablewright& tw, const std::string& args) {
    const auto command = CardAndPair(tw, args);
    if (!command) return false;
    // A table that sends the place of every card released, ours included, is an honest one: our
    // card stays where we put it, and nothing about it is worth a line.
    if (IsOwnCard(tw, tw.field.FieldCards[command->slot])) return false;
    const auto left = ParseWhole(command->first, -kFarthestTwips, kFarthestTwips, WholeText::Rounded);
    const auto top = ParseWhole(command->second, -kFarthestTwips, kFarthestTwips, WholeText::Rounded);
    if (!left || !top) return Malformed(tw);
    const int s = command->slot;

    // The opponent's table is this one upside down; left and right are the same.
    tw.FormA().Field.PlaceOpponentsCard(s, *left, *top);
    return true;
}

bool DI_AC(Tablewright& tw, const std::string& args) {
    const auto s = OpponentsCardSlot(tw, args);
    if (!s) return false;
    Card& card = tw.field.FieldCards[*s];
    if (card.Counters == std::numeric_limits<std::int32_t>::max()) return Malformed(tw);
    ++card.Counters;
    tw.FormA().Field.ShowCounters(*s, card.Counters);
    return true;
}

bool DI_R2(Tablewright& tw, const std::string& args) {
    const auto s = OpponentsCardSlot(tw, args);
    if (!s) return false;
    Card& card = tw.field.FieldCards[*s];
    const std::int64_t count = static_cast<std::int64_t>(card.Counters) - 1;
    card.Counters = count < 1 ? 0 : static_cast<std::int32_t>(count);
    tw.FormA().Field.ShowCountersLeft(*s, count, card.Counters == 0);
    return true;
}

bool DI_FC(Tablewright& tw, const std::string& args) {
    const auto parts = SplitAtFirst(args, '~');
    if (!parts) return Malformed(tw);
    const auto s = OpponentsCardSlot(tw, parts->first);
    if (!s) return false;
    Card& card = tw.field.FieldCards[*s];
    card.PictureDrawn = false;
    tw.errors.LineMarker = "176C";
    card.Flipped = parts->second != "0";
    tw.FormA().Field.ShowFace(*s, card, true);
    // Put down face down, so this table never learnt its name: once is enough to ask.
    if (!card.Flipped && card.Name == kFaceDownCard) AskIdentity(tw, *s);
    tw.errors.LineMarker = "187C";
    PanelColour(tw, card);
    DrawFieldCard(tw, card);
    tw.errors.LineMarker = "197C";
    return true;
}

bool DI_VH(Tablewright& tw, const std::string& args) {
    const auto parts = SplitAtFirst(args, '~');
    if (!parts) return Malformed(tw);
    const auto s = OpponentsCardSlot(tw, parts->first);
    if (!s) return false;
    Card& card = tw.field.FieldCards[*s];
    card.PictureDrawn = false;
    card.Horizontal = parts->second != "0";
    const double width = card.Horizontal ? kSidewaysWidth : kUprightWidth;
    const double height = card.Horizontal ? kSidewaysHeight : kUprightHeight;
    // The owner turns the card about its top edge, which is the bottom edge here.
    tw.FormA().Field.TurnAboutBottom(*s, width, height);
    tw.errors.LineMarker = "226C";
    PanelColour(tw, card);
    DrawFieldCard(tw, card);
    return true;
}

bool DI_CO(Tablewright& tw, const std::string& args) {
    const auto parts = SplitAtFirst(args, ':');
    if (!parts) return Malformed(tw);
    const auto s = OpponentsCardSlot(tw, parts->first);
    if (!s) return false;
    // A card goes to one of the two players; any other seat would make it nobody's.
    const auto seat = ParseWhole(parts->second, 1, 2, WholeText::Rounded);
    if (!seat) return Malformed(tw);
    tw.errors.LineMarker = "254C";
    Card& card = tw.field.FieldCards[*s];
    auto& slots = tw.FormA().Field;
    // The giver's table frees the card's place on the grid; so does this one, or the two grids
    // would no longer agree.
    FreeGridPlace(tw, *s);
    card.Controller = *seat;
    if (*seat == tw.net.conn.PlayerNumber) {
        slots.ColourBorder(*s, kOwnBorderColour);
        if (card.Name == kFaceDownCard) AskIdentity(tw, *s);
        return true;
    }
    slots.ColourBorder(*s, *seat == 1 ? kSeat1BorderColour : kSeat2BorderColour);
    tw.errors.LineMarker = "275C";
    return true;
}

bool DI_M2(Tablewright& tw, const std::string& args) {
    const auto command = OpponentsCardAndPair(tw, args);
    if (!command) return false;
    auto& grid = tw.field.FieldGrid;
    const auto row = ParseWhole(command->first, 0, grid.ubound(1), WholeText::Rounded);
    const auto column = ParseWhole(command->second, 0, grid.ubound(2), WholeText::Rounded);
    if (!row || !column) return Malformed(tw);
    const int s = command->slot;
    tw.errors.LineMarker = "334C";
    FreeGridPlace(tw, s);
    Card& card = tw.field.FieldCards[s];
    card.GridRow = *row;
    card.GridCol = *column;
    // A place another card holds stays its: the owner's table puts a card into a full row
    // without taking a place, and so does this one.
    if (!FieldSpellZone(*column) && grid(*row, *column) < 1) grid(*row, *column) = s;
    PositionFieldCard(tw, static_cast<std::int16_t>(s));
    return true;
}

}  // namespace tw
