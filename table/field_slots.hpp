#pragma once
// The field slots: each slot's picture, border, counter label and name label on the table, the
// card menu that a right click on an own card opens, and what a person's hand does to them.
// What the commands on a field card share: whose card it is and what kind, its grid place, and
// its companions (name label, counter label, border) following its picture.
#include <cstdint>

#include "platform/controls/control_array.hpp"
#include "platform/controls/controls.hpp"
#include "platform/forms/host.hpp"
#include "platform/forms/menu.hpp"

namespace tw {
class Tablewright;
struct Card;

namespace win {
class FormA;
}

// The duel window composes it; the slot controls lie on its table, in the table's twips, and the
// card menu is one of the window's popups.
class FieldSlots {
public:
    // The slots lie on `table`, the window's picture of the table.
    FieldSlots(win::FormA& window, platform::PictureBox& table, Tablewright& tw);

    // Element 0 of each is the design template of a slot and stays loaded.
    platform::ControlArray<platform::PictureBox> cardstencil;
    platform::ControlArray<platform::Shape> Shape1;
    platform::ControlArray<platform::Label> Label4;  // counters
    platform::ControlArray<platform::Label> Label5;  // name or ATK/DEF
    platform::PictureBox copybox;                    // hidden scratch picture for turning a card's art

    // The card menu.
    platform::Menu CardInPlay;
    platform::Menu putintrash;
    platform::Menu ReturnToHand2;
    platform::Menu field2deck;
    platform::Menu activateEffect;
    platform::Menu AddCounter;
    platform::Menu RemoveCounter;
    platform::Menu FlipCardOver;
    platform::Menu TurnCardHorizontal;
    platform::Menu flipNturn;
    platform::Menu RemoveFromGameFromPlay;
    platform::Menu ChangeOwnership;
    platform::Menu GiveToPlayer1;
    platform::Menu GiveToPlayer2;
    platform::Menu AttackMenu;
    platform::Menu AttackLP;
    platform::ControlArray<platform::Menu> Slot1;  // attack targets

    // Where a press on an own field card caught it, in its twips.
    std::int16_t GrabX = 0;
    std::int16_t GrabY = 0;
    // Where that card lay when pressed: a drag that ends in a refusal puts it back there.
    platform::PointTw DragFrom;
    // The slot whose drag was refused: the pointer moves it no more until it is pressed again.
    int RefusedDragSlot = -1;

    // Selection, the card menu, dragging, the name label.
    void cardstencil_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void cardstencil_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void cardstencil_MouseUp(int Index, int Button, int Shift, double X, double Y);
    void Label5_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void Label5_MouseMove(int Index, int Button, int Shift, double X, double Y);

    // The card menu's actions on a card that stays on the table.
    void AddCounter_Click();
    void RemoveCounter_Click();
    void FlipCardOver_Click();
    void TurnCardHorizontal_Click();
    void flipNturn_Click();
    void GiveToPlayer1_Click();
    void GiveToPlayer2_Click();
    void activateEffect_Click();
    void AttackLP_Click();
    void Slot1_Click(int Index);
    // A token from the table's own menu (the window's Tokens items).
    void TokenRoot_Click(int Index);

    // The card menu's ways off the table.
    void field2deck_Click();
    void putintrash_Click();
    void ReturnToHand2_Click();
    void RemoveFromGameFromPlay_Click();

    // The template slot's controls hidden and its picture gone.
    void HideTemplateSlot();
    // At the load: the template's name label and the card menu hidden.
    void HideTemplateName();
    void HideCardMenu();
    // The slot's four controls unloaded, each step skipped when it cannot be done.
    void UnloadSlot(int slot);
    // The template's name label, border and picture hidden, as the receive loop's closing step
    // leaves them.
    void HideTemplatePicture();

    // ---- A slot's controls as a card on it changes (the opponent's commands included) ----
    // Whether the counter label, the name label and the border are loaded: the four are loaded
    // and unloaded together, so a slot missing one holds no card to act on.
    bool CompanionsLoaded(int slot) const;
    // The slot's picture cleared and its four controls hidden.
    void HideSlot(int slot);
    // The loaded slot `to` takes the looks of slot `from`: the picture's frame, place and size, the
    // border, the counter label and the name label, each shown or hidden as there, in front. What
    // was painted on the picture is the caller's to paint again.
    void CopyLooks(int from, int to);
    // The name label as the card lies: a face-down card's hidden under kFaceDownCard, a face-up
    // card's with its name (and shown again when `show_face_up`).
    void ShowFace(int slot, const Card& card, bool show_face_up);
    // A name label that shows ATK/DEF shows the card's current values; one showing the name
    // keeps it.
    void ShowAtkDef(int slot, const Card& card);
    // "Counters: <count>" shown below the picture, in front; or, once none are left, hidden.
    void ShowCounters(int slot, std::int64_t count);
    void ShowCountersLeft(int slot, std::int64_t count, bool none_left);
    // The card moved to where the opponent put it on their table, which is this one upside down.
    void PlaceOpponentsCard(int slot, double left, double top);
    // The picture and its border take the size given, keeping their bottom edge (the owner's top).
    void TurnAboutBottom(int slot, double width, double height);
    void ColourBorder(int slot, platform::Color colour);

private:
    void Design();

    win::FormA& window_;
    platform::PictureBox& table_;  // the picture the slots lie on
    Tablewright& tw_;
};

// A field card is the player's own when its controller is the player's seat; without a
// connection both are 0, so every card is.
bool IsOwnCard(const Tablewright& tw, const Card& c);
// A card whose level is a number.
bool IsMonster(const Card& c);
// A card of the set "Token", letter case as written.
bool IsToken(const Card& c);

// Whether the slot holds a card on the table: a slot 1 to 24 whose picture box is loaded.
bool SlotInUse(Tablewright& tw, int slot);
// The selected slot when it holds a card of the player's own; 0 otherwise. The card commands act
// on nothing else.
int OwnSelectedSlot(Tablewright& tw);

// Gives back the grid place the slot's card recorded, if that place is still the slot's: a card
// placed in a full row keeps the column it had before, which another card may hold now.
void FreeGridPlace(Tablewright& tw, int slot);

// The name label 160 twips above the picture, the border on it, and the counter label (while
// shown) right below it.
void FollowPicture(Tablewright& tw, int slot);
// The counter label right below the picture.
void CounterLabelBelow(Tablewright& tw, int slot);

}  // namespace tw
