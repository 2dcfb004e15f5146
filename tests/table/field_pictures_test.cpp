/*
 * Checks how a field slot's picture is built from the images folder: which frame a card's kind
 * selects, what happens when a frame is missing or unreadable, where a card's own art is painted
 * and which art files qualify. Each test builds a FieldFixture, writes a record into a freshly
 * opened slot with Lay, and calls DrawFieldCard. It then reads the slot's frame name, its display
 * list, the record's PictureDrawn mark and the table's SelectedSlot. Art lookups go through
 * CardArtPath, which must stay inside the images folder, and RemoveFieldCard is checked for
 * unloading a slot's controls.
 */
#include "table/field_pictures.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cards/card_info.hpp"
#include "platform/picture/picture.hpp"
#include "table/field.hpp"
#include "tests/table/field_fixture.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::FieldFixture;
using test::Monster;
using test::SpellCard;
using test::TrapCard;

// Puts the record into a freshly opened slot, as the placement does before painting.
int Lay(Tablewright& tw, Card card) {
    // The slot is opened first because the record's Slot field must match the index it returns.
    const int s = OpenControl(tw, false, -1, false);
    card.Slot = s;
    tw.field.FieldCards[s] = card;
    return s;
}

std::string FrameOf(win::FormA& duel, int s) {
    const auto& pic = duel.Field.cardstencil[s].picture();
    // An empty name means the slot has no picture yet.
    return pic ? pic->source.filename().string() : "";
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // Binary mode keeps bytes such as the CR LF in a PNG header exactly as written.
    std::ofstream(file, std::ios::binary) << bytes;
}

// A GIF header declaring the given logical screen size, and nothing after it.
std::string GifHeader(const std::string& version, int w, int h) {
    // The signature comes first, then the width and the height, each as a little-endian 16-bit
    // value; 296 is written as 40 followed by 1.
    std::string b = version;
    b += static_cast<char>(w & 0xFF);
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(h & 0xFF);
    b += static_cast<char>(h >> 8);
    return b;
}

Card Plain(const std::string& name) {
    Card c;
    c.Name = name;
    c.SetCode = "BWX";
    return c;
}

TEST(DrawFieldCard, ChoosesTheFrameByKind) {
    // Copies the card, applies the change to the copy and returns it, so each case starts from a
    // helper's record.
    auto with = [](Card c, auto change) {
        change(c);
        return c;
    };
    struct Case {
        const char* what;
        Card card;
        std::string frame;
    };
    // The cases give this order of precedence: ritual over synchro over fusion, and a Token set
    // code over face down. An Attribute of MAGIC also picks the spell frame, while a lower-case
    // token set code does not mark a token.
    const Case cases[] = {
        {"a monster", Monster("M"), "monster.gif"},
        {"an effect monster", with(Monster("M"), [](Card& c) { c.Group = "Dragon/Effect"; }), "monstereffect.gif"},
        {"a trap", TrapCard("T"), "trap.gif"},
        {"a spell", SpellCard("S"), "magic.gif"},
        {"a spell named Magic", with(SpellCard("S"), [](Card& c) { c.Attribute = "MAGIC"; }), "magic.gif"},
        {"an extra-deck card", with(Monster("M"), [](Card& c) { c.Fusion = true; }), "fusion.gif"},
        {"synchro wins over fusion",
         with(Monster("M"),
              [](Card& c) {
                  c.Fusion = true;
                  c.Group = "Dragon/Synchro/Effect";
              }),
         "synchro.gif"},
        {"ritual wins over all kinds",
         with(Monster("M"),
              [](Card& c) {
                  c.Fusion = true;
                  c.Group = "Ritual/Synchro";
              }),
         "ritual.gif"},
        {"face down", with(Monster("M"), [](Card& c) { c.Flipped = true; }), "back.gif"},
        {"the peer's hidden card", with(Plain("Face Down Card"), [](Card& c) { c.SetCode = "extras"; }), "back.gif"},
        {"a back by name", Plain("back"), "back.gif"},
        {"a token, even face down",
         with(Plain("Sheep"),
              [](Card& c) {
                  c.SetCode = "Token";
                  c.Flipped = true;
              }),
         "token.gif"},
        {"a set code token in lower case is no token", with(Plain("Sheep"), [](Card& c) { c.SetCode = "token"; }),
         "default.gif"},
        {"no kind at all", Plain("Odd"), "default.gif"},
        {"sideways monster", with(Monster("M"), [](Card& c) { c.Horizontal = true; }), "hmonster.gif"},
        {"sideways face down",
         with(Monster("M"),
              [](Card& c) {
                  c.Horizontal = true;
                  c.Flipped = true;
              }),
         "hback.gif"},
        {"sideways token",
         with(Plain("Sheep"),
              [](Card& c) {
                  c.SetCode = "Token";
                  c.Horizontal = true;
              }),
         "htoken.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldFixture fx;
        auto& tw = fx.tw();
        // Each case has its own fixture, so earlier slots and files cannot affect the next one.
        const int s = Lay(tw, c.card);
        DrawFieldCard(tw, tw.field.FieldCards[s]);
        EXPECT_EQ(FrameOf(fx.duel(), s), c.frame);
        EXPECT_TRUE(fx.duel().Field.cardstencil[s].display_list().empty())
            << "no art in the sample set BWX by these names";

        const auto& stencil = fx.duel().Field.cardstencil[s];
        const auto& border = fx.duel().Field.Shape1[s];
        // A sideways card swaps the stencil's sides, and the border is 5 twips shorter on its
        // short side.
        if (c.card.Horizontal) {
            EXPECT_EQ(stencil.width(), 1215);
            EXPECT_EQ(stencil.height(), 855);
            EXPECT_EQ(border.width(), 1215);
            EXPECT_EQ(border.height(), 850);
        } else {
            EXPECT_EQ(stencil.width(), 855);
            EXPECT_EQ(stencil.height(), 1215);
            EXPECT_EQ(border.width(), 850);
            EXPECT_EQ(border.height(), 1215);
        }
    }
}

TEST(DrawFieldCard, FallsBackToTheDefaultFrame) {
    FieldFixture fx;
    auto& tw = fx.tw();
    auto& duel = fx.duel();

    // Without trap.gif, the trap falls back to default.gif.
    fs::remove(fx.images() / "trap.gif");
    const int missing = Lay(tw, TrapCard("T"));
    DrawFieldCard(tw, tw.field.FieldCards[missing]);
    EXPECT_EQ(FrameOf(duel, missing), "default.gif");

    // A file with a GIF signature but no picture data also falls back, without throwing.
    WriteBytes(fx.images() / "magic.gif", "GIF89a this is no picture");
    const int broken = Lay(tw, SpellCard("S"));
    EXPECT_NO_THROW(DrawFieldCard(tw, tw.field.FieldCards[broken]));
    EXPECT_EQ(FrameOf(duel, broken), "default.gif");

    // Without a default either, the slot keeps what it showed.
    fs::remove(fx.images() / "default.gif");
    // The mark is cleared so that the draw runs again; with no default left to load, the earlier
    // frame stays.
    tw.field.FieldCards[broken].PictureDrawn = false;
    EXPECT_NO_THROW(DrawFieldCard(tw, tw.field.FieldCards[broken]));
    EXPECT_EQ(FrameOf(duel, broken), "default.gif");
}

TEST(DrawFieldCard, PaintsTheArtOfAnUprightCard) {
    FieldFixture fx;
    auto& tw = fx.tw();
    auto& duel = fx.duel();
    const int s = Lay(tw, Monster("Jarrow Drake"));
    fx.copy_art("bwx", "jarrowdrake.gif", "bwx", "jarrowdrake.gif");

    DrawFieldCard(tw, tw.field.FieldCards[s]);
    EXPECT_EQ(FrameOf(duel, s), "monster.gif");
    const auto& ops = duel.Field.cardstencil[s].display_list();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].picture->source.filename(), "jarrowdrake.gif");
    // The art is scaled into a 600 by 660 area at 125,277 with no source rectangle, so the whole
    // picture is used.
    EXPECT_EQ(ops[0].x, 125);
    EXPECT_EQ(ops[0].y, 277);
    EXPECT_EQ(ops[0].width, 600);
    EXPECT_EQ(ops[0].height, 660);
    EXPECT_FALSE(ops[0].source.has_value());
    EXPECT_TRUE(tw.field.FieldCards[s].PictureDrawn);
    // A complete painting selects the slot.
    EXPECT_EQ(tw.field.SelectedSlot, s);

    // A painted card is left alone until its mark is cleared; a repaint starts from the frame.
    const auto picture = duel.Field.cardstencil[s].picture();
    tw.field.SelectedSlot = -1;
    DrawFieldCard(tw, tw.field.FieldCards[s]);
    // While the card is still marked, the draw returns early: the picture object stays the same
    // and the selection is untouched.
    EXPECT_EQ(duel.Field.cardstencil[s].picture(), picture);
    EXPECT_EQ(tw.field.SelectedSlot, -1);
    tw.field.FieldCards[s].PictureDrawn = false;
    DrawFieldCard(tw, tw.field.FieldCards[s]);
    // A single op after the repaint shows that the list was rebuilt from the frame rather than
    // added to.
    EXPECT_EQ(duel.Field.cardstencil[s].display_list().size(), 1u);
}

TEST(DrawFieldCard, UsesOnlyFortyByFortyGifArt) {
    struct Case {
        const char* what;
        Card card;
        std::string art;  // bytes of images/bwx/jarrowdrake.gif; "" copies the sample art
        bool painted_op, marked;
    };
    Card token = Plain("Jarrow Drake");
    token.SetCode = "Token";
    Card face_down = Monster("Jarrow Drake");
    face_down.Flipped = true;
    const Case cases[] = {
        {"the sample art", Monster("Jarrow Drake"), "", true, true},
        {"41 x 40 is no art", Monster("Jarrow Drake"), GifHeader("GIF89a", 41, 40), false, false},
        {"not a GIF", Monster("Jarrow Drake"), "\x89PNG\r\n\x1a\n\0\0\0\0", false, false},
        {"a 40 x 40 header that does not decode", Monster("Jarrow Drake"), GifHeader("GIF87a", 40, 40), false, false},
        {"face down: no art, yet complete", face_down, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldFixture fx;
        auto& tw = fx.tw();
        if (c.art.empty())
            fx.copy_art("bwx", "jarrowdrake.gif", "bwx", "jarrowdrake.gif");
        else
            WriteBytes(fx.images() / "bwx" / "jarrowdrake.gif", c.art);
        const int s = Lay(tw, c.card);
        EXPECT_NO_THROW(DrawFieldCard(tw, tw.field.FieldCards[s]));
        EXPECT_EQ(fx.duel().Field.cardstencil[s].display_list().size(), c.painted_op ? 1u : 0u);
        EXPECT_EQ(tw.field.FieldCards[s].PictureDrawn, c.marked);
        // SelectedSlot follows the mark: it is set to the slot only when the painting is complete.
        EXPECT_EQ(tw.field.SelectedSlot, c.marked ? s : -1);
        EXPECT_FALSE(FrameOf(fx.duel(), s).empty());
    }

    // A token has no art window: the frame alone, yet the painting is complete.
    FieldFixture fx;
    auto& tw = fx.tw();
    // The art is placed in a token folder, so the token skips art even where a file by its name
    // exists.
    fx.copy_art("bwx", "jarrowdrake.gif", "token", "jarrowdrake.gif");
    const int s = Lay(tw, token);
    DrawFieldCard(tw, tw.field.FieldCards[s]);
    EXPECT_EQ(FrameOf(fx.duel(), s), "token.gif");
    EXPECT_TRUE(fx.duel().Field.cardstencil[s].display_list().empty());
    EXPECT_TRUE(tw.field.FieldCards[s].PictureDrawn);
}

TEST(CardArtPath, StaysInsideTheImagesFolder) {
    FieldFixture fx;
    auto& tw = fx.tw();
    // Valid art in the places a crafted name could reach.
    fx.copy_art("bwx", "jarrowdrake.gif", "", "jarrowdrake.gif");
    fx.copy_art("bwx", "jarrowdrake.gif", "bwx", "jarrowdrake.gif");
    // secret.gif lies outside images, where a name climbing out of the folder would land.
    fs::copy_file(test::SampleImages() / "bwx" / "jarrowdrake.gif", fx.dir.path() / "secret.gif");

    const auto found = CardArtPath(tw, "BWX", "Jarrow Drake");
    ASSERT_TRUE(found);
    // The set code is lower-cased for the folder, and the name is lower-cased with its space
    // dropped for the file.
    EXPECT_EQ(*found, fx.images() / "bwx" / "jarrowdrake.gif");

    struct Case {
        std::string set, name;
    };
    const Case bad[] = {
        {"bwx", "../Jarrow Drake"}, {"..", "secret"},     {"bwx/..", "Jarrow Drake"},
        {"bwx", "..\\..\\secret"},  {"", "Jarrow Drake"}, {".", "Jarrow Drake"},
        {"bwx", "Jarrow..Drake"},   {"bwx", "a\nb"},      {"/tmp", "secret"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.set + " | " + c.name);
        // Each refused name gives no path, and the drawn card gets its frame with no art on it.
        EXPECT_FALSE(CardArtPath(tw, c.set, c.name));
        Card card = Monster(c.name, c.set);
        const int s = Lay(tw, card);
        DrawFieldCard(tw, tw.field.FieldCards[s]);
        EXPECT_EQ(FrameOf(fx.duel(), s), "monster.gif");
        EXPECT_TRUE(fx.duel().Field.cardstencil[s].display_list().empty());
        // The slot is removed so the next case can reuse it.
        RemoveFieldCard(tw, static_cast<std::int16_t>(s));
    }
}

// The turn happens in memory in one go: nothing else runs while copybox holds half a turn.
TEST(DrawFieldCard, TurnsTheArtOfASidewaysCard) {
    FieldFixture fx;
    auto& tw = fx.tw();
    auto& duel = fx.duel();
    fx.copy_art("bwx", "jarrowdrake.gif", "bwx", "jarrowdrake.gif");
    const auto art = platform::load_picture(fx.images() / "bwx" / "jarrowdrake.gif");
    ASSERT_EQ(art->width, 40);
    ASSERT_EQ(art->height, 40);

    Card card = Monster("Jarrow Drake");
    card.Horizontal = true;
    const int s = Lay(tw, card);
    bool other_event_ran = false;
    // The event is posted before the draw. Because it has still not run afterwards, DrawFieldCard
    // does not pump the reactor.
    fx.reactor.post([&] { other_event_ran = true; });
    DrawFieldCard(tw, tw.field.FieldCards[s]);
    EXPECT_FALSE(other_event_ran);

    EXPECT_EQ(FrameOf(duel, s), "hmonster.gif");
    const auto& scratch = duel.Field.copybox.picture();
    ASSERT_TRUE(scratch);
    ASSERT_GE(scratch->width, 91);
    ASSERT_GE(scratch->height, 41);
    auto at = [&](int x, int y) { return scratch->pixels[static_cast<std::size_t>(y * scratch->width + x)]; };
    int mismatches = 0;
    // The art sits in the top-left 40 by 40 block of copybox, and pixel x,y also appears at column
    // 90 - y, row x: a quarter turn that fills columns 51 to 90.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto colour = art->pixels[static_cast<std::size_t>(y * 40 + x)];
            mismatches += at(x, y) != colour;       // the art block
            mismatches += at(90 - y, x) != colour;  // its turned copy
        }
    EXPECT_EQ(mismatches, 0);

    const auto& ops = duel.Field.cardstencil[s].display_list();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].picture, scratch);
    ASSERT_TRUE(ops[0].source.has_value());
    // The stencil draws the source rectangle's region of copybox rather than the whole scratch
    // picture.
    EXPECT_EQ(*ops[0].source, (platform::PaintOp::Rect{800, 0, 620, 620}));
    EXPECT_EQ(ops[0].x, 280);
    EXPECT_EQ(ops[0].y, 100);
    EXPECT_EQ(ops[0].width, 680);
    EXPECT_EQ(ops[0].height, 630);
    EXPECT_EQ(duel.Field.cardstencil[s].width(), 1215);
    EXPECT_EQ(duel.Field.cardstencil[s].height(), 855);
    EXPECT_TRUE(tw.field.FieldCards[s].PictureDrawn);

    // Pumping afterwards lets the posted event run.
    fx.reactor.pump(0);
    EXPECT_TRUE(other_event_ran);
}

TEST(DrawFieldCard, IgnoresARecordWithoutAName) {
    FieldFixture fx;
    auto& tw = fx.tw();
    const int s = Lay(tw, Plain(""));
    // A selection set beforehand must survive the ignored draw.
    tw.field.SelectedSlot = 3;
    DrawFieldCard(tw, tw.field.FieldCards[s]);
    EXPECT_FALSE(fx.duel().Field.cardstencil[s].picture());
    EXPECT_FALSE(tw.field.FieldCards[s].PictureDrawn);
    EXPECT_EQ(tw.field.SelectedSlot, 3);
}

TEST(IsIconGif, ReadsTheDeclaredSize) {
    struct Case {
        const char* what;
        std::string bytes;
        bool icon;
    };
    const Case cases[] = {
        {"GIF89a 40 x 40", GifHeader("GIF89a", 40, 40), true},
        {"GIF87a 40 x 40", GifHeader("GIF87a", 40, 40), true},
        {"41 x 40", GifHeader("GIF89a", 41, 40), false},
        {"40 x 296: the high byte counts", GifHeader("GIF89a", 40, 40 + 256), false},
        {"no GIF signature", GifHeader("GIF7xa", 40, 40), false},
        {"cut short", "GIF8", false},
        {"empty", "", false},
    };
    FieldFixture fx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = fx.dir.path() / "probe.gif";
        WriteBytes(file, c.bytes);
        EXPECT_EQ(IsIconGif(file), c.icon);
    }
    // A missing file and a directory both read as no icon.
    EXPECT_FALSE(IsIconGif(fx.dir.path() / "none.gif"));
    EXPECT_FALSE(IsIconGif(fx.images()));
}

TEST(RemoveFieldCard, UnloadsTheSlotAndLeavesTheTablesToTheCaller) {
    FieldFixture fx;
    auto& tw = fx.tw();
    auto& duel = fx.duel();
    tw.net.conn.PlayerNumber = 1;
    Card card = Monster("Jarrow Drake");
    std::int32_t owner = 0;
    const auto s = PutCardOnField(tw, card, owner);
    // Slot 0 is the template, so the first card placed goes to slot 1.
    ASSERT_EQ(s, 1);
    // The placement's commands are cleared so that only what the removal sends is checked.
    tw.net.SentCommands.clear();

    RemoveFieldCard(tw, s);
    EXPECT_FALSE(duel.Field.cardstencil.exists(1));
    EXPECT_FALSE(duel.Field.Label4.exists(1));
    EXPECT_FALSE(duel.Field.Label5.exists(1));
    EXPECT_FALSE(duel.Field.Shape1.exists(1));
    // The record and the grid cell still hold the card, because clearing them is left to the
    // caller.
    EXPECT_EQ(tw.field.FieldCards[1].Name, "Jarrow Drake");
    EXPECT_EQ(tw.field.FieldGrid(2, 1), 1);
    EXPECT_EQ(fx.sent(), std::vector<std::string>{"us~0:0:0:0:0"});

    // The template and numbers beyond the arrays are passed over; the counts still go out.
    tw.net.SentCommands.clear();
    // Slot 0 is the template, slot 1 is already unloaded and 120 lies beyond the arrays. None of
    // them unloads anything, yet each call still sends its command.
    RemoveFieldCard(tw, 0);
    RemoveFieldCard(tw, 1);
    RemoveFieldCard(tw, 120);
    EXPECT_TRUE(duel.Field.cardstencil.exists(0));
    EXPECT_TRUE(duel.Field.Shape1.exists(0));
    EXPECT_EQ(fx.sent().size(), 3u);
    // The removed slot 1 is the first one that OpenControl hands out again.
    EXPECT_EQ(OpenControl(tw, true, -1, false), 1);
}

}  // namespace
}  // namespace tw
