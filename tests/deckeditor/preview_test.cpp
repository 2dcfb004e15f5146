// The deck editor's card preview: which card a grid row or a deck line names, the labels and
// frame it fills, the comment tool tip and the cut of long descriptions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cards/card_info.hpp"
#include "deckeditor/deckmaker.hpp"
#include "deckeditor/preview.hpp"
#include "platform/controls/grid.hpp"
#include "tests/cards/card_info_fixture.hpp"
#include "tests/deckeditor/editor_fixture.hpp"

namespace tw::test {
namespace {

// Line break expected between the lines of the stats caption: a carriage return followed by a line
// feed.
const std::string kNl = "\r\n";

// Binds one CardPreview to the controls of the fixture's `other` window, so every preview call in
// these tests writes into controls the test can read back.
struct PreviewFixture : CardPanelFixture {
    // The panel takes the text box, the picture, the name, stats and description labels, and the
    // two clickable labels, in that order.
    CardPreview panel{other.selectedcard, other.Image1,  other.lblName, other.lblStats,
                      other.lblDesc,      other.Label32, other.Label33};
    // Cards must be added before a preview, because the preview looks its card up in this
    // database.
    void add(const Card& c) { tw().cards.CardDatabase.push_back(c); }
};

// Only a line made of a count, a set code and a name yields a target. The set code keeps its
// letter case ("Bwx"). The name is everything after the second blank, inner and trailing blanks
// included. "1 Lonely" has no name and yields nothing.
TEST(DeckLinePreviewTarget, ReadsSetAndNameOfCardLinesOnly) {
    const struct {
        const char* line;
        std::optional<PreviewTarget> target;
    } cases[] = {
        {"1 Bwx Blue Dragon", PreviewTarget{"Bwx", "Blue Dragon"}},
        {"3 SA Alpha", PreviewTarget{"SA", "Alpha"}},
        {"2 SB Name  with  blanks ", PreviewTarget{"SB", "Name  with  blanks "}},
        {"//comment line", std::nullopt},
        {"-SIDE DECK-", std::nullopt},
        {"", std::nullopt},
        {"1 Lonely", std::nullopt},
        {"garbage", std::nullopt},
    };
    // Each case is traced by its line, so a failure names the line that broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DeckLinePreviewTarget(c.line), c.target);
    }
}

// 320 characters pass untouched and 321 become 320 plus "...". For the blank case, the cut at 320
// leaves 317 'b's and 3 blanks. The blanks are dropped before the dots are added, which gives 317
// 'b's and "...".
TEST(CutPreviewDesc, KeepsAtMost320CharactersWithoutTrailingBlanks) {
    EXPECT_EQ(CutPreviewDesc(std::string(320, 'a')), std::string(320, 'a'));
    EXPECT_EQ(CutPreviewDesc(std::string(321, 'a')), std::string(320, 'a') + "...");
    // Blanks at the cut go before the dots.
    const std::string desc = std::string(317, 'b') + "   " + std::string(80, 'c');
    EXPECT_EQ(CutPreviewDesc(desc), std::string(317, 'b') + "...");
    // An empty description stays empty and gets no dots.
    EXPECT_EQ(CutPreviewDesc(""), "");
}

// Row 0 of the grid is the header. Column 1 holds the set code and column 2 the name.
TEST(GridPreview, HeaderRowAndRunningSearchShowNothing) {
    PreviewFixture fx;
    fx.add(NormalMonster("Blue Dragon", "BWX"));
    platform::Grid grid(&fx.other, "Grid");
    grid.set_cols(3);
    grid.set_rows(2);
    grid.set_text_matrix(1, 1, "BWX");
    grid.set_text_matrix(1, 2, "Blue Dragon");

    // A grid without hits has no current row.
    grid.set_rows(1);
    // With only the header left, the current row is 0, and the header names no card.
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(GridPreviewTarget(fx.tw(), grid), std::nullopt);
    // The hit row is written again before it is selected.
    grid.set_rows(2);
    grid.set_text_matrix(1, 1, "BWX");
    grid.set_text_matrix(1, 2, "Blue Dragon");
    grid.set_row(1);
    // While a search runs, a grid preview writes nothing. The text box stays empty and the name
    // label does not get the card.
    fx.tw().editor.SearchRunning = true;
    PreviewFromGrid(fx.tw(), fx.panel, grid);
    EXPECT_EQ(fx.other.selectedcard.text(), "");
    EXPECT_FALSE(fx.other.lblName.caption() == "Blue Dragon");

    fx.tw().editor.SearchRunning = false;
    // The target lowers the set code ("BWX" becomes "bwx") and keeps the name as shown.
    EXPECT_EQ(GridPreviewTarget(fx.tw(), grid), (PreviewTarget{"bwx", "Blue Dragon"}));
    PreviewFromGrid(fx.tw(), fx.panel, grid);
    EXPECT_EQ(PanelLine(fx.other.selectedcard.text(), 0), "Blue Dragon");
    EXPECT_EQ(fx.other.lblName.caption(), "Blue Dragon");
}

// Spells use magic.gif, and an "Icon:" line appears only when the card has an icon. A ritual
// synchro gets ritual.gif. Monster stats run Attrib, Type, Level, Atk and Def. "Level:" has no
// blank after the colon, while the other labels do.
TEST(Preview, FillsLabelsAndFrameByKind) {
    const struct {
        const char* what;
        Card card;
        std::string frame;
        std::string stats;
        std::string desc;
    } cases[] = {
        {"a normal spell", MakeCard("Pot", "BWX", "Spell", "Spell", "", "", "", "Draw 2."), "magic.gif",
         "Group: Spell" + kNl + "Type: Spell", "Draw 2."},
        {"a continuous spell", MakeCard("Field", "BWX", "Spell", "Spell", "", "", "", "Stays.", "Continuous"),
         "magic.gif", "Group: Spell" + kNl + "Type: Spell" + kNl + "Icon:Continuous", "Stays."},
        {"a fusion with an effect",
         MakeCard("Twin", "BWX", "Dark", "Dragon/Fusion/Effect", "8", "3000", "2500", "Two."), "fusion.gif",
         "Attrib: Dark" + kNl + "Type: Dragon/Fusion/Effect" + kNl + "Level:8" + kNl + "Atk: 3000" + kNl + "Def: 2500",
         "Two."},
        {"a ritual synchro", MakeCard("Rite", "BWX", "Light", "Fairy/Ritual/Synchro", "7", "1", "2", "R."),
         "ritual.gif",
         "Attrib: Light" + kNl + "Type: Fairy/Ritual/Synchro" + kNl + "Level:7" + kNl + "Atk: 1" + kNl + "Def: 2",
         "R."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case, so no card or control state carries over from the previous
        // kind.
        PreviewFixture fx;
        fx.add(c.card);
        // Hides the picture and both clickable labels, so the test can prove the preview shows
        // them again.
        fx.other.Label32.set_visible(false);
        fx.other.Label33.set_visible(false);
        fx.other.Image1.set_visible(false);
        // The target is built from the card's own set code and name.
        PreviewCard(fx.tw(), fx.panel, {c.card.SetCode, c.card.Name});
        EXPECT_EQ(fx.other.lblName.caption(), c.card.Name);
        EXPECT_EQ(fx.other.lblStats.caption(), c.stats);
        EXPECT_EQ(fx.other.lblDesc.caption(), c.desc);
        EXPECT_EQ(CardPanelFixture::FrameOf(fx.other.Image1), c.frame);
        EXPECT_TRUE(fx.other.Label32.visible());
        EXPECT_TRUE(fx.other.Label33.visible());
        EXPECT_TRUE(fx.other.Image1.visible());
        // The deck editor's panel has no history.
        EXPECT_EQ(fx.duel().CardInfo.Combo1.list_count(), 0);
    }
}

// An unknown card puts the notice in the text box, the name and the description. The stats get the
// notice five times, one per line, and the frame falls back to monster.gif.
TEST(Preview, AnUnknownCardFillsEveryLabelWithTheNotice) {
    PreviewFixture fx;
    PreviewCard(fx.tw(), fx.panel, {"bwx", "Nowhere"});
    EXPECT_EQ(fx.other.selectedcard.text(), "Card not found!");
    EXPECT_EQ(fx.other.lblName.caption(), "Card not found!");
    std::string five = "Card not found!";
    // Builds the expected stats: one notice, then four more, each after a line break.
    for (int i = 0; i < 4; ++i) five += kNl + "Card not found!";
    EXPECT_EQ(fx.other.lblStats.caption(), five);
    EXPECT_EQ(fx.other.lblDesc.caption(), "Card not found!");
    EXPECT_EQ(CardPanelFixture::FrameOf(fx.other.Image1), "monster.gif");
}

TEST(Preview, LongDescriptionsAreCutAndArtIsPainted) {
    PreviewFixture fx;
    Card c = NormalMonster("Long One", "BWX");
    c.Desc = std::string(400, 'x');
    fx.add(c);
    fx.add_art("bwx", "longone.gif");
    PreviewCard(fx.tw(), fx.panel, {"bwx", "Long One"});
    EXPECT_EQ(fx.other.lblDesc.caption(), std::string(320, 'x') + "...");
    EXPECT_EQ(CardPanelFixture::ArtOf(fx.other.Image1), std::vector<std::string>{"longone.gif"});
    // The text box keeps the whole description.
    EXPECT_EQ(PanelLine(fx.other.selectedcard.text(), 6), std::string(400, 'x'));
}

// The preview leaves a hidden text box hidden, so the choice between text and picture survives it.
TEST(Preview, KeepsTheTextOrPictureChoice) {
    PreviewFixture fx;
    fx.add(NormalMonster());
    fx.other.selectedcard.set_visible(false);
    PreviewCard(fx.tw(), fx.panel, {"bwx", "Blue Dragon"});
    EXPECT_FALSE(fx.other.selectedcard.visible());
}

// A comment line becomes the list's tool tip and previews nothing. A card line clears the tip and
// previews its card. The side-deck marker leaves the panel as it was.
TEST(DeckListPreview, CommentLinesBecomeTheToolTipUntilTheNextClick) {
    PreviewFixture fx;
    fx.add(NormalMonster());
    auto& list = fx.other.List1;
    for (const char* l : {"//Combo pieces", "1 Bwx Blue Dragon", "-SIDE DECK-"}) list.add_item(l);

    list.set_list_index(0);
    PreviewFromDeckList(fx.tw(), fx.panel, list);
    EXPECT_EQ(list.tool_tip_text(), "//Combo pieces");
    EXPECT_EQ(fx.other.selectedcard.text(), "");

    list.set_list_index(1);
    PreviewFromDeckList(fx.tw(), fx.panel, list);
    EXPECT_EQ(list.tool_tip_text(), "");
    EXPECT_EQ(fx.other.lblName.caption(), "Blue Dragon");

    // Marks the name label, to show that the marker line does not write to it.
    fx.other.lblName.set_caption("kept");
    list.set_list_index(2);
    PreviewFromDeckList(fx.tw(), fx.panel, list);
    EXPECT_EQ(fx.other.lblName.caption(), "kept");
}

// ---- Through the deck editor window ----

TEST_F(EditorTest, GridRowsAndDeckLinesPreviewTheirCard) {
    // Prepares a returning player and starts the program with its deck editor.
    returning_player();
    start();
    auto& d = editor();
    ASSERT_GE(d.Grid.rows(), 2);
    // Stays -1 when no row is named "Beta", which the next assertion catches.
    int beta = -1;
    for (int r = 1; r < d.Grid.rows(); ++r)
        if (d.Grid.text_matrix(r, 2) == "Beta") beta = r;
    ASSERT_GT(beta, 0);
    // Only the row is moved; no preview call is made, yet the name label changes.
    d.Grid.set_row(beta);  // moving to a row previews it
    EXPECT_EQ(d.lblName.caption(), "Beta");
    EXPECT_EQ(PanelLine(d.selectedcard.text(), 1), "Group: Spell Card");
    EXPECT_TRUE(d.Label33.visible());

    // Selecting list entry 0 previews Alpha through the list's selection alone.
    d.List1.clear();
    d.List1.add_item("2 Sa Alpha");
    d.List1.add_item("-SIDE DECK-");
    d.List1.set_list_index(0);
    EXPECT_EQ(d.lblName.caption(), "Alpha");
    EXPECT_EQ(d.lblDesc.caption(), "First.");

    // Clicking this label asks the host to open the rulings address for the card last previewed.
    d.Label33.user_click();
    ASSERT_FALSE(host.urls().empty());
    EXPECT_EQ(host.urls().back(), CardRulingsUrl("Alpha"));

    // A click on Label32 flips between the text box and the picture.
    const bool text = d.selectedcard.visible();
    d.Label32.user_click();
    EXPECT_EQ(d.selectedcard.visible(), !text);
}

}  // namespace
}  // namespace tw::test
