/*
 * Runs the hand list in the side column and its popup menu: it shows a clicked card, starts and
 * accepts drags, and moves the selected card into play, the graveyard, out of the game or into the
 * deck. List position k matches HandCards[k + 1]. Each move copies that card and hands the copy to
 * the field or pile code. Only then does RemoveSelectedHandCard remove the hand entry, filling the
 * gap with the last card. Drag payloads are text: a kind, a space and the item.
 */
#include "table/hand.hpp"

#include <cstdint>
#include <string>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "platform/forms/host.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/pile_viewer.hpp"
#include "table/piles.hpp"

namespace tw {

// DragTextKind reads the kind back as the first four characters, so a kind is four characters
// long.
std::string DragText(std::string_view kind, const std::string& item) { return std::string(kind) + " " + item; }

std::string DragTextKind(const std::string& text) { return rt::left(text, 4); }

// Skips the kind and its space, as DragText laid them out.
std::string DragTextItem(const std::string& text) { return rt::mid(text, 6); }

void RemoveSelectedHandCard(Tablewright& tw) {
    auto& list = tw.FormA().Hand.hand;
    // list_index is -1 when nothing is selected, and then nothing is removed.
    const int k = list.list_index();
    if (k < 0) return;
    const int n = list.list_count();
    auto& cards = tw.piles.HandCards;
    // The last entry moves into the selected place instead of the rest shifting up. Example with
    // four cards and k = 1: item 1 takes item 3's text, HandCards[2] = HandCards[4], and item 3 is
    // removed. When the selected card is the last one, it is copied onto itself and then removed.
    list.set_list(k, list.list(n - 1));
    cards[k + 1] = cards[n];
    // The old last record is blanked by name before the list shrinks.
    cards[n].Name.clear();
    list.remove_item(n - 1);
    CompactHand(tw);
}

namespace {

enum class Play { FaceUp, FaceDown, FaceDownSideways };

void PutSelectedIntoPlay(Tablewright& tw, Play how) {
    // The free-slot check comes first, so on a full table the message shows before the selection
    // is read or the deck recounted.
    if (OpenControl(tw, true, -1, false) == kNoFreeSlot) {
        ShowMessage(tw, "Sorry there cannot be more then 25 cards total in play");
        return;
    }
    if (how == Play::FaceDown) RecountDeck(tw);

    const int k = tw.FormA().Hand.hand.list_index();
    if (k < 0) return;
    // A copy goes onto the table, so the hand entry stays as it was if nothing is placed.
    Card card = tw.piles.HandCards[k + 1];
    if (!CanPlaceCard(tw, card)) return;
    // Both face-down ways set Flipped; only the sideways way also sets Horizontal.
    card.Flipped = how != Play::FaceUp;
    card.Horizontal = how == Play::FaceDownSideways;

    // A face-down sideways card is put with owner 0, and the other two ways with the player's
    // seat.
    std::int32_t owner = how == Play::FaceDownSideways ? 0 : tw.net.conn.PlayerNumber;
    // A result of 0 from PutCardOnField means nothing was placed, so the hand is left untouched
    // and nothing is announced.
    if (PutCardOnField(tw, card, owner) == 0) return;

    RemoveSelectedHandCard(tw);
    // A face-up play only refreshes the stats here. The face-down plays tell the chat without
    // naming the card.
    switch (how) {
        case Play::FaceUp: UpdateStats(tw); break;
        case Play::FaceDown:
            AddChat(tw, tw.prefs.UserName + " placed a card from their hand face down.", "Game", true);
            break;
        case Play::FaceDownSideways:
            AddChat(tw, tw.prefs.UserName + " placed a card from their hand face down and horizontal.", "Game", true);
            break;
    }
}

// The selected hand card, or null with none selected.
const Card* SelectedHandCard(Tablewright& tw) {
    const int k = tw.FormA().Hand.hand.list_index();
    // The list is 0-based and HandCards is 1-based, hence k + 1.
    return k < 0 ? nullptr : &tw.piles.HandCards[k + 1];
}

void ToTrash(Tablewright& tw, bool removed_from_game) {
    const Card* selected = SelectedHandCard(tw);
    if (!selected) return;
    // The card is copied before the hand entry goes, because RemoveSelectedHandCard overwrites
    // that record with the last card.
    Card c = *selected;
    AddChat(tw,
            removed_from_game ? tw.prefs.UserName + " removed " + CardMarkup(c) + " from the game."
                              : tw.prefs.UserName + " put " + CardMarkup(c) + " from their hand into the graveyard",
            "Game", true);
    // The card reaches the graveyard upright and face up; RemovedFromGame tells a removed card
    // from a discarded one.
    c.Horizontal = false;
    c.Flipped = false;
    c.RemovedFromGame = removed_from_game;
    AppendToTrash(tw, std::move(c));
    RemoveSelectedHandCard(tw);
    UpdateStats(tw);
    RefreshPileViewerIfVisible(tw);
}

enum class IntoDeck { Top, Bottom, ShuffledFaceUp };

void ToDeck(Tablewright& tw, IntoDeck where) {
    const Card* selected = SelectedHandCard(tw);
    if (!selected) return;
    Card c = *selected;
    c.Horizontal = false;
    // Only a card shuffled in face up is marked Flipped. Top and ShuffledFaceUp both go on top,
    // and ShuffledFaceUp is then shuffled once the card has left the hand.
    c.Flipped = where == IntoDeck::ShuffledFaceUp;
    PutCardInDeck(tw, c, where == IntoDeck::Bottom ? DeckEnd::Bottom : DeckEnd::Top);

    // The markup comes from the copy, which stays valid after the hand entry is replaced.
    const std::string card = CardMarkup(c);
    switch (where) {
        case IntoDeck::Top:
            AddChat(tw, tw.prefs.UserName + " put " + card + " from their hand to the top of the deck.", "Game", true);
            break;
        case IntoDeck::Bottom:
            AddChat(tw, tw.prefs.UserName + " put " + card + " from their hand to the bottom of their deck", "Game",
                    true);
            break;
        case IntoDeck::ShuffledFaceUp:
            AddChat(tw, tw.prefs.UserName + " put " + card + " from their hand to their deck FACE UP", "Game", true);
            break;
    }
    RemoveSelectedHandCard(tw);
    if (where == IntoDeck::ShuffledFaceUp) ShuffleDeck(tw);
    UpdateStats(tw);
    RefreshPileViewerForDeck(tw);
}

}  // namespace

HandPanel::HandPanel(win::FormA& window, Tablewright& tw)
    : hand(&window, "hand"),
      cardinhand(&window, "cardinhand"),
      PutIntoPlay(&cardinhand, "PutIntoPlay"),
      putintoplayfacedown(&cardinhand, "putintoplayfacedown"),
      putintoplayfacedownhoriz(&cardinhand, "putintoplayfacedownhoriz"),
      putintrash2(&cardinhand, "putintrash2"),
      putontopofdeck(&cardinhand, "putontopofdeck"),
      BottomOfDeck(&cardinhand, "BottomOfDeck"),
      ShuffleIntoDeckFaceUp(&cardinhand, "ShuffleIntoDeckFaceUp"),
      RemoveFromGameFromHand(&cardinhand, "RemoveFromGameFromHand"),
      ShowHand(&cardinhand, "ShowHand"),
      showLastCard(&cardinhand, "showLastCard"),
      window_(window),
      tw_(tw) {
    Design();
    // These handlers capture this, so the panel must keep its address.
    hand.Click = [this] { hand_Click(); };
    hand.DblClick = [this] { hand_DblClick(); };
    hand.MouseDown = [this](int button, int shift, double x, double y) { hand_MouseDown(button, shift, x, y); };
    hand.OLEStartDrag = [this](platform::DataObject& data, int& allowed) { hand_OLEStartDrag(data, allowed); };
    hand.OLEDragDrop = [this](platform::DataObject& data, int& effect, int button, int shift, double x, double y) {
        hand_OLEDragDrop(data, effect, button, shift, x, y);
    };
    // A drag gesture starts the drag by itself, so a press never blocks clicks in a drag.
    hand.set_ole_drag_automatic(true);

    PutIntoPlay.Click = [this] { PutIntoPlay_Click(); };
    putintoplayfacedown.Click = [this] { putintoplayfacedown_Click(); };
    putintoplayfacedownhoriz.Click = [this] { putintoplayfacedownhoriz_Click(); };
    putintrash2.Click = [this] { putintrash2_Click(); };
    putontopofdeck.Click = [this] { putontopofdeck_Click(); };
    BottomOfDeck.Click = [this] { BottomOfDeck_Click(); };
    ShuffleIntoDeckFaceUp.Click = [this] { ShuffleIntoDeckFaceUp_Click(); };
    RemoveFromGameFromHand.Click = [this] { RemoveFromGameFromHand_Click(); };
    ShowHand.Click = [this] { ShowHand_Click(); };
    showLastCard.Click = [this] { showLastCard_Click(); };
}

void HandPanel::Design() {
    // The side column, right of the table.
    hand.move(13770, 480, 2955, 2655);
    struct Caption {
        platform::Menu& item;
        const char* text;
    };
    for (const Caption& c :
         {Caption{cardinhand, "CardInHand"}, Caption{PutIntoPlay, "Put into Play"},
          Caption{putintoplayfacedown, "Put into Play (Face Down)"},
          Caption{putintoplayfacedownhoriz, "Put into Play (Face Down/Horiz)"},
          Caption{putintrash2, "Put in Graveyard"}, Caption{putontopofdeck, "Put on Top of Deck"},
          Caption{BottomOfDeck, "Put on Bottom of Deck"}, Caption{ShuffleIntoDeckFaceUp, "Shuffle into Deck Face Up"},
          Caption{RemoveFromGameFromHand, "Remove from Game (RFG)"}, Caption{ShowHand, "Show Hand "},
          Caption{showLastCard, "Show Last Drawn Card"}})
        c.item.set_caption(c.text);
}

void HandPanel::HideCardMenu() { cardinhand.set_visible(false); }

void HandPanel::Clear() { hand.clear(); }

void HandPanel::Skin(platform::Color ink, platform::Color ground) {
    hand.set_fore_color(ink);
    hand.set_back_color(ground);
}

void HandPanel::hand_Click() {
    const int i = hand.list_index() + 1;
    // A list_index of -1 gives i = 0, which the range test skips, as it skips an index past
    // HandCards' upper bound.
    if (i >= 1 && i <= tw_.piles.HandCards.ubound()) window_.CardInfo.Show(tw_.piles.HandCards[i]);
}

void HandPanel::hand_DblClick() { PutIntoPlay_Click(); }

void HandPanel::hand_MouseDown(int Button, int /*Shift*/, double /*X*/, double Y) {
    // Only button 2 opens the menu. The item under the pointer is selected first, if there is one.
    if (Button != 2) return;
    const int k = hand.index_at(Y);
    if (k >= 0) hand.set_list_index(k);
    // Below the last item an earlier selection still gets its menu.
    if (!hand.text().empty()) window_.popup_menu(cardinhand);
}

void HandPanel::hand_OLEStartDrag(platform::DataObject& Data, int& /*AllowedEffects*/) {
    // The selected item's text is carried, tagged with kHandDrag, so a drop target can tell a hand
    // card from a pile viewer row.
    Data.set_data(DragText(kHandDrag, hand.text()), platform::DataObject::TextFormat);
}

void HandPanel::hand_OLEDragDrop(platform::DataObject& Data, int& /*Effect*/, int /*Button*/, int /*Shift*/,
                                 double /*X*/, double /*Y*/) {
    // A row of the pile viewer comes into the hand; every other drag, the hand's own included,
    // takes nothing in.
    if (DragTextKind(Data.get_data(platform::DataObject::TextFormat)) != kViewDrag) return;
    tw_.view().PutintoHand_Click();
}

void HandPanel::PutIntoPlay_Click() { PutSelectedIntoPlay(tw_, Play::FaceUp); }
void HandPanel::putintoplayfacedown_Click() { PutSelectedIntoPlay(tw_, Play::FaceDown); }
void HandPanel::putintoplayfacedownhoriz_Click() { PutSelectedIntoPlay(tw_, Play::FaceDownSideways); }

void HandPanel::putintrash2_Click() {
    window_.Trapped("PutIntoTrash2", [&] { ToTrash(tw_, false); });
}

void HandPanel::RemoveFromGameFromHand_Click() {
    window_.Trapped("RFG", [&] { ToTrash(tw_, true); });
}

void HandPanel::putontopofdeck_Click() {
    window_.Trapped("PutOnTopOfDeck", [&] { ToDeck(tw_, IntoDeck::Top); });
}

void HandPanel::BottomOfDeck_Click() {
    window_.Trapped("BottomOfDeck_click", [&] { ToDeck(tw_, IntoDeck::Bottom); });
}

void HandPanel::ShuffleIntoDeckFaceUp_Click() {
    window_.Trapped("ShuffleInFU", [&] { ToDeck(tw_, IntoDeck::ShuffledFaceUp); });
}

void HandPanel::DiscardRandom_Click() {
    window_.Trapped("DiscardRandom", [&] {
        auto none = [&] {
            ShowMessage(tw_, "You have no card to Randomly Discard");
            AddChat(tw_, tw_.prefs.UserName + " has no cards in their hand to Randomly Discard", "Game", true);
        };
        // The count is checked twice: once on the raw list, and again after CompactHand, which can
        // leave the list empty.
        if (hand.list_count() == 0) return none();
        CompactHand(tw_);
        const int n = hand.list_count();
        if (n == 0) return none();  // the list named only taken entries
        if (n == 1) {
            hand.set_list_index(0);
        } else {
            // Example: with n = 3, r = 3 falls back to index 0, while r from 0 to 2 is used as is.
            const std::int32_t r = RandomInt(tw_, 0, n);
            hand.set_list_index(r < n ? r : 0);
        }
        // The card is copied before removal, for the chat line and the graveyard.
        Card c = tw_.piles.HandCards[hand.list_index() + 1];
        AddChat(tw_, tw_.prefs.UserName + " discards " + CardMarkup(c) + " at random from their hand.", "Game", true);
        c.RemovedFromGame = false;  // it goes to the graveyard, whatever it carried
        AppendToTrash(tw_, std::move(c));
        RemoveSelectedHandCard(tw_);
        UpdateStats(tw_);
        RefreshPileViewerIfVisible(tw_);
    });
}

}  // namespace tw
