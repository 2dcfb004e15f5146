// The card panels: text, colour, frame and labels by card kind, the history list, the cheap
// repeat, and the duel window's links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_info.hpp"
#include "cards/tip.hpp"
#include "platform/rt/rt.hpp"
#include "tests/cards/card_info_fixture.hpp"
#include "tests/support/tiny_bmp.hpp"

namespace tw::test {
namespace {

// Panel texts separate their lines with CRLF, as every expected string here does.
const std::string kNl = "\r\n";

// One card together with everything the duel window's panel should show for it: text box contents,
// back colour, frame file name, and the stats and description labels of the picture view.
struct KindCase {
    const char* what;
    Card card;
    std::string text;
    platform::Color color;
    std::string frame;  // "" : the frame before stays
    std::string stats;
    std::string desc;
};

// The cases use controller 0 for the player's own card and 2 for the opponent's.
Card Faced(Card c, bool flipped, int controller) {
    c.Flipped = flipped;
    c.Controller = controller;
    return c;
}

std::vector<KindCase> KindCases() {
    const Card normal = NormalMonster();
    // "Level:" is written without a space, unlike the other labels, and the expected strings must
    // keep that spelling.
    const std::string normal_text = "Blue Dragon" + kNl + "Attrib: Wind" + kNl + "Type: Dragon" + kNl + "Level:4" +
                                    kNl + "Atk: 1800" + kNl + "Def: 1200" + kNl + "A dragon of the sky.";
    const std::string normal_stats = "Attrib: Wind" + kNl + "Type: Dragon" + kNl + "Level:4" + kNl + "Atk: 1800" + kNl +
                                     "Def: 1200";
    // The monster kinds below differ only in name and Group, so each case checks how the words in
    // Group pick the colour and the frame.
    auto monster = [&](const std::string& name, const std::string& group) {
        return MakeCard(name, "BWX", "Dark", group, "6", "2400", "2000", "Text of " + name + ".");
    };
    auto monster_text = [&](const std::string& name, const std::string& group) {
        return name + kNl + "Attrib: Dark" + kNl + "Type: " + group + kNl + "Level:6" + kNl + "Atk: 2400" + kNl +
               "Def: 2000" + kNl + "Text of " + name + ".";
    };
    auto monster_stats = [&](const std::string& group) {
        return "Attrib: Dark" + kNl + "Type: " + group + kNl + "Level:6" + kNl + "Atk: 2400" + kNl + "Def: 2000";
    };
    // The set "token" makes the panel grey whatever Attribute and Group say.
    Card token = MakeCard("Sheep Token", "token", "Earth", "Beast", "1", "0", "0", "A token.");
    // Spells and traps show "Group:" and "Type:" lines with the Attribute as the type. A ritual
    // monster gets the effect colour but its own frame. Hidden and unknown cards get white and
    // keep the frame shown before.
    return {
        {"a normal spell", MakeCard("Pot", "BWX", "Spell", "Spell", "", "", "", "Draw 2 cards."),
         "Pot" + kNl + "Group: Spell" + kNl + "Type: Spell" + kNl + "Draw 2 cards.", kPanelSpell, "magic.gif",
         "Group: Spell" + kNl + "Type: Spell", "Draw 2 cards."},
        {"a continuous spell (with an icon)",
         MakeCard("Field", "BWX", "Spell", "Spell", "", "", "", "Stays.", "Continuous"),
         "Field" + kNl + "Group: Spell" + kNl + "Type: Spell" + kNl + "Icon:Continuous" + kNl + "Stays.", kPanelSpell,
         "magic.gif", "Group: Spell" + kNl + "Type: Spell" + kNl + "Icon:Continuous", "Stays."},
        {"a trap", MakeCard("Hole", "BWX", "Trap", "Trap", "", "", "", "Destroy it."),
         "Hole" + kNl + "Group: Trap" + kNl + "Type: Trap" + kNl + "Destroy it.", kPanelTrap, "trap.gif",
         "Group: Trap" + kNl + "Type: Trap", "Destroy it."},
        {"a spell named magic", MakeCard("Old", "BWX", "MAGIC", "Spell", "", "", "", "Old text."),
         "Old" + kNl + "Group: Spell" + kNl + "Type: MAGIC" + kNl + "Old text.", kPanelSpell, "magic.gif",
         "Group: Spell" + kNl + "Type: MAGIC", "Old text."},
        {"a normal monster", normal, normal_text, kPanelPlain, "monster.gif", normal_stats, "A dragon of the sky."},
        {"an effect monster", monster("Imp", "Fiend/Effect"), monster_text("Imp", "Fiend/Effect"), kPanelEffect,
         "monstereffect.gif", monster_stats("Fiend/Effect"), "Text of Imp."},
        {"a fusion monster with an effect", monster("Twin", "Dragon/Fusion/Effect"),
         monster_text("Twin", "Dragon/Fusion/Effect"), kPanelFusion, "fusion.gif",
         monster_stats("Dragon/Fusion/Effect"), "Text of Twin."},
        {"a synchro monster", monster("Tuner", "Machine/Synchro/Effect"),
         monster_text("Tuner", "Machine/Synchro/Effect"), kPanelSynchro, "synchro.gif",
         monster_stats("Machine/Synchro/Effect"), "Text of Tuner."},
        {"a ritual monster", monster("Rite", "Spellcaster/Ritual/Effect"),
         monster_text("Rite", "Spellcaster/Ritual/Effect"), kPanelEffect, "ritual.gif",
         monster_stats("Spellcaster/Ritual/Effect"), "Text of Rite."},
        {"a token, grey whatever its kind", token,
         "Sheep Token" + kNl + "Attrib: Earth" + kNl + "Type: Beast" + kNl + "Level:1" + kNl + "Atk: 0" + kNl +
             "Def: 0" + kNl + "A token.",
         kPanelToken, "token.gif",
         "Attrib: Earth" + kNl + "Type: Beast" + kNl + "Level:1" + kNl + "Atk: 0" + kNl + "Def: 0", "A token."},
        {"the own face-down card in full", Faced(normal, true, 0), normal_text, kPanelPlain, "monster.gif",
         normal_stats, "A dragon of the sky."},
        {"the opponent's face-down card", Faced(normal, true, 2), "Face Down Card", kPanelWhite, "", "", ""},
        {"the hidden name", MakeCard("Face Down Card", "extras", "", "", "", "", "", ""), "Face Down Card", kPanelWhite,
         "", "", ""},
        {"a back", MakeCard("back", "extras", "", "", "", "", "", ""), "Face Down Card", kPanelWhite, "", "", ""},
        {"a failed lookup", MakeCard("bad card", "", "", "", "", "", "", ""), "Card not found!", kPanelWhite, "", "",
         ""},
        {"an empty record", Card{}, "Card not found!", kPanelWhite, "", "", ""},
    };
}

// Each case gets its own fixture, so no earlier case's history entry or shown card changes what
// this one renders.
TEST(ShowCardInfo, WritesEachKindOfCard) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.what);
        CardPanelFixture fx;
        auto& duel = fx.duel();
        duel.show();
        // As the game reset leaves them.
        duel.CardInfo.Combo1.set_visible(false);
        duel.CardInfo.Label32.set_visible(false);
        duel.CardInfo.Label8.set_visible(false);
        duel.CardInfo.lblName.set_caption("before");
        ShowCardInfo(fx.tw(), c.card, duel.CardInfo.selectedcard);

        EXPECT_EQ(duel.CardInfo.selectedcard.text(), c.text);
        EXPECT_EQ(duel.CardInfo.selectedcard.back_color(), c.color);
        EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), c.frame);
        // There are three outcomes: hidden cards clear the picture view, failed lookups leave it
        // as it was, and found cards fill it and add a history entry.
        if (c.text == "Face Down Card") {
            // The picture view tells no more than the text: no picture, no name, no history.
            EXPECT_EQ(duel.CardInfo.lblName.caption(), "Face Down Card");
            EXPECT_EQ(duel.CardInfo.lblStats.caption(), "");
            EXPECT_EQ(duel.CardInfo.lblDesc.caption(), "");
            EXPECT_EQ(duel.CardInfo.Combo1.list_count(), 0);
        } else if (c.frame.empty()) {
            // A failed lookup touches the text box only.
            EXPECT_EQ(duel.CardInfo.lblName.caption(), "before");
            EXPECT_EQ(duel.CardInfo.Combo1.list_count(), 0);
            EXPECT_FALSE(duel.CardInfo.Combo1.visible());
        } else {
            EXPECT_EQ(duel.CardInfo.lblName.caption(), c.card.Name);
            EXPECT_EQ(duel.CardInfo.lblStats.caption(), c.stats);
            EXPECT_EQ(duel.CardInfo.lblDesc.caption(), c.desc);
            ASSERT_EQ(duel.CardInfo.Combo1.list_count(), 1);
            // A history entry is the set code in upper case, a space and the name.
            EXPECT_EQ(duel.CardInfo.Combo1.list(0), rt::ucase(c.card.SetCode) + " " + c.card.Name);
            EXPECT_TRUE(duel.CardInfo.Combo1.visible());
            EXPECT_TRUE(duel.CardInfo.Label32.visible());
            EXPECT_TRUE(duel.CardInfo.Label8.visible());
        }
    }
}

// The whole text forms one run in ChatForeColor, and the caret sits before the first character.
TEST(ShowCardInfo, ColoursTheTextAndPutsTheCaretFirst) {
    CardPanelFixture fx;
    fx.tw().duel.ChatForeColor = 0xFFFFFF;
    auto& box = fx.duel().CardInfo.selectedcard;
    ShowCardInfo(fx.tw(), NormalMonster(), box);
    const auto runs = box.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].fmt.color, 0xFFFFFFu);
    EXPECT_EQ(runs[0].length, static_cast<int>(box.text().size()));
    EXPECT_EQ(box.sel_start(), 0);
}

// The other form's box gets the text and colour, while the duel window's panel, labels, picture
// and history stay empty.
TEST(ShowCardInfo, OtherPanelsGetTextAndColourOnly) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    ShowCardInfo(fx.tw(), NormalMonster(), fx.other.selectedcard);
    EXPECT_EQ(fx.other.selectedcard.back_color(), kPanelPlain);
    EXPECT_EQ(PanelLine(fx.other.selectedcard.text(), 0), "Blue Dragon");
    EXPECT_EQ(duel.CardInfo.Combo1.list_count(), 0);
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "");
    EXPECT_EQ(duel.CardInfo.Image1.picture(), nullptr);
    EXPECT_EQ(duel.CardInfo.selectedcard.text(), "");
}

// A repeat of the card already shown is skipped, so the marks set between the two calls survive.
TEST(ShowCardInfo, ACardAlreadyShownChangesNothing) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    const Card card = NormalMonster();
    ShowCardInfo(fx.tw(), card, duel.CardInfo.selectedcard);
    // Marks that a second rendering would undo.
    duel.CardInfo.selectedcard.set_back_color(1);
    duel.CardInfo.lblName.set_caption("marked");
    duel.CardInfo.Combo1.set_list(0, "MARK entry");
    ShowCardInfo(fx.tw(), card, duel.CardInfo.selectedcard);
    EXPECT_EQ(duel.CardInfo.selectedcard.back_color(), 1u);
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "marked");
    EXPECT_EQ(duel.CardInfo.Combo1.list(0), "MARK entry");

    // Without a description there is nothing to recognise it by: it is rendered again.
    Card blank = card;
    blank.Desc.clear();
    ShowCardInfo(fx.tw(), blank, duel.CardInfo.selectedcard);
    duel.CardInfo.selectedcard.set_back_color(1);
    ShowCardInfo(fx.tw(), blank, duel.CardInfo.selectedcard);
    // The mark set after the first render is replaced by kPanelPlain, which shows the second call
    // rendered the card again.
    EXPECT_EQ(duel.CardInfo.selectedcard.back_color(), kPanelPlain);
}

// The new description is part of the old one, yet the panel, labels and history take the new card,
// and the earlier card moves to second place in the history.
TEST(ShowCardInfo, ACardWhoseTextLiesInsideTheShownOneIsStillShown) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    const Card plenty = MakeCard("Pot of Plenty", "BWX", "Spell", "Spell", "", "", "", "Draw 2. Then draw 2.");
    const Card pot = MakeCard("Pot", "HSK", "Spell", "Spell", "", "", "", "Draw 2.");
    ShowCardInfo(fx.tw(), plenty, duel.CardInfo.selectedcard);
    ShowCardInfo(fx.tw(), pot, duel.CardInfo.selectedcard);
    EXPECT_EQ(PanelLine(duel.CardInfo.selectedcard.text(), 0), "Pot");
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Pot");
    EXPECT_EQ(duel.CardInfo.lblDesc.caption(), "Draw 2.");
    EXPECT_EQ(duel.CardInfo.Combo1.list(0), "HSK Pot");
    EXPECT_EQ(duel.CardInfo.Combo1.list(1), "BWX Pot of Plenty");
}

TEST(ShowCardInfo, AFailedLookupKeepsThePreviousPictureAndRulingsLink) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    ShowCardInfo(fx.tw(), MakeCard("bad card", "", "", "", "", "", "", ""), duel.CardInfo.selectedcard);
    EXPECT_EQ(duel.CardInfo.selectedcard.text(), "Card not found!");
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Blue Dragon");
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
    duel.CardInfo.Label8.user_click();
    ASSERT_EQ(fx.host.urls().size(), 1u);
    // The rulings link still names the last found card, with its space written as %20.
    EXPECT_EQ(fx.host.urls()[0], std::string(kRulingsSite) + "/default.aspx?card=Blue%20Dragon");
}

// Missing lines read as empty strings instead of raising, so the stats label keeps its line breaks
// with nothing between them.
TEST(ShowCardInfo, ShortTextsGiveEmptyLabelLines) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    // A token without level, attack or defence has four lines, not seven.
    const Card token = MakeCard("Plain Token", "token", "Light", "Fairy", "", "", "", "");
    ASSERT_NO_THROW(ShowCardInfo(fx.tw(), token, duel.CardInfo.selectedcard));
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Plain Token");
    EXPECT_EQ(duel.CardInfo.lblStats.caption(), "Attrib: Light" + kNl + "Type: Fairy" + kNl + "" + kNl + kNl);
    EXPECT_EQ(duel.CardInfo.lblDesc.caption(), "");
    // The frame still follows the token set although level, attack and defence are missing.
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "token.gif");
}

// Out-of-range indexes, negative ones included, give "".
TEST(PanelLine, TakesLinesByPosition) {
    const std::string three = "a" + kNl + "b" + kNl + "c";
    EXPECT_EQ(PanelLine(three, 0), "a");
    EXPECT_EQ(PanelLine(three, 2), "c");
    EXPECT_EQ(PanelLine(three, 3), "");
    EXPECT_EQ(PanelLine(three, -1), "");
    // One line answers every index.
    EXPECT_EQ(PanelLine("Card not found!", 6), "Card not found!");
    EXPECT_EQ(PanelLine("", 0), "");
    // A trailing CRLF makes an empty last line.
    EXPECT_EQ(PanelLine("a" + kNl, 1), "");
}

// ---- Pictures ----

TEST(ShowCardInfo, PaintsTheArtInItsWindowAndNeverAnOldOne) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    fx.add_art("bwx", "bluedragon.gif");  // several words run together, lower case
    ShowCardInfo(fx.tw(), NormalMonster("Blue Dragon", "BWX"), duel.CardInfo.selectedcard);
    ASSERT_EQ(CardPanelFixture::ArtOf(duel.CardInfo.Image1), std::vector<std::string>{"bluedragon.gif"});
    const auto& op = duel.CardInfo.Image1.display_list()[0];
    // The art is painted into this fixed rectangle over the frame.
    EXPECT_EQ(op.x, 125);
    EXPECT_EQ(op.y, 277);
    EXPECT_EQ(op.width, 600);
    EXPECT_EQ(op.height, 660);

    // A card without art shows its frame alone, in the text view too.
    ShowCardInfo(fx.tw(), NormalMonster("Red Dragon"), duel.CardInfo.selectedcard);
    EXPECT_TRUE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
}

// A frame that fails to decode leaves the previous frame in place and paints no art, while the
// labels still take the new card.
TEST(ShowCardInfo, BrokenOrMissingPicturesNeverRaise) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    WriteFile(fx.dir.path() / "Images" / "trap.gif", "not a picture");
    fx.add_art("bwx", "hole.gif");
    WriteFile(fx.dir.path() / "Images" / "bwx" / "hole.gif", "GIF89a broken");
    const Card trap = MakeCard("Hole", "BWX", "Trap", "Trap", "", "", "", "Destroy it.");
    ASSERT_NO_THROW(ShowCardInfo(fx.tw(), trap, duel.CardInfo.selectedcard));
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
    EXPECT_TRUE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());
    EXPECT_EQ(duel.CardInfo.lblDesc.caption(), "Destroy it.");

    // A frame file that is missing also leaves the previous frame in place.
    fs::remove(fx.dir.path() / "Images" / "magic.gif");
    ShowCardInfo(fx.tw(), MakeCard("Pot", "BWX", "Spell", "Spell", "", "", "", "Draw."), duel.CardInfo.selectedcard);
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
}

TEST(ShowCardInfo, ArtLargerThanACardNeedsIsNotDecoded) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    // Named .gif, read as what its bytes are; one column more than a card picture may have.
    WriteFile(fx.dir.path() / "Images" / "bwx" / "bluedragon.gif", test::MonoBmp(2049, 2048));
    ShowCardInfo(fx.tw(), NormalMonster("Blue Dragon"), duel.CardInfo.selectedcard);
    EXPECT_TRUE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");

    // At 2048 by 2048 the same file is painted.
    WriteFile(fx.dir.path() / "Images" / "bwx" / "bluedragon.gif", test::MonoBmp(2048, 2048));
    // Red Dragon is shown first so that Blue Dragon is not skipped as the card already shown.
    ShowCardInfo(fx.tw(), NormalMonster("Red Dragon"), duel.CardInfo.selectedcard);
    ShowCardInfo(fx.tw(), NormalMonster("Blue Dragon"), duel.CardInfo.selectedcard);
    EXPECT_EQ(CardPanelFixture::ArtOf(duel.CardInfo.Image1), std::vector<std::string>{"bluedragon.gif"});
}

TEST(ShowCardInfo, ArtNamesCannotLeaveTheImagesFolder) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    // secret.gif is a readable picture outside Images, so an empty display list shows it was not
    // painted; x.gif is the one inside.
    WriteFile(fx.dir.path() / "secret.gif", TinyGif());
    WriteFile(fx.dir.path() / "Images" / "bwx" / "x.gif", TinyGif());
    for (const auto& [set, name] : std::vector<std::pair<std::string, std::string>>{
             {"..", "secret"}, {"bwx/..", "../secret"}, {"bwx", "..\\..\\secret"}, {"/tmp", "x"}}) {
        SCOPED_TRACE(set + " " + name);
        ShowCardInfo(fx.tw(), NormalMonster(name, set), duel.CardInfo.selectedcard);
        EXPECT_TRUE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());
    }
}

// ---- History list ----

std::vector<std::string> Entries(const platform::ComboBox& c) { return c.items(); }

// After eleven cards, Card 11 down to Card 2 remain, newest first; Card 1 is dropped, the set code
// is upper-cased, and the newest entry is selected.
TEST(CardHistory, KeepsTenDistinctCardsNewestFirst) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    for (int i = 1; i <= 11; ++i)
        ShowCardInfo(fx.tw(), NormalMonster("Card " + std::to_string(i), "bwx"), duel.CardInfo.selectedcard);
    std::vector<std::string> expected;
    for (int i = 11; i >= 2; --i) expected.push_back("BWX Card " + std::to_string(i));
    EXPECT_EQ(Entries(duel.CardInfo.Combo1), expected);
    EXPECT_EQ(duel.CardInfo.Combo1.list_index(), 0);

    // Shown again (after another card, so it is rendered): no second entry.
    ShowCardInfo(fx.tw(), NormalMonster("Card 5", "bwx"), duel.CardInfo.selectedcard);
    EXPECT_EQ(Entries(duel.CardInfo.Combo1), expected);
    EXPECT_EQ(PanelLine(duel.CardInfo.selectedcard.text(), 0), "Card 5");
}

TEST(CardHistory, ChoosingAnEntryShowsItsCard) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    for (int i = 1; i <= 10; ++i) {
        Card c = NormalMonster("Card " + std::to_string(i), "BWX");
        c.Desc = "Text " + std::to_string(i);
        // Put into the database so that choosing an entry can find the card by its name again.
        fx.tw().cards.CardDatabase.push_back(c);
        ShowCardInfo(fx.tw(), c, duel.CardInfo.selectedcard);
    }
    const auto before = Entries(duel.CardInfo.Combo1);

    // The list is newest first, so index 4 is Card 6 (10, 9, 8, 7, 6).
    duel.CardInfo.Combo1.user_select(4);  // one of the first nine: the list stays
    EXPECT_EQ(PanelLine(duel.CardInfo.selectedcard.text(), 0), "Card 6");
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Card 6");
    EXPECT_EQ(Entries(duel.CardInfo.Combo1), before);

    // Index 9 is Card 1, the oldest; it goes to the top and the count stays at ten.
    duel.CardInfo.Combo1.user_select(9);  // the tenth moves to the top
    EXPECT_EQ(PanelLine(duel.CardInfo.selectedcard.text(), 0), "Card 1");
    EXPECT_EQ(duel.CardInfo.Combo1.list(0), "BWX Card 1");
    EXPECT_EQ(duel.CardInfo.Combo1.list(1), "BWX Card 10");
    EXPECT_EQ(duel.CardInfo.Combo1.list_count(), 10);
}

// Showing a card selects its new history entry. If that selection looked the card up, this card,
// which is absent from the database, would read "Card not found!". The flag marking the history's
// own selection is cleared again afterwards.
TEST(CardHistory, ItsOwnSelectionDoesNotLookTheCardUpAgain) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    // Not in the database: a lookup would answer "Card not found!".
    ShowCardInfo(fx.tw(), NormalMonster("Lone Card"), duel.CardInfo.selectedcard);
    EXPECT_EQ(PanelLine(duel.CardInfo.selectedcard.text(), 0), "Lone Card");
    EXPECT_FALSE(duel.CardInfo.SelectingCardHistory);
}

// With the duel window hidden the history still gets the entry, but its controls stay hidden.
TEST(CardHistory, LinksShowOnlyWhileTheDuelWindowIs) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    duel.hide();
    for (platform::Control* c : {static_cast<platform::Control*>(&duel.CardInfo.Combo1),
                                 static_cast<platform::Control*>(&duel.CardInfo.Label32),
                                 static_cast<platform::Control*>(&duel.CardInfo.Label8)})
        c->set_visible(false);
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    EXPECT_FALSE(duel.CardInfo.Combo1.visible());
    EXPECT_FALSE(duel.CardInfo.Label8.visible());
    EXPECT_EQ(duel.CardInfo.Combo1.list_count(), 1);
}

// ---- Views and links ----

TEST(CardPanel, ToggleDisplaySwitchesBetweenTextAndPicture) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    duel.CardInfo.selectedcard.set_visible(true);
    duel.CardInfo.Label32.user_click();
    EXPECT_FALSE(duel.CardInfo.selectedcard.visible());
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &duel.CardInfo.lblName, &duel.CardInfo.lblStats, &duel.CardInfo.lblDesc, &duel.CardInfo.Image1})
        EXPECT_TRUE(c->visible()) << c->name();
    duel.CardInfo.Label32.user_click();
    EXPECT_TRUE(duel.CardInfo.selectedcard.visible());
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &duel.CardInfo.lblName, &duel.CardInfo.lblStats, &duel.CardInfo.lblDesc, &duel.CardInfo.Image1})
        EXPECT_FALSE(c->visible()) << c->name();

    // A card shown never switches the view.
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    EXPECT_TRUE(duel.CardInfo.selectedcard.visible());
    EXPECT_FALSE(duel.CardInfo.Image1.visible());
}

TEST(CardPanel, ThePictureNeverCoversTheText) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    fx.add_art("bwx", "bluedragon.gif");
    duel.show();
    // In the text view none of the picture-view controls may be visible; in the picture view
    // nothing is checked.
    auto expect_one_view = [&](const char* when) {
        SCOPED_TRACE(when);
        const bool text_view = duel.CardInfo.selectedcard.visible();
        for (const platform::Control* c : std::initializer_list<const platform::Control*>{
                 &duel.CardInfo.Image1, &duel.CardInfo.lblName, &duel.CardInfo.lblStats, &duel.CardInfo.lblDesc})
            if (text_view) {
                EXPECT_FALSE(c->visible()) << c->name();
            }
    };
    // The window opens in the text view.
    EXPECT_TRUE(duel.CardInfo.selectedcard.visible());
    expect_one_view("at the start");
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    expect_one_view("a card shown");
    // Toggled to the picture view, a card shown there, then toggled back to the text view.
    duel.CardInfo.Label32.user_click();
    ShowCardInfo(fx.tw(), NormalMonster("Red Dragon"), duel.CardInfo.selectedcard);
    duel.CardInfo.Label32.user_click();
    expect_one_view("toggled there and back");
    ShowCardInfo(fx.tw(), Faced(NormalMonster(), true, 2), duel.CardInfo.selectedcard);
    expect_one_view("a face-down card");
}

TEST(CardPanel, AFaceDownCardKeepsNothingOfTheCardBefore) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    fx.add_art("bwx", "bluedragon.gif");
    duel.show();
    duel.CardInfo.Label32.user_click();  // the picture view
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    ASSERT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
    ASSERT_FALSE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());

    // In the picture view a face-down card leaves the picture visible, but without frame or art
    // and on white.
    ShowCardInfo(fx.tw(), Faced(NormalMonster(), true, 2), duel.CardInfo.selectedcard);
    EXPECT_TRUE(duel.CardInfo.Image1.visible());
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "");
    EXPECT_TRUE(CardPanelFixture::ArtOf(duel.CardInfo.Image1).empty());
    EXPECT_EQ(duel.CardInfo.Image1.back_color(), kPanelWhite);
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Face Down Card");
    EXPECT_EQ(duel.CardInfo.lblStats.caption(), "");
    EXPECT_EQ(duel.CardInfo.lblDesc.caption(), "");
    // The history keeps the cards seen in full.
    ASSERT_EQ(duel.CardInfo.Combo1.list_count(), 1);
    EXPECT_EQ(duel.CardInfo.Combo1.list(0), "BWX Blue Dragon");

    // The card shown again is drawn in full.
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    EXPECT_EQ(CardPanelFixture::FrameOf(duel.CardInfo.Image1), "monster.gif");
    EXPECT_EQ(duel.CardInfo.lblName.caption(), "Blue Dragon");
}

TEST(CardPanel, DeckCommandLeavesThePictureViewAndRunsTheReset) {
    CardPanelFixture fx;
    auto& duel = fx.duel();
    fx.add_art("bwx", "bluedragon.gif");
    ShowCardInfo(fx.tw(), NormalMonster(), duel.CardInfo.selectedcard);
    int resets = 0;
    // The reset is replaced by a counter, so only the Deck command's own steps act on the panel.
    duel.ResetGame.Click = [&] { ++resets; };
    duel.Deck.Click();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(duel.CardInfo.selectedcard.visible());
    EXPECT_TRUE(duel.CardInfo.Image1.visible());
    EXPECT_TRUE(duel.CardInfo.lblName.visible());
    EXPECT_TRUE(duel.CardInfo.Combo1.visible());
    // The art painted before is gone after the command.
    EXPECT_TRUE(duel.CardInfo.Image1.display_list().empty());

    // The reset hides the picture; the next card in the picture view brings it back.
    duel.CardInfo.Image1.set_visible(false);
    ShowCardInfo(fx.tw(), NormalMonster("Red Dragon"), duel.CardInfo.selectedcard);
    EXPECT_TRUE(duel.CardInfo.Image1.visible());
    EXPECT_FALSE(duel.CardInfo.selectedcard.visible());
}

TEST(CardRulings, OpensTheRulingsPageOfTheName) {
    EXPECT_EQ(CardRulingsUrl("Pot"), std::string(kRulingsSite) + "/default.aspx?card=Pot");
    // A name stays one query value, whatever it holds.
    EXPECT_EQ(CardRulingsUrl("A&B #1, C"), std::string(kRulingsSite) + "/default.aspx?card=A%26B%20%231%2C%20C");

    CardPanelFixture fx;
    OpenCardRulings(fx.tw(), "Blue Dragon");
    ASSERT_EQ(fx.host.urls().size(), 1u);
    // OpenCardRulings hands the host exactly the address CardRulingsUrl builds.
    EXPECT_EQ(fx.host.urls()[0], CardRulingsUrl("Blue Dragon"));
}

TEST(Tip, ClickingItsTextPutsItAway) {
    CardPanelFixture fx;
    auto& tip = fx.tw().Tip();
    tip.show();
    ASSERT_TRUE(tip.visible());
    // Clicking the label hides the tip without unloading it.
    tip.Label1.user_click();
    EXPECT_FALSE(tip.visible());
    EXPECT_TRUE(fx.tw().Tip.loaded());
}

}  // namespace
}  // namespace tw::test
