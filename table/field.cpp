/*
 * Places cards in the duel field's numbered slots and keeps three things in step: the FieldCards
 * records, the FieldGrid of row and column places, and each slot's picture, border and name label
 * on the duel form. PutCardOnField is the entry point: OpenControl picks and loads a slot,
 * GetCardLocation books a grid place, PositionFieldCard turns that place into screen coordinates,
 * and for the player's own card TellPlacement sends the peer the commands that rebuild it.
 * MoveOwnCardToFreeSlot carries an own card to another slot and retells the peer. OpenControl
 * reports a runtime error and answers kNoFreeSlot, which both placing functions turn into a return
 * of 0.
 */
#include "table/field.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "cards/card.hpp"
#include "cards/card_lookup.hpp"
#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field_pictures.hpp"
#include "table/piles.hpp"

namespace tw {

namespace {

// Tops of grid rows 0 to 3 as seat 1 sees them; FieldRowTop reads the table backwards for player
// 2.
constexpr double kRowTopsSeat1[] = {505, 1990, 3825, 5340};

bool is_field_slot(int slot) { return slot >= kFirstFieldSlot && slot <= kLastFieldSlot; }

std::string card_markup(const Card& c) { return "{card='" + c.Name + "' set='" + c.SetCode + "'}"; }

void report(Tablewright& tw, const rt::RuntimeError& e, const char* procedure) {
    ReportRuntimeError(tw, e.description, rt::cstr(e.number), procedure);
}

// Every grid place the slot holds goes to `to`: -1 frees it, as a card that replaces another in
// its slot must not leave the old card's place taken.
void hand_places_of(Tablewright& tw, int slot, int to) {
    for (int row = 0; row <= tw.field.FieldGrid.ubound(1); ++row)
        for (int col = 0; col <= tw.field.FieldGrid.ubound(2); ++col)
            if (tw.field.FieldGrid(row, col) == slot) tw.field.FieldGrid(row, col) = to;
}

// What the peer is told of the own card in slot s as it lies there, in the order a placement
// tells it; with `announce`, the placement's duel-log lines go out between the commands, as when
// the player puts the card down. A face-down card's name and set never leave this table.
void TellPlacement(Tablewright& tw, std::int16_t s, bool announce) {
    const Card& rec = tw.field.FieldCards[s];
    const auto& picture = tw.FormA().Field.cardstencil[s];
    const auto position = [&] { return cmd::Move(s, picture.left(), picture.top()); };
    const std::string place = cmd::GridPlace(s, rec.GridRow, rec.GridCol);
    if (rec.Flipped) {
        SendCommand(tw, cmd::PutDownFaceDown(s));
        SendCommand(tw, cmd::FaceDown(s, true));
        SendCommand(tw, position());
        SendCommand(tw, place);
        SendCommand(tw, cmd::FaceDown(s, true));
    } else {
        SendCommand(tw, cmd::PutDown(s, rec.Name, rec.SetCode));
        SendCommand(tw, position());
        SendCommand(tw, place);
        if (announce) AddChat(tw, tw.prefs.UserName + " has put down a " + card_markup(rec), "Game", true);
        SendCommand(tw, cmd::FaceDown(s, false));
    }
    if (rec.Horizontal) {
        if (announce && !rec.Flipped)
            AddChat(tw, tw.prefs.UserName + " turned " + card_markup(rec) + " horizontal", "Game", true);
        SendCommand(tw, cmd::Sideways(s, true));
    }
    SendCommand(tw, position());
}

}  // namespace

// Player 2 sees the rows mirrored: row 1 reads index 2 and gets 3825, where player 1 gets 1990. A
// row outside 0 to 3 answers -1, which PositionFieldCard takes as leaving the top as it is.
double FieldRowTop(std::int32_t player_number, int row) {
    if (row < 0 || row > 3) return -1;
    return kRowTopsSeat1[player_number == 2 ? 3 - row : row];
}

// Columns lie 1260 apart from 810: column 3 is at 4590 and column 6 at 8370; any other column
// answers -1.
double FieldColumnLeft(int column) {
    if (column < 0 || column > 6) return -1;
    return 810 + 1260 * column;
}

// With find_only the slot is only chosen; otherwise its picture, both labels and border are loaded
// where absent, so a caller can use all four at once.
std::int16_t OpenControl(Tablewright& tw, bool find_only, std::int16_t slot, bool /*reverse*/) {
    std::int16_t result = kNoFreeSlot;
    const auto err = rt::trap([&] {
        auto& duel = tw.FormA();
        if (slot != -1) {
            // Slot 0 is the template and 25 means "none": a named slot outside 1 to 24 is none.
            result = is_field_slot(slot) ? slot : kNoFreeSlot;
        } else {
            const int highest = duel.Field.cardstencil.ubound();
            int found = 0;
            // The first unloaded index from 1 up is free; with none, the next one past the highest
            // is tried, and it still has to pass is_field_slot.
            for (int i = 1; i <= highest && found == 0; ++i)
                if (!duel.Field.cardstencil.exists(i)) found = i;
            if (found == 0) {
                found = highest + 1;
                tw.errors.LineMarker = "2215A";
            }
            result = is_field_slot(found) ? static_cast<std::int16_t>(found) : kNoFreeSlot;
        }
        if (result == kNoFreeSlot || find_only) return;
        if (!duel.Field.cardstencil.exists(result)) duel.Field.cardstencil.load(result);
        if (!duel.Field.Label4.exists(result)) duel.Field.Label4.load(result);
        if (!duel.Field.Label5.exists(result)) duel.Field.Label5.load(result);
        if (!duel.Field.Shape1.exists(result)) duel.Field.Shape1.load(result);
    });
    if (err) {
        report(tw, *err, "OpenControl");
        return kNoFreeSlot;  // so that no caller places a card after a failure
    }
    return result;
}

// Books a grid place for the card and writes it into GridRow and GridCol; the card's Slot must
// already be set, as that is what the grid stores.
void GetCardLocation(Tablewright& tw, Card& card, std::int32_t owner) {
    const auto err = rt::trap([&] {
        const std::string attribute = rt::lcase(card.Attribute);
        const bool spell_or_trap = attribute == "magic" || attribute == "spell" || attribute == "trap";
        // For owners 1 and 2 this picks the seat-2 rows exactly for owner 2, whichever player is
        // local; the grid is fixed by seat, and FieldRowTop mirrors it on screen.
        const bool seat2 = tw.net.conn.PlayerNumber == 2 ? owner == 2 : owner != tw.net.conn.PlayerNumber;
        const int monster_row = seat2 ? kSeat2MonsterRow : kSeat1MonsterRow;
        card.GridRow = spell_or_trap ? (seat2 ? kSeat2SpellRow : kSeat1SpellRow) : monster_row;
        tw.errors.LineMarker = "1696A";

        // A field spell sits in the monster row at a fixed column and books no FieldGrid place.
        if (rt::lcase(card.Icon) == "field") {
            card.GridRow = monster_row;
            card.GridCol = owner == tw.net.conn.PlayerNumber ? kFieldSpellOwnColumn : kFieldSpellOpponentColumn;
            return;
        }
        // The first of columns 1 to 5 holding no slot (0, or -1 once freed) takes the card; with
        // all five taken, GridCol keeps what it held.
        for (int col = 1; col <= 5; ++col) {
            if (tw.field.FieldGrid(card.GridRow, col) < 1) {
                card.GridCol = col;
                tw.field.FieldGrid(card.GridRow, col) = card.Slot;
                return;
            }
        }
    });
    if (err) report(tw, *err, "GetCardLocation");
}

void PositionFieldCard(Tablewright& tw, std::int16_t slot) {
    auto& duel = tw.FormA();
    const Card& card = tw.field.FieldCards[slot];
    auto& picture = duel.Field.cardstencil[slot];

    const double top = FieldRowTop(tw.net.conn.PlayerNumber, card.GridRow);
    if (top >= 0) picture.set_top(top);
    const double left = FieldColumnLeft(card.GridCol);
    if (left >= 0) picture.set_left(left);

    // An own card landing exactly on another loaded picture jumps to a random spot, 500 to 2500 on
    // each axis; slots checked before the jump are not checked again.
    if (card.Controller == tw.net.conn.PlayerNumber) {
        for (int i = 1; i <= 31; ++i) {
            if (i == slot || !duel.Field.cardstencil.exists(i)) continue;
            const auto& other = duel.Field.cardstencil[i];
            if (other.top() == picture.top() && other.left() == picture.left()) {
                picture.set_top(500.0 * RandomInt(tw, 1, 5));
                picture.set_left(500.0 * RandomInt(tw, 1, 5));
            }
        }
    }

    // Border and name label follow the picture, the label kLabelAbovePicture higher.
    duel.Field.Shape1[slot].move(picture.left(), picture.top());
    duel.Field.Label5[slot].move(picture.left(), picture.top() - kLabelAbovePicture);
}

bool CanPlaceCard(Tablewright&, const Card&) { return true; }

// Returns the slot used, or 0 when no slot is free, the card has no name, or OpenControl fails; an
// owner of 0 becomes the local player and is written back to the caller.
std::int16_t PutCardOnField(Tablewright& tw, Card& card, std::int32_t& owner) {
    // A probe that loads nothing, so a full field costs neither the pause nor a loaded control.
    if (OpenControl(tw, true, -1, false) == kNoFreeSlot) return 0;
    SleepMs(tw, 300);
    if (owner == 0) owner = tw.net.conn.PlayerNumber;
    if (card.Name.empty()) return 0;

    const bool own = owner == tw.net.conn.PlayerNumber;
    const Card placed = card;  // the caller may pass the slot's own record
    tw.errors.LineMarker = "1900A";
    // An own card takes the first free slot; the other player's card goes into the slot number its
    // record carries.
    const std::int16_t s = own ? OpenControl(tw, false, -1, false)
                               : OpenControl(tw, false, static_cast<std::int16_t>(placed.Slot), true);
    if (s == kNoFreeSlot) return 0;

    auto& duel = tw.FormA();
    auto& picture = duel.Field.cardstencil[s];
    auto& border = duel.Field.Shape1[s];
    auto& name_label = duel.Field.Label5[s];
    // A visible picture means the slot still holds a card: its grid places are freed before the
    // new card books one.
    if (picture.visible()) hand_places_of(tw, s, -1);

    const Card known = LookupCard(tw, placed.SetCode, placed.Name);
    Card& rec = tw.field.FieldCards[s];
    rec = placed;
    rec.Slot = s;
    rec.PictureDrawn = false;
    // Attack and defence start from the looked-up card, not from the record passed in.
    rec.CurrentAtk = known.Atk;
    rec.CurrentDef = known.Def;
    if (rec.Name == "back") rec.Name = kFaceDownCard;
    name_label.set_caption(rec.Name);

    rec.Controller = owner;
    GetCardLocation(tw, rec, owner);
    PositionFieldCard(tw, s);

    if (own) {
        tw.errors.LineMarker = "1938A";
        // The peer never learns a face-down card's name or set.
        name_label.set_caption(rec.Flipped ? std::string(kFaceDownCard) : rec.Name);
        if (rec.Flipped) name_label.set_visible(false);
        // A sideways card's picture and border get their height and width swapped.
        if (rec.Horizontal) {
            picture.move(picture.left(), picture.top(), picture.height(), picture.width());
            border.move(border.left(), border.top(), border.height(), border.width());
        }
        TellPlacement(tw, s, true);
        tw.errors.LineMarker = "1975A";
    }

    // Later colours win: a seat colour over none, then the own colour over both.
    border.set_border_color(0);
    if (owner == 1) border.set_border_color(kSeat1BorderColour);
    if (owner == 2) border.set_border_color(kSeat2BorderColour);
    if (rec.Controller == tw.net.conn.PlayerNumber) border.set_border_color(kOwnBorderColour);

    duel.CardInfo.Show(rec);
    tw.errors.LineMarker = "2000A";
    picture.set_visible(true);
    border.set_visible(true);
    name_label.set_visible(!rec.Flipped);

    DrawFieldCard(tw, rec);

    name_label.bring_to_front();
    UpdateStats(tw);
    tw.field.FieldCards[s].Slot = s;
    tw.field.SelectedSlot = s;
    return s;
}

// Returns the new slot, or 0 when none is free.
std::int16_t MoveOwnCardToFreeSlot(Tablewright& tw, std::int16_t from) {
    const std::int16_t to = OpenControl(tw, false, -1, false);
    if (to == kNoFreeSlot) return 0;
    auto& slots = tw.FormA().Field;
    Card& rec = tw.field.FieldCards[to];
    rec = tw.field.FieldCards[from];
    rec.Slot = to;
    // Every grid place that named the old slot now names the new one.
    hand_places_of(tw, from, to);
    slots.CopyLooks(from, to);
    rec.PictureDrawn = false;
    DrawFieldCard(tw, rec);
    slots.HideSlot(from);
    RemoveFieldCard(tw, from);

    // The peer drops the old slot and then gets the card afresh in the new one, with no new
    // duel-log lines.
    SendCommand(tw, cmd::OffField(from));
    TellPlacement(tw, to, false);
    // What the player did to the card since it was put down, as the peer was told it then.
    const std::int32_t counters = std::min(rec.Counters, kCountersRetold);
    for (std::int32_t i = 0; i < counters; ++i) SendCommand(tw, cmd::AddCounter(to));
    // Attack and defence are resent only when they differ from the printed values.
    const Card printed = LookupCard(tw, rec.SetCode, rec.Name);
    if (rec.CurrentAtk != printed.Atk || rec.CurrentDef != printed.Def)
        SendCommand(tw, cmd::AtkDef(to, rec.CurrentAtk, rec.CurrentDef));
    return to;
}

}  // namespace tw
