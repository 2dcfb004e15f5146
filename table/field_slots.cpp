/*
 * Builds the duel window's field-slot controls and their card menu, and keeps each slot's
 * companions (border Shape1, counter label Label4, name label Label5) placed around its picture
 * cardstencil. Element 0 of each control array is a hidden template, and other slots take its
 * looks through CopyLooks. The constructor wires mouse events and menu clicks to member handlers
 * that capture this, so the object must stay at its address. The free functions below reach the
 * same controls through tw.FormA().Field, tell whose card it is and what kind, and give a card's
 * FieldGrid place back.
 */
#include "table/field_slots.hpp"

#include "cards/card.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"

namespace tw {

namespace {

constexpr platform::Color kTableLabelBacking = 0xE6EEF2;  // a pale grey

}  // namespace

FieldSlots::FieldSlots(win::FormA& window, platform::PictureBox& table, Tablewright& tw)
    : cardstencil(&table, "cardstencil"),
      Shape1(&table, "Shape1"),
      Label4(&table, "Label4"),
      Label5(&table, "Label5"),
      copybox(&window, "copybox"),
      CardInPlay(&window, "CardInPlay"),
      putintrash(&CardInPlay, "putintrash"),
      ReturnToHand2(&CardInPlay, "ReturnToHand2"),
      field2deck(&CardInPlay, "field2deck"),
      activateEffect(&CardInPlay, "activateEffect"),
      AddCounter(&CardInPlay, "AddCounter"),
      RemoveCounter(&CardInPlay, "RemoveCounter"),
      FlipCardOver(&CardInPlay, "FlipCardOver"),
      TurnCardHorizontal(&CardInPlay, "TurnCardHorizontal"),
      flipNturn(&CardInPlay, "flipNturn"),
      RemoveFromGameFromPlay(&CardInPlay, "RemoveFromGameFromPlay"),
      ChangeOwnership(&CardInPlay, "ChangeOwnership"),
      GiveToPlayer1(&ChangeOwnership, "GiveToPlayer1"),
      GiveToPlayer2(&ChangeOwnership, "GiveToPlayer2"),
      AttackMenu(&CardInPlay, "AttackMenu"),
      AttackLP(&AttackMenu, "AttackLP"),
      Slot1(&AttackMenu, "Slot1", 5),
      window_(window),
      table_(table),
      tw_(tw) {
    Design();
    // Each handler captures this, so copying or moving FieldSlots after construction would leave
    // the controls calling the old object.
    cardstencil.MouseDown = [this](int i, int b, int s, double x, double y) { cardstencil_MouseDown(i, b, s, x, y); };
    cardstencil.MouseMove = [this](int i, int b, int s, double x, double y) { cardstencil_MouseMove(i, b, s, x, y); };
    cardstencil.MouseUp = [this](int i, int b, int s, double x, double y) { cardstencil_MouseUp(i, b, s, x, y); };
    Label5.MouseDown = [this](int i, int b, int s, double x, double y) { Label5_MouseDown(i, b, s, x, y); };
    Label5.MouseMove = [this](int i, int b, int s, double x, double y) { Label5_MouseMove(i, b, s, x, y); };
    struct Item {
        platform::Menu& item;
        void (FieldSlots::*click)();
    };
    // These are the menu items whose click takes no argument, each paired with the member it
    // calls; Slot1 passes an index and is wired on its own below.
    const Item items[] = {
        {AddCounter, &FieldSlots::AddCounter_Click},
        {RemoveCounter, &FieldSlots::RemoveCounter_Click},
        {FlipCardOver, &FieldSlots::FlipCardOver_Click},
        {TurnCardHorizontal, &FieldSlots::TurnCardHorizontal_Click},
        {flipNturn, &FieldSlots::flipNturn_Click},
        {GiveToPlayer1, &FieldSlots::GiveToPlayer1_Click},
        {GiveToPlayer2, &FieldSlots::GiveToPlayer2_Click},
        {activateEffect, &FieldSlots::activateEffect_Click},
        {AttackLP, &FieldSlots::AttackLP_Click},
        {field2deck, &FieldSlots::field2deck_Click},
        {putintrash, &FieldSlots::putintrash_Click},
        {ReturnToHand2, &FieldSlots::ReturnToHand2_Click},
        {RemoveFromGameFromPlay, &FieldSlots::RemoveFromGameFromPlay_Click},
    };
    for (const Item& i : items) {
        // The member pointer is copied into the lambda because items, and with it i, end with the
        // constructor, while the handler lives on.
        auto click = i.click;
        i.item.Click = [this, click] { (this->*click)(); };
    }
    Slot1.Click = [this](int i) { Slot1_Click(i); };
}

void FieldSlots::Design() {
    // An upright card is 1065 x 1440 twips; sideways it is kSidewaysWidth x kSidewaysHeight.
    cardstencil[0].move(0, 0, 1065, 1440);
    cardstencil[0].set_visible(false);
    Shape1[0].move(0, 0, 1065, 1440);
    Shape1[0].set_visible(false);
    copybox.set_visible(false);
    // A card's counter and name labels: a card wide and a line high, black on a pale backing
    // of their own, since the table's picture (the player's own, perhaps) may be dark.
    Label4[0].move(0, 0, 855, 195);
    Label4[0].set_visible(false);
    Label5[0].move(0, 0, 1065, 195);
    for (platform::Label* l : {&Label4[0], &Label5[0]}) {
        l->set_transparent(false);
        l->set_back_color(kTableLabelBacking);
        l->set_fore_color(0);
    }
    // A long name keeps the counters' size, cut short; its tool tip has it whole.
    Label5[0].set_ellipsis(true);

    struct Caption {
        platform::Menu& item;
        const char* text;
    };
    for (const Caption& c :
         {Caption{CardInPlay, "CardInPlay"}, Caption{putintrash, "Put in Graveyard"},
          Caption{ReturnToHand2, "Return to Hand"}, Caption{field2deck, "Put on top of Deck"},
          Caption{activateEffect, "Activate Card Effect"}, Caption{AddCounter, "Add Counter"},
          Caption{RemoveCounter, "Remove Counter"}, Caption{FlipCardOver, "Flip Card Over"},
          Caption{TurnCardHorizontal, "Turn Card Horiz/Vert"}, Caption{flipNturn, "Flip To Face Down Defense"},
          Caption{RemoveFromGameFromPlay, "Remove from Game (RFG)"}, Caption{ChangeOwnership, "Change Ownership"},
          Caption{GiveToPlayer1, "Give to Player 1 (Yellow)"}, Caption{GiveToPlayer2, "Give to Player 2 (Blue)"},
          Caption{AttackMenu, "Attack"}, Caption{AttackLP, "Opponents`s LP"}})
        c.item.set_caption(c.text);
}

void FieldSlots::HideTemplateSlot() {
    // Each step runs on its own, so one control that fails does not stop the rest from hiding. The
    // picture is dropped before the box is hidden.
    rt::try_step([&] { Label5[0].set_visible(false); });
    rt::try_step([&] { Label4[0].set_visible(false); });
    rt::try_step([&] { Shape1[0].set_visible(false); });
    rt::try_step([&] { cardstencil[0].set_picture(nullptr); });
    rt::try_step([&] { cardstencil[0].set_visible(false); });
}

void FieldSlots::HideTemplateName() { Label5[0].set_visible(false); }

void FieldSlots::HideCardMenu() { CardInPlay.set_visible(false); }

void FieldSlots::HideTemplatePicture() {
    rt::try_step([&] { Label5[0].set_visible(false); });
    rt::try_step([&] { Shape1[0].set_visible(false); });
    rt::try_step([&] { cardstencil[0].set_visible(false); });
}

bool FieldSlots::CompanionsLoaded(int slot) const {
    return Label4.exists(slot) && Label5.exists(slot) && Shape1.exists(slot);
}

// Unlike HideTemplateSlot, nothing here is caught, so the slot must be loaded in all four arrays
// (see CompanionsLoaded). set_picture(nullptr) drops the loaded image, and cls wipes what was
// drawn over it.
void FieldSlots::HideSlot(int slot) {
    auto& picture = cardstencil[slot];
    picture.set_picture(nullptr);
    picture.cls();
    picture.set_visible(false);
    Label4[slot].set_visible(false);
    Label5[slot].set_visible(false);
    Shape1[slot].set_visible(false);
}

void FieldSlots::CopyLooks(int from, int to) {
    cardstencil[to].copy_from(cardstencil[from]);
    Shape1[to].copy_from(Shape1[from]);
    Label4[to].copy_from(Label4[from]);
    Label5[to].copy_from(Label5[from]);
    // copy_from is followed by an explicit visibility copy. The picture is raised before the
    // labels so that both labels end up above it; Shape1 is not raised.
    cardstencil[to].set_visible(cardstencil[from].visible());
    Shape1[to].set_visible(Shape1[from].visible());
    Label4[to].set_visible(Label4[from].visible());
    Label5[to].set_visible(Label5[from].visible());
    cardstencil[to].bring_to_front();
    Label4[to].bring_to_front();
    Label5[to].bring_to_front();
}

void FieldSlots::ShowFace(int slot, const Card& card, bool show_face_up) {
    auto& label = Label5[slot];
    // A face-down card's label holds kFaceDownCard instead of the name, so the name never sits in
    // a hidden caption. A face-up card's label keeps its current visibility unless show_face_up is
    // set.
    if (card.Flipped) {
        label.set_caption(kFaceDownCard);
        label.set_visible(false);
    } else {
        label.set_caption(card.Name);
        if (show_face_up) label.set_visible(true);
    }
}

void FieldSlots::ShowAtkDef(int slot, const Card& card) {
    auto& label = Label5[slot];
    // The caption is tested against the name alone, so any other caption, kFaceDownCard included,
    // is replaced. Example: "1200/1000" with CurrentAtk "1500" becomes "1500/1000".
    if (label.caption() != card.Name) label.set_caption(card.CurrentAtk + "/" + card.CurrentDef);
}

void FieldSlots::ShowCounters(int slot, std::int64_t count) {
    auto& label = Label4[slot];
    label.set_caption("Counters: " + rt::cstr(count));
    // The label is placed below the picture before it is raised and shown, because FollowPicture
    // moves it only while it is visible.
    CounterLabelBelow(tw_, slot);
    label.bring_to_front();
    label.set_visible(true);
}

void FieldSlots::ShowCountersLeft(int slot, std::int64_t count, bool none_left) {
    // The caption is updated even when the label is then hidden, so it is current if the label is
    // shown again.
    Label4[slot].set_caption("Counters: " + rt::cstr(count));
    if (none_left) Label4[slot].set_visible(false);
}

void FieldSlots::PlaceOpponentsCard(int slot, double left, double top) {
    auto& picture = cardstencil[slot];
    // The opponent's table is this one flipped top to bottom, so the card's top mirrors theirs.
    // Example: table height 6000, top 1000 and picture height 1440 give 6000 - 1000 - 1440 = 3560.
    // The left edge is kept.
    picture.set_top(table_.height() - top - picture.height());
    picture.set_left(left);
    tw_.errors.LineMarker = "116C";
    CounterLabelBelow(tw_, slot);
    FollowPicture(tw_, slot);
    Label5[slot].bring_to_front();
    tw_.errors.LineMarker = "133C";
    Label4[slot].bring_to_front();
}

void FieldSlots::TurnAboutBottom(int slot, double width, double height) {
    auto& picture = cardstencil[slot];
    // Example: top 1000 and height 1440 give a bottom of 2440. Turning sideways to 1215 x 855 sets
    // the top to 1585, so the card pivots on its bottom edge. Shape1 then reads the picture's new
    // top.
    const double bottom = picture.top() + picture.height();
    picture.move(picture.left(), bottom - height, width, height);
    Shape1[slot].move(picture.left(), picture.top(), width, height);
    FollowPicture(tw_, slot);
}

void FieldSlots::ColourBorder(int slot, platform::Color colour) { Shape1[slot].set_border_color(colour); }

void FieldSlots::UnloadSlot(int slot) {
    rt::try_step([&] { cardstencil.unload(slot); });
    rt::try_step([&] { Label4.unload(slot); });
    rt::try_step([&] { Label5.unload(slot); });
    rt::try_step([&] { Shape1.unload(slot); });
}

bool IsOwnCard(const Tablewright& tw, const Card& c) { return c.Controller == tw.net.conn.PlayerNumber; }

bool IsMonster(const Card& c) { return IsNumber(c.Level); }

bool IsToken(const Card& c) { return c.SetCode == "Token"; }

bool SlotInUse(Tablewright& tw, int slot) {
    // The range test comes first, so an out-of-range slot such as -1 never reaches exists.
    return slot >= kFirstFieldSlot && slot <= kLastFieldSlot && tw.FormA().Field.cardstencil.exists(slot);
}

int OwnSelectedSlot(Tablewright& tw) {
    const int s = tw.field.SelectedSlot;
    // SlotInUse short-circuits before FieldCards is indexed, so a SelectedSlot of -1 is never used
    // as an index. 0 means none, since slot 0 never holds a card.
    return SlotInUse(tw, s) && IsOwnCard(tw, tw.field.FieldCards[s]) ? s : 0;
}

void FreeGridPlace(Tablewright& tw, int slot) {
    const Card& c = tw.field.FieldCards[slot];
    auto& grid = tw.field.FieldGrid;
    // Both bounds are checked before indexing, so a record whose row or column lies off the grid
    // (negative, say) changes nothing.
    if (c.GridRow < 0 || c.GridRow > grid.ubound(1) || c.GridCol < 0 || c.GridCol > grid.ubound(2)) return;
    // A place is freed only while it still holds this slot, so a card that took the place later
    // keeps it; -1 marks the place free.
    if (grid(c.GridRow, c.GridCol) == slot) grid(c.GridRow, c.GridCol) = -1;
}

void CounterLabelBelow(Tablewright& tw, int slot) {
    auto& duel = tw.FormA();
    const auto& picture = duel.Field.cardstencil[slot];
    duel.Field.Label4[slot].move(picture.left(), picture.top() + picture.height());
}

void FollowPicture(Tablewright& tw, int slot) {
    auto& duel = tw.FormA();
    const auto& picture = duel.Field.cardstencil[slot];
    duel.Field.Label5[slot].move(picture.left(), picture.top() - kLabelAbovePicture);
    duel.Field.Shape1[slot].move(picture.left(), picture.top());
    // A hidden counter label stays where it is; ShowCounters places it again before showing it.
    if (duel.Field.Label4[slot].visible()) CounterLabelBelow(tw, slot);
}

}  // namespace tw
