// The card menu's actions on a card that stays on the table: counters, flip, turn, control,
// announcements, and tokens put down from the table's menu. Each acts on the selected slot and
// only on an own card, announces itself and tells the peer what its copy must show.
#include <cstdint>
#include <optional>
#include <string>

#include "cards/card.hpp"
#include "cards/card_lookup.hpp"
#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/field_pictures.hpp"
#include "table/field_slots.hpp"
#include "table/piles.hpp"

namespace tw {

namespace {

// Posts the player's name followed by the text as a Game chat line; each text passed here starts
// with a space.
void Say(Tablewright& tw, const std::string& text) { AddChat(tw, tw.prefs.UserName + text, "Game", true); }

// Seat 1 gets the yellow border; any other seat number gets the blue one.
platform::Color SeatColour(int seat) { return seat == 1 ? kSeat1BorderColour : kSeat2BorderColour; }

}  // namespace

// OwnSelectedSlot gives 0 when nothing of the player's is selected. A shown counter label is
// placed below the card and raised before the count changes, and placed again once visible, so a
// first label also sits below. The peer gets only the slot and adds its own counter.
void FieldSlots::AddCounter_Click() {
    window_.Trapped("AddCounter_click", [&] {
        const int s = OwnSelectedSlot(tw_);
        if (s == 0) return;
        Card& card = tw_.field.FieldCards[s];
        auto& label = Label4[s];
        if (label.visible()) {
            CounterLabelBelow(tw_, s);
            label.bring_to_front();
        }
        const std::int32_t count = rt::add32(card.Counters, 1);
        label.set_caption("Counters: " + rt::cstr(count));
        card.Counters = count;
        label.set_visible(true);
        CounterLabelBelow(tw_, s);
        Say(tw_, " has added a counter to " + CardMarkup(card));
        SendCommand(tw_, cmd::AddCounter(s));
    });
}

// Unlike adding, this runs outside Trapped. The stored count never goes below 0: a count of 1
// becomes 0, and reaching 0 hides the label.
void FieldSlots::RemoveCounter_Click() {
    const int s = OwnSelectedSlot(tw_);
    if (s == 0) return;
    Card& card = tw_.field.FieldCards[s];
    const std::int32_t count = card.Counters - 1;
    Label4[s].set_caption("Counters: " + rt::cstr(count));
    card.Counters = count < 1 ? 0 : count;
    if (card.Counters == 0) Label4[s].set_visible(false);
    Say(tw_, " has removed a counter from " + CardMarkup(card));
    SendCommand(tw_, cmd::RemoveCounter(s));
}

// Turning face up sends FaceDown before Identity, so the peer holds the card face up when its name
// arrives; turning face down sends no name. Clearing PictureDrawn makes DrawFieldCard repaint,
// since it returns at once while the flag is set.
void FieldSlots::FlipCardOver_Click() {
    window_.Trapped("FlipCardOver", [&] {
        const int s = OwnSelectedSlot(tw_);
        if (s == 0) return;
        Card& card = tw_.field.FieldCards[s];
        auto& label = Label5[s];
        if (card.Flipped) {
            label.set_caption(card.Name);
            SendCommand(tw_, cmd::FaceDown(s, false));
            // The peer has held it as a face-down card without a name.
            SendCommand(tw_, cmd::Identity(s, card.Name, card.SetCode));
            label.set_visible(true);
            label.set_enabled(true);
            card.Flipped = false;
        } else {
            label.set_caption(kFaceDownCard);
            label.set_visible(false);
            card.Flipped = true;
            SendCommand(tw_, cmd::FaceDown(s, true));
        }
        card.PictureDrawn = false;
        DrawFieldCard(tw_, card);
        Say(tw_, " has flipped " + CardMarkup(card) + " over");
    });
}

void FieldSlots::TurnCardHorizontal_Click() {
    window_.Trapped("TurnCardHorizontal", [&] {
        const int s = OwnSelectedSlot(tw_);
        if (s == 0) return;
        Card& card = tw_.field.FieldCards[s];
        card.PictureDrawn = false;
        // The size follows the picture as it lies, whatever the flag says.
        auto& picture = cardstencil[s];
        const bool upright = picture.width() == kUprightWidth;
        const double width = upright ? kSidewaysWidth : kUprightWidth;
        const double height = upright ? kSidewaysHeight : kUprightHeight;
        picture.set_width(width);
        picture.set_height(height);
        Shape1[s].set_width(width);
        Shape1[s].set_height(height);
        if (Label4[s].visible()) CounterLabelBelow(tw_, s);

        // For a face-down card the chat line uses a copy carrying the face-down name and set code
        // NA, so what the card is stays hidden.
        Card shown = card;
        if (card.Flipped) {
            shown.Name = kFaceDownCard;
            shown.SetCode = "NA";
        }
        if (card.Horizontal) {
            card.Horizontal = false;
            Say(tw_, " turned " + CardMarkup(shown) + " vertical");
            SendCommand(tw_, cmd::Sideways(s, false));
        } else {
            card.Horizontal = true;
            Say(tw_, " turned " + CardMarkup(shown) + " horizontal");
            SendCommand(tw_, cmd::Sideways(s, true));
        }
        // The repaint sizes picture and border again from the Horizontal flag just set, overriding
        // the sizes above where they differ.
        DrawFieldCard(tw_, tw_.field.FieldCards[s]);
    });
}

// Turn first, then flip; each checks the selection and sends its own command and chat line, and
// the flip clears PictureDrawn again so the new face is painted.
void FieldSlots::flipNturn_Click() {
    TurnCardHorizontal_Click();
    FlipCardOver_Click();
}

namespace {

// GiveControl goes out before the record's Controller changes; the card then leaves its grid place
// and its border takes the new seat's colour. seat indexes PlayerNames directly.
void GiveTo(win::FormA& window, FieldSlots& slots, Tablewright& tw, int seat) {
    window.Trapped("GivingToPlayer", [&] {
        const int s = OwnSelectedSlot(tw);
        if (s == 0) return;
        Card& card = tw.field.FieldCards[s];
        SendCommand(tw, cmd::GiveControl(s, seat));
        card.Controller = seat;
        // The new controller learns what a face-down card is.
        SendCommand(tw, cmd::Identity(s, card.Name, card.SetCode));
        Say(tw,
            " gives control of " + CardMarkup(card) + " to " + tw.net.conn.PlayerNames[static_cast<std::size_t>(seat)]);
        FreeGridPlace(tw, s);
        slots.Shape1[s].set_border_color(SeatColour(seat));
    });
}

}  // namespace

void FieldSlots::GiveToPlayer1_Click() { GiveTo(window_, *this, tw_, 1); }
void FieldSlots::GiveToPlayer2_Click() { GiveTo(window_, *this, tw_, 2); }

void FieldSlots::activateEffect_Click() {
    window_.Trapped("ActivateEffect_click", [&] {
        const int s = OwnSelectedSlot(tw_);
        if (s == 0) return;
        const Card& card = tw_.field.FieldCards[s];
        Say(tw_, card.Flipped ? std::string(" activated the effect of Face Down")
                              : " activated the effect of " + CardMarkup(card));
    });
}

// Any card in a valid slot may be named, own or not; only a chat line results, with no
// SendCommand.
void FieldSlots::AttackLP_Click() {
    const int s = tw_.field.SelectedSlot;
    if (s < kFirstFieldSlot || s > tw_.field.FieldCards.ubound()) return;
    AddChat(tw_, tw_.prefs.UserName + "`s " + CardMarkup(tw_.field.FieldCards[s]) + " is attacking opponent`s LP",
            "Game", true);
}

// Index is an attack item captioned with a target's name when the menu was prepared; an index with
// no item is ignored.
void FieldSlots::Slot1_Click(int Index) {
    const int s = tw_.field.SelectedSlot;
    if (s < kFirstFieldSlot || s > tw_.field.FieldCards.ubound() || !Slot1.exists(Index)) return;
    AddChat(
        tw_,
        tw_.prefs.UserName + "`s " + CardMarkup(tw_.field.FieldCards[s]) + " is attacking " + Slot1[Index].caption(),
        "Game", true);
}

void FieldSlots::TokenRoot_Click(int Index) {
    // A find-only call with slot -1 creates no controls; 25 means slots 1 to 24 are all taken.
    if (OpenControl(tw_, true, -1, false) == kNoFreeSlot) {
        ShowMessage(tw_, "Sorry there cannot be more then 25 cards total in play");
        return;
    }
    const std::optional<std::string> name = window_.TokenMenuName(Index);
    if (!name) return;
    Card token = LoadTokenCard(tw_, "Token", *name);
    // Its token is no longer in the file (changed since the menu was made): nothing is put down,
    // and the menu offers what the files hold now.
    if (token.Name == kBadCard) {
        window_.FillTokenMenu();
        return;
    }
    // Owner 0 makes PutCardOnField use the own seat and the lowest free slot and announce the
    // token; the returned slot is not needed.
    std::int32_t owner = 0;
    PutCardOnField(tw_, token, owner);
}

}  // namespace tw
