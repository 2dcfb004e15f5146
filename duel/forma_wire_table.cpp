// The duel window's menu items and table events that the table's panels handle: the hand's
// draws and reveals, the deck operations and whole-pile moves, the looks at piles, the tokens,
// and a press or a drop on the table (the "Gameplay" label and the Ctrl keys reach the same items).
#include <functional>

#include "duel/forma.hpp"

namespace tw::win {

void FormA::WireTable() {
    struct Item {
        platform::Menu& item;
        std::function<void()> click;
    };
    const Item items[] = {
        // Gameplay: the hand.
        {DiscardRandom, [this] { Hand.DiscardRandom_Click(); }},
        {ShowRandomCard, [this] { Hand.ShowRandomCard_Click(); }},
        {ShowHand2, [this] { Hand.ShowHand2_Click(); }},
        {drawcard, [this] { Hand.drawcard_Click(); }},
        {DrawAndShow, [this] { Hand.DrawAndShow_Click(); }},
        // Gameplay: the deck operations and the whole-pile moves.
        {Shuffle, [this] { Moves.Shuffle_Click(); }},
        {DiscardTop, [this] { Moves.DiscardTop_Click(); }},
        {FlipDeck, [this] { Moves.FlipDeck_Click(); }},
        {Hand2Deck, [this] { Moves.Hand2Deck_Click(); }},
        {Hand2GY, [this] { Moves.Hand2GY_Click(); }},
        {Hand2RFG, [this] { Moves.Hand2RFG_Click(); }},
        {Deck2Hand, [this] { Moves.Deck2Hand_Click(); }},
        {Deck2GY, [this] { Moves.Deck2GY_Click(); }},
        {Deck2RFG, [this] { Moves.Deck2RFG_Click(); }},
        {GY2Hand, [this] { Moves.GY2Hand_Click(); }},
        {GY2Deck, [this] { Moves.GY2Deck_Click(); }},
        {GY2RFG, [this] { Moves.GY2RFG_Click(); }},
        {RFG2Hand, [this] { Moves.RFG2Hand_Click(); }},
        {RFG2Deck, [this] { Moves.RFG2Deck_Click(); }},
        {RFG2GY, [this] { Moves.RFG2GY_Click(); }},
        // Gameplay: the looks.
        {searchdeck, [this] { Looks.searchdeck_Click(); }},
        {ViewXCards, [this] { Looks.ViewXCards_Click(); }},
        {SearchFusionDeck, [this] { Looks.SearchFusionDeck_Click(); }},
        {SearchTrash, [this] { Looks.SearchTrash_Click(); }},
        {SearchYourRFG, [this] { Looks.SearchYourRFG_Click(); }},
        {Player1GY, [this] { Looks.Player1GY_Click(); }},
        {Player2GY, [this] { Looks.Player2GY_Click(); }},
        {Player1RFG, [this] { Looks.Player1RFG_Click(); }},
        {Player2RFG, [this] { Looks.Player2RFG_Click(); }},
        {ViewOppDeck, [this] { Looks.ViewOppDeck_Click(); }},
        {ShowTopCardOfDeck, [this] { Looks.ShowTopCardOfDeck_Click(); }},
    };
    for (const Item& i : items) i.item.Click = i.click;
    TokenRoot.Click = [this](int i) { Field.TokenRoot_Click(i); };
    playsurface.MouseDown = [this](int b, int s, double x, double y) { Looks.playsurface_MouseDown(b, s, x, y); };
    playsurface.OLEDragDrop = [this](platform::DataObject& data, int& effect, int b, int s, double x, double y) {
        Looks.playsurface_OLEDragDrop(data, effect, b, s, x, y);
    };
}

}  // namespace tw::win
