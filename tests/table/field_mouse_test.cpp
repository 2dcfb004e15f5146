// A person's hand on a field card: the press and the card menu, the hover window, the drag with
// its snap, the drag back to the hand, and the name label's ATK/DEF.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/tip.hpp"
#include "net/commands.hpp"
#include "platform/forms/menu.hpp"
#include "table/field_mouse.hpp"
#include "table/field_slots.hpp"
#include "tests/table/by_hand_fixture.hpp"

namespace tw {
namespace {

using test::ByHand;
using test::ByHandTable;
using test::Lines;
using test::Monster;
using test::SpellCard;

// What the card menu offers: each shown item's caption, a submenu's items after ">", a disabled
// item marked " (off)".
Lines Offered(platform::Menu& menu) {
    // Items are collected in menu order. The walker is a std::function so the lambda can call
    // itself for each submenu.
    Lines out;
    std::function<void(platform::Menu&, const std::string&)> walk = [&](platform::Menu& m, const std::string& at) {
        for (platform::Menu* item : m.items()) {
            // A hidden item is skipped together with everything under it.
            if (!item->visible()) continue;
            // A disabled submenu passes " (off)" into the prefix that each of its items carries.
            const std::string text = at + item->caption() + (item->enabled() ? "" : " (off)");
            if (item->is_leaf())
                out.push_back(text);
            else
                walk(*item, text + ">");
        }
    };
    walk(menu, "");
    return out;
}

Card Token(const std::string& name = "Pebble Token") {
    Card c;
    c.Name = name;
    // The set code "Token", in exactly this case, is what marks a card as a token for the field
    // code.
    c.SetCode = "Token";
    c.Level = "2";
    c.Group = "Golem";
    return c;
}

// A right press that dismisses the menu, to see what it offered.
Lines RightPress(ByHandTable& t, int slot) {
    // With no choice expected, the popup opens and is dismissed, and the expectation count shows
    // that it opened. The items remain in CardInPlay for Offered to read afterwards.
    t.fx.host.expect_popup(std::nullopt);
    t.duel.Field.cardstencil[slot].user_mouse_down(2, 0, 400, 600);
    EXPECT_EQ(t.fx.host.expectations_left(), 0u) << "the menu did not open";
    return Offered(t.duel.Field.CardInPlay);
}

TEST(CardMenu, OffersWhatFitsTheCard) {
    // The give item for the player's own seat stays disabled, while the other seat's item reads
    // "Give to Opponent", as the seat 1 and seat 2 cases show. At seat 0 neither player is the
    // opponent, so both items stay disabled.
    const std::string give1 = "Change Ownership>Give to Player 1 (Yellow) (off)";
    const std::string give2 = "Change Ownership>Give to Player 2 (Blue) (off)";
    const std::string opponent = "Change Ownership>Give to Opponent";
    struct Case {
        const char* what;
        int seat;
        std::function<Card()> card;
        int owner;  // 0: own
        Lines offered;
    };
    const Case cases[] = {
        {"own face-up monster, no connection: both give items disabled",
         0,
         [] { return Monster("Jarrow Drake"); },
         0,
         {"Put in Graveyard", "Return to Hand", "Put on top of Deck", "Activate Card Effect", "Add Counter",
          "Flip Card Over", "Turn Card Horiz/Vert", "Flip To Face Down Defense", "Remove from Game (RFG)", give1, give2,
          "Attack>Opponents`s LP"}},
        {"with counters it can lose one",
         0,
         [] {
             Card c = Monster("Jarrow Drake");
             c.Counters = 2;
             return c;
         },
         0,
         {"Put in Graveyard", "Return to Hand", "Put on top of Deck", "Activate Card Effect", "Add Counter",
          "Remove Counter", "Flip Card Over", "Turn Card Horiz/Vert", "Flip To Face Down Defense",
          "Remove from Game (RFG)", give1, give2, "Attack>Opponents`s LP"}},
        {"face down and sideways, seat 1: flips to attack, no counters, no attack",
         1,
         [] {
             Card c = Monster("Jarrow Drake");
             c.Flipped = true;
             c.Horizontal = true;
             return c;
         },
         0,
         {"Put in Graveyard", "Return to Hand", "Put on top of Deck", "Activate Card Effect", "Flip Card Over",
          "Turn Card Horiz/Vert", "Flip To Face Up Attack", "Remove from Game (RFG)", give1, opponent}},
        {"face up and sideways: no flip-and-turn",
         0,
         [] {
             Card c = Monster("Jarrow Drake");
             c.Horizontal = true;
             return c;
         },
         0,
         {"Put in Graveyard", "Return to Hand", "Put on top of Deck", "Activate Card Effect", "Add Counter",
          "Flip Card Over", "Turn Card Horiz/Vert", "Remove from Game (RFG)", give1, give2, "Attack>Opponents`s LP"}},
        {"a spell, seat 2: no flip-and-turn, no attack; the give item is player 1's",
         2,
         [] { return SpellCard("Tidecall"); },
         0,
         {"Put in Graveyard", "Return to Hand", "Put on top of Deck", "Activate Card Effect", "Add Counter",
          "Flip Card Over", "Turn Card Horiz/Vert", "Remove from Game (RFG)", opponent, give2}},
        {"an extra-deck card goes back to the extra deck, never on top of the deck",
         0,
         [] {
             Card c = Monster("Vesper Chimera");
             c.Fusion = true;
             return c;
         },
         0,
         {"Put in Graveyard", "Return to Extra Deck", "Activate Card Effect", "Add Counter", "Flip Card Over",
          "Turn Card Horiz/Vert", "Flip To Face Down Defense", "Remove from Game (RFG)", give1, give2,
          "Attack>Opponents`s LP"}},
        {"an own face-up token can only be destroyed, turned, counted on and attack",
         1,
         [] { return Token(); },
         0,
         {"Activate Card Effect", "Add Counter", "Turn Card Horiz/Vert", "Destroy Token", "Attack>Opponents`s LP"}},
        {"the opponent's monster: only what its handlers refuse anyway",
         1,
         [] { return Monster("Jarrow Drake"); },
         2,
         {"Put on top of Deck", "Activate Card Effect", "Flip To Face Down Defense", give1, opponent}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByHandTable t;
        // The seat is set before the card is placed, so both the placement and the menu see it.
        t.tw.net.conn.PlayerNumber = c.seat;
        const int s = t.Put(c.card(), c.owner, 3);
        // The case's counter count is written onto the slot's record, which the menu reads to
        // decide whether to offer Remove Counter.
        t.tw.field.FieldCards[s].Counters = c.card().Counters;
        EXPECT_EQ(RightPress(t, s), c.offered);
    }
}

TEST_F(ByHand, AttackTargetsAreTheOpponentsMonstersInSlotOrderAtMostFive) {
    tw.net.conn.PlayerNumber = 1;
    const int own = Put(Monster("Jarrow Drake"));
    // The opponent's cards, put down in another order than their slots.
    Put(Monster("Ninth"), 2, 9);
    Put(SpellCard("Tidecall"), 2, 3);  // not a monster
    Card hidden = Monster("Hidden");
    hidden.Flipped = true;
    Put(hidden, 2, 4);
    for (int s : {8, 7, 6, 5}) Put(Monster("Slot " + std::to_string(s)), 2, s);

    const Lines offered = RightPress(*this, own);
    // The attack entries are the last six items: the LP item followed by at most five monsters.
    const Lines attacks(offered.end() - 6, offered.end());
    // Slot 3 holds a spell and is left out. The face-down card in slot 4 is named only as Face
    // Down Card. Slots 5 to 8 follow in slot order, and Ninth in slot 9 would be a sixth monster,
    // so it is cut.
    EXPECT_EQ(attacks, (Lines{"Attack>Opponents`s LP", "Attack>Face Down Card", "Attack>Slot 5", "Attack>Slot 6",
                              "Attack>Slot 7", "Attack>Slot 8"}));

    // The next press starts from a clean list: one target less, one item less.
    RemoveFieldCard(tw, 4);
    EXPECT_EQ(RightPress(*this, own).back(), "Attack>Ninth");

    // Each expected popup picks one item. The two presses log one attack on Ninth and then one on
    // the opponent's LP.
    fx.host.expect_popup("Ninth");
    duel.Field.cardstencil[own].user_mouse_down(2, 0, 400, 600);
    fx.host.expect_popup("AttackLP");
    duel.Field.cardstencil[own].user_mouse_down(2, 0, 400, 600);
    EXPECT_EQ(Log(), (Lines{"<Game> Ann`s {card='Jarrow Drake' set='BWX'} is attacking Ninth",
                            "<Game> Ann`s {card='Jarrow Drake' set='BWX'} is attacking opponent`s LP"}));
}

TEST_F(ByHand, APressSelectsTheCardAndKeepsWhereAnOwnCardWasCaught) {
    tw.net.conn.PlayerNumber = 1;
    const int own = Put(Monster("Jarrow Drake"));
    Card peers = Monster("Face Down Card");  // turned face up by the peer, its name not here yet
    const int theirs = Put(peers, 2, 6);

    // Halves go to the even neighbour.
    duel.Field.cardstencil[own].user_mouse_down(1, 0, 100.5, 101.5);
    EXPECT_EQ(tw.field.SelectedSlot, own);
    // 100.5 rounds to 100 and 101.5 rounds to 102, so both axes round half to even.
    EXPECT_EQ(duel.Field.GrabX, 100);
    EXPECT_EQ(duel.Field.GrabY, 102);
    // A press alone sends nothing; it only selects the card and stores the grab point for a later
    // drag.
    EXPECT_TRUE(Sent().empty());

    duel.Field.cardstencil[theirs].user_mouse_down(1, 0, 300, 300);
    EXPECT_EQ(tw.field.SelectedSlot, theirs);
    // The grab point is stored only for the player's own card, so it still holds the value from
    // the earlier press.
    EXPECT_EQ(duel.Field.GrabX, 100) << "a press on the opponent's card keeps the grab";
    // The opponent's record still carries the placeholder name, so the press sends si with the
    // slot number to ask the peer for the real one.
    EXPECT_EQ(Sent(), Lines{"si~6"}) << "its name is asked for";

    // A face-down card's name label stays shut.
    tw.field.FieldCards[own].Flipped = true;
    // The caption is first set to the ATK/DEF text, so the press visibly puts the placeholder name
    // back.
    duel.Field.Label5[own].set_caption("1800/1200");
    duel.Field.cardstencil[own].user_mouse_down(1, 0, 0, 0);
    EXPECT_EQ(duel.Field.Label5[own].caption(), "Face Down Card");
    EXPECT_FALSE(duel.Field.Label5[own].enabled());
}

// A card released with its picture at (left, top), as a drag or a drop leaves it.
TEST_F(ByHand, AReleaseKeepsTheCardOnTheTableAndSnapsIt) {
    struct Release {
        const char* what;
        int seat;
        int button;
        double left, top;
        std::string sent;  // the position the peer is told
    };
    // Traced from the numbers, a drag snaps each axis on its own when it lies within 300 twips of
    // a place after rounding half to even. 2200,3700 goes to 2070,3825. A left of 509.5 is 300.5
    // from 810, which rounds to 300 and snaps, while 508.5 is 301.5 away, which rounds to 302 and
    // stays. With left 9000 and top 300, left stays and top goes to 505.
    const Release cases[] = {
        {"beside a place: snapped", 1, 1, 2200, 3700, "mv~1~2070:3825"},
        {"a drag far from every row stays", 1, 1, 4000, 1300, "mv~1~4000:1300"},
        {"a drop snaps wider, seat 1 to its own side first", 1, 10, 4000, 1300, "mv~1~3330:1990"},
        {"a drop without a connection snaps as seat 1", 0, 10, 4000, 1300, "mv~1~3330:1990"},
        {"a drop, seat 2 to its own side first", 2, 10, 4000, 1300, "mv~1~3330:505"},
        {"left 9000 is past every column's reach", 1, 1, 9000, 300, "mv~1~9000:505"},
        {"8200 is within reach of 8370", 1, 1, 8200, 300, "mv~1~8370:505"},
        {"beyond the right and bottom edges: clamped, then snapped", 1, 1, 9500, 6000, "mv~1~9000:5340"},
        {"beyond the left and top edges: clamped", 1, 1, -400, -900, "mv~1~0:0"},
        {"a difference of 300.5 rounds to 300: snapped", 1, 1, 509.5, 5039.5, "mv~1~810:5340"},
        {"a difference of 301.5 rounds to 302: left", 1, 1, 508.5, 5038.5, "mv~1~508.5:5038.5"},
        {"the same below and right of a place", 1, 1, 1110.5, 2290.5, "mv~1~810:1990"},
        {"and one half further", 1, 1, 1111.5, 2291.5, "mv~1~1111.5:2291.5"},
    };
    const int s = Put(Monster("Jarrow Drake"));
    auto& picture = duel.Field.cardstencil[s];
    duel.Field.Label4[s].set_visible(true);
    // Drops (button 10) reach further: 4000 goes to 3330, and 1300 goes to 1990 at seat 1 and seat
    // 0 but to 505 at seat 2. Positions are clamped before snapping, so 9500,6000 becomes 9000 and
    // then snaps its top to 5340, and -400,-900 becomes 0,0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tw.net.conn.PlayerNumber = c.seat;
        // The card's controller follows the seat, so every case releases a card that the player
        // controls.
        tw.field.FieldCards[s].Controller = c.seat;
        picture.move(c.left, c.top);
        // A release clears the selection to -1, so the selection is set again before every case.
        tw.field.SelectedSlot = static_cast<std::int16_t>(s);
        Quiet();
        duel.Field.cardstencil_MouseUp(s, c.button, 0, 0, 0);
        EXPECT_EQ(Sent(), Lines{c.sent});
        EXPECT_EQ(tw.field.SelectedSlot, -1);
        // The companions follow the settled position: the name label sits 160 twips above, the
        // border shares the picture's corner, and Label4 sits just under the picture.
        EXPECT_EQ(duel.Field.Label5[s].top(), picture.top() - 160);
        EXPECT_EQ(duel.Field.Label5[s].left(), picture.left());
        EXPECT_EQ(duel.Field.Shape1[s].top(), picture.top());
        EXPECT_EQ(duel.Field.Shape1[s].left(), picture.left());
        EXPECT_EQ(duel.Field.Label4[s].top(), picture.top() + picture.height());
    }
}

// The opponent's card lies where the opponent put it: a click on it here neither snaps it nor
// tells the opponent a place for it.
TEST_F(ByHand, AReleaseOnTheOpponentsCardMovesNothingAndSendsNothing) {
    tw.net.conn.PlayerNumber = 1;
    const int theirs = Put(Monster("Jarrow Drake"), 2, 4);
    auto& picture = duel.Field.cardstencil[theirs];
    picture.move(2000, 1900);  // within reach of a column and a row
    // A full click runs a press and a release. On the opponent's card, neither one leaves a
    // selection, a move, a command or a log line.
    duel.Field.cardstencil[theirs].user_click(10, 10);
    EXPECT_EQ(picture.left(), 2000);
    EXPECT_EQ(picture.top(), 1900);
    EXPECT_EQ(tw.field.SelectedSlot, -1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Log().empty());
}

struct Drag : ByHand {
    // The slot of the player's own dragged card, set by the constructor.
    int s = 0;
    Drag() {
        tw.net.conn.PlayerNumber = 1;
        s = Put(Monster("Jarrow Drake"));
        // The window and the table's place in it: the cursor is turned into table twips by them.
        duel.move(1500, 1200);
        // This press stores the grab point 305,405 that Left and Top subtract.
        duel.Field.cardstencil[s].user_mouse_down(1, 0, 305, 405);
    }
    // Moves the pointer (screen pixels) with the left button held.
    void To(int x, int y, int button = 1) {
        // The expected positions are computed from the host's cursor position alone; the 300,400
        // passed with the move event do not enter Left or Top.
        fx.host.set_cursor_pos({x, y});
        duel.Field.cardstencil[s].user_mouse_move(button, 0, 300, 400);
    }
    // The table position the pointer gives: 15 twips a pixel, less the window's and the table's
    // place and the grab.
    static double Left(int x) { return 15.0 * x - 1500 - 3480 - 305; }
    static double Top(int y) { return 15.0 * y - 1200 - 390 - 405; }
};

TEST_F(Drag, TheCardAndItsCompanionsFollowThePointer) {
    duel.Field.Label4[s].set_visible(true);
    To(532, 327);  // far from every place, so that the release leaves it there
    auto& picture = duel.Field.cardstencil[s];
    EXPECT_EQ(picture.left(), Left(532));
    EXPECT_EQ(picture.top(), Top(327));
    EXPECT_EQ(duel.Field.Label5[s].top(), Top(327) - 160);
    EXPECT_EQ(duel.Field.Shape1[s].left(), Left(532));
    EXPECT_EQ(duel.Field.Label4[s].top(), Top(327) + picture.height());
    EXPECT_EQ(tw.field.SelectedSlot, s);
    EXPECT_NE(duel.CardInfo.selectedcard.text().find("Jarrow Drake"), std::string::npos) << "shown in the card panel";
    EXPECT_TRUE(Sent().empty()) << "nothing goes out before the release";

    // Both buttons, or none: no drag.
    To(600, 350, 3);
    To(600, 350, 0);
    // Neither move changed the position that the first drag set.
    EXPECT_EQ(picture.left(), Left(532));

    // The release lands far from every place, so the sent move carries the drag position exactly
    // as TwipsText writes it.
    duel.Field.cardstencil[s].user_mouse_up(1, 0, 300, 400);
    EXPECT_EQ(Sent(), Lines{"mv~1~" + TwipsText(Left(532)) + ":" + TwipsText(Top(327))});
}

TEST_F(Drag, TheOpponentsCardIsShownButNotMoved) {
    // The opponent's card goes into slot 7, while the fixture's own card stays pressed.
    const int theirs = Put(Monster("Quill Drake"), 2, 7);
    const double left = duel.Field.cardstencil[theirs].left();
    fx.host.set_cursor_pos({500, 300});
    // The left button is held, yet only the card panel changes.
    duel.Field.cardstencil[theirs].user_mouse_move(1, 0, 10, 10);
    EXPECT_EQ(duel.Field.cardstencil[theirs].left(), left);
    EXPECT_NE(duel.CardInfo.selectedcard.text().find("Quill Drake"), std::string::npos);
}

TEST_F(Drag, OutOverTheTablesLeftEdgeNearItsBottomItGoesBackToTheHand) {
    struct Case {
        int x, y;
        bool to_hand;
    };
    // The pixel at which Left is -620 and the one at which Top is 5700.
    const int edge_x = (1500 + 3480 + 305 - 620) / 15;
    // edge_x is 4665 / 15 = 311 and edge_y is 7695 / 15 = 513. Both divisions are exact, as the
    // assertions confirm.
    const int edge_y = (1200 + 390 + 405 + 5700) / 15;
    ASSERT_EQ(Left(edge_x), -620);
    ASSERT_EQ(Top(edge_y), 5700);
    // One pixel right of the edge with y past it (Left -605, Top 5775) keeps the card. Five pixels
    // left with y one above the edge (Left -695, Top 5685) also keeps it. Only the case at both
    // edges sends the card to the hand.
    const Case cases[] = {{edge_x + 1, edge_y + 5, false}, {edge_x - 5, edge_y - 1, false}, {edge_x, edge_y, true}};
    for (const auto& c : cases) {
        To(c.x, c.y);
        // The slot's picture control is unloaded once the card goes to the hand.
        EXPECT_EQ(duel.Field.cardstencil.exists(s), !c.to_hand) << c.x << "," << c.y;
    }
    EXPECT_EQ(duel.Hand.hand.items(), Lines{"Jarrow Drake"});
    // The peer is told by a chat line with the new hand count, followed by rc~1.
    EXPECT_EQ(SentCommands(), (Lines{"ch~<Game> Ann returned {card='Jarrow Drake' set='BWX'} to their hand. (1 "
                                     "cards in their hand)",
                                     "rc~1"}));
}

// A token may not go to the hand: like any refused drop it goes back to where it lay, and that
// drag is over.
TEST_F(ByHand, ATokenDraggedToTheHandIsRefusedAndGoesBackToWhereItLay) {
    tw.net.conn.PlayerNumber = 1;
    const int s = Put(Token());
    auto& picture = duel.Field.cardstencil[s];
    const double left = picture.left(), top = picture.top();
    duel.Field.Label4[s].set_visible(true);
    // The window is placed as in the Drag fixture, so Drag::Left gives the expected positions.
    duel.move(1500, 1200);
    // Messages shown before the drag are counted, so that only the refusal is looked for.
    const std::size_t shown = fx.host.messages().size();
    auto to = [&](int x, int y) {
        fx.host.set_cursor_pos({x, y});
        picture.user_mouse_move(1, 0, 300, 400);
    };
    picture.user_mouse_down(1, 0, 305, 405);
    to(532, 327);  // over the table first
    ASSERT_EQ(picture.left(), Drag::Left(532));
    // Pixel 0 gives Left -5285 and pixel 1000 gives Top 13005, both past the hand edge found in
    // the Drag test.
    to(0, 1000);  // out over the table's left edge near its bottom

    ASSERT_TRUE(duel.Field.cardstencil.exists(s));
    // The refused card returns to where it lay, and its name label, border and Label4 follow it.
    EXPECT_EQ(picture.left(), left);
    EXPECT_EQ(picture.top(), top);
    EXPECT_EQ(duel.Field.Label5[s].top(), top - 160);
    EXPECT_EQ(duel.Field.Shape1[s].left(), left);
    EXPECT_EQ(duel.Field.Label4[s].top(), top + picture.height());
    ASSERT_EQ(fx.host.messages().size(), shown + 1);
    EXPECT_EQ(fx.host.messages().back().text,
              "If a Token does this, it is removed from the game. Please Select Remove from Game");
    EXPECT_TRUE(duel.Hand.hand.items().empty());
    EXPECT_TRUE(SentCommands().empty()) << "the peer never saw it move";

    // The button still held: the pointer no longer carries it, and no second refusal comes.
    to(10, 1000);
    to(532, 327);
    EXPECT_EQ(picture.left(), left);
    EXPECT_EQ(fx.host.messages().size(), shown + 1);
    picture.user_mouse_up(1, 0, 300, 400);
    // The release still sends a move that carries the original position, numbered with the token's
    // slot.
    EXPECT_EQ(Sent(), Lines{"mv~" + std::to_string(s) + "~" + TwipsText(left) + ":" + TwipsText(top)});

    // The next press drags it again.
    picture.user_mouse_down(1, 0, 305, 405);
    to(532, 327);
    EXPECT_EQ(picture.left(), Drag::Left(532));
}

TEST_F(ByHand, TheHoverWindowShowsTheTextOfAFaceUpCardOverItsTextArea) {
    Card card = Monster("Jarrow Drake");
    card.Desc = "Flies low.";
    const int s = Put(card);
    duel.move(1500, 1200);
    auto& picture = duel.Field.cardstencil[s];
    // With no button held, this is a plain hover at 400,1000 over the picture's text area.
    picture.user_mouse_move(0, 0, 400, 1000);
    ASSERT_TRUE(tw.Tip.loaded());
    auto& tip = tw.Tip();
    EXPECT_TRUE(tip.visible());
    EXPECT_EQ(tip.Label1.caption(), "Flies low.     \r\n");
    // The window sits 2500 twips right of and 2000 below the picture, plus the window's own
    // 1500,1200.
    EXPECT_EQ(tip.left(), picture.left() + 1500 + 2500);
    EXPECT_EQ(tip.top(), picture.top() + 1200 + 2000);

    // The window shows the hovered card's text, also where the text before it holds this one.
    Card quiet = Monster("Quiet Drake"), lower = Monster("Low Drake");
    lower.Desc = "Flies";
    const struct {
        Card card;
        const char* caption;
    } next[] = {{quiet, "     \r\n"}, {card, "Flies low.     \r\n"}, {lower, "Flies     \r\n"}};
    for (const auto& n : next) {
        auto& over = duel.Field.cardstencil[Put(n.card)];
        over.user_mouse_move(0, 0, 400, 1000);
        EXPECT_TRUE(tip.visible()) << n.card.Name;
        EXPECT_EQ(tip.Label1.caption(), n.caption) << n.card.Name;
        EXPECT_EQ(tip.left(), over.left() + 1500 + 2500) << n.card.Name;
    }

    // Of the three points, only 734,916 keeps the window shown. A hover at 45,1000 or at 400,1110
    // hides it after show() opened it.
    for (const auto& [x, y] : {std::pair{45.0, 1000.0}, {400.0, 1110.0}, {734.0, 916.0}}) {
        tip.show();
        picture.user_mouse_move(0, 0, x, y);
        EXPECT_EQ(tip.visible(), x == 734.0) << x << "," << y;
    }
    tw.field.FieldCards[s].Flipped = true;
    picture.user_mouse_move(0, 0, 400, 1000);
    EXPECT_FALSE(tip.visible()) << "a face-down card's text stays hidden";
}

TEST_F(ByHand, TheNameLabelSwitchesToAtkDefAndBack) {
    const int s = Put(Monster("Jarrow Drake"));
    tw.field.FieldCards[s].CurrentAtk.clear();  // empty values show the printed ones
    auto& label = duel.Field.Label5[s];
    // Each left press swaps the caption between the card's name and its ATK/DEF.
    label.user_mouse_down(1, 0, 0, 0);
    EXPECT_EQ(label.caption(), "1800/1200");
    label.user_mouse_down(1, 0, 0, 0);
    EXPECT_EQ(label.caption(), "Jarrow Drake");
    label.user_mouse_move(0, 0, 0, 0);
    // Hovering sets the tool tip to the card's name.
    EXPECT_EQ(label.tool_tip_text(), "Jarrow Drake");

    const int spell = Put(SpellCard("Tidecall"));
    duel.Field.Label5[spell].user_mouse_down(1, 0, 0, 0);
    EXPECT_EQ(duel.Field.Label5[spell].caption(), "Tidecall") << "only a monster has ATK and DEF";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ByHand, TheStatsEditorChangesWhatWasTypedAndTellsThePeer) {
    struct Case {
        const char* what;
        std::optional<std::string> atk, def;
        std::string now;  // CurrentAtk/CurrentDef afterwards
        bool announced;
    };
    // The cases show that : ~ | ^ are stripped from typed text. "2:1~0|0^" becomes 2100, and "~~"
    // becomes empty, which, like a cancel, leaves DEF at 1200.
    const Case cases[] = {
        {"both typed", "2100", "900", "2100/900", true},
        {"marks that would cut the peer's fields are left out", "2:1~0|0^", "~~", "2100/1200", true},
        {"a cancelled value stays as it was", std::nullopt, "700", "1800/700", true},
        {"both cancelled: nothing changes", std::nullopt, std::nullopt, "1800/1200", false},
        {"any text is taken", "?!", "1200", "?!/1200", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByHandTable t;  // each edit from the printed values
        const int s = t.Put(Monster("Jarrow Drake"));
        // The caption starts at the printed values, so the edited caption can be compared with the
        // record.
        t.duel.Field.Label5[s].set_caption("1800/1200");
        t.fx.host.expect_input("Enter a new attack value.", c.atk);
        t.fx.host.expect_input("Enter a new defense value.", c.def);
        // A right press on the name label asks for attack and then defense, offering the current
        // ATK as the default.
        t.duel.Field.Label5[s].user_mouse_down(2, 0, 0, 0);
        const auto& asked = t.fx.host.inputs();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].title, "Modify Attack Value");
        EXPECT_EQ(asked[0].default_text, "1800");
        EXPECT_EQ(asked[1].title, "Modify Defense Value");

        const Card& card = t.tw.field.FieldCards[s];
        EXPECT_EQ(card.CurrentAtk + "/" + card.CurrentDef, c.now);
        EXPECT_EQ(t.duel.Field.Label5[s].caption(), c.now);
        Lines expected;
        if (c.announced)
            expected = {
                "ch~<Game> Ann has changed the stats of Jarrow Drake to " + c.now + " (Click the name to see changes)",
                "ri~" + std::to_string(s) + ":" + card.CurrentAtk + ":" + card.CurrentDef};
        EXPECT_EQ(t.SentCommands(), expected);
    }
}

TEST_F(ByHand, TheStatsEditorStopsWhenTheCardChangedHandsWhileItAsked) {
    tw.net.conn.PlayerNumber = 1;
    const int s = Put(Monster("Jarrow Drake"));
    // The callback hands the card to seat 2 while the attack prompt is open.
    fx.host.expect_input("attack", "3000", [&] { tw.field.FieldCards[s].Controller = 2; });
    duel.Field.Label5[s].user_mouse_down(2, 0, 0, 0);
    // Only the attack prompt was used. The editor stops before the defense prompt and keeps the
    // old ATK, sending nothing.
    EXPECT_EQ(fx.host.expectations_left(), 0u);
    EXPECT_EQ(tw.field.FieldCards[s].CurrentAtk, "1800");
    EXPECT_TRUE(Sent().empty());

    // The opponent's card: the right button edits nothing.
    duel.Field.Label5[s].user_mouse_down(2, 0, 0, 0);
    // A right press on a card the player no longer controls adds no new prompt.
    EXPECT_TRUE(fx.host.inputs().size() == 1u);
}

TEST_F(ByHand, APersonReachesTheCardMenuWithTheRightButton) {
    const int s = Put(Monster("Jarrow Drake"));
    fx.host.expect_popup("Put in Graveyard");
    // Choosing Put in Graveyard takes the card off the field and unloads its picture control.
    duel.Field.cardstencil[s].user_mouse_down(2, 0, 100, 100);
    EXPECT_FALSE(duel.Field.cardstencil.exists(s));
    EXPECT_EQ(Where()["Jarrow Drake"], Lines{"graveyard"});
}

}  // namespace
}  // namespace tw
