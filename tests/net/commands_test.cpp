#include "net/commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tw {
namespace {

// A whole number off the wire. Plain, as this program writes one: an optional minus and digits,
// within 32 bits (the command table's shapes, the frame's count). Rounded, as a card's place, its
// seat and grid place have always been read: also blanks, a plus and a fraction rounded half to
// even, since a table writes a place off the whole twip as "2070.5".
TEST(ParseWhole, TakesPlainDigitsAndWhenRoundedTheGeneralNumberRule) {
    constexpr auto kNone = std::nullopt;
    using namespace std::literals;
    const struct Case {
        std::string_view text;
        std::optional<std::int32_t> plain, rounded;
    } cases[] = {
        {"0", 0, 0},
        {"-0", 0, 0},
        {"0042", 42, 42},
        {"0000000000000000000000042", 42, 42},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", kNone, kNone},
        {"-2147483649", kNone, kNone},
        {"99999999999999999999999", kNone, kNone},
        {"", kNone, kNone},
        {"-", kNone, kNone},
        {" ", kNone, kNone},
        {".", kNone, kNone},
        {"--5", kNone, kNone},
        {"+5", kNone, 5},
        {" 5", kNone, 5},
        {"5 ", kNone, 5},
        {"  -5  ", kNone, -5},
        {"5.0", kNone, 5},
        {"5.", kNone, 5},
        {".5", kNone, 0},
        {"2070.5", kNone, 2070},
        {"2071.5", kNone, 2072},
        {"-2.5", kNone, -2},
        {"2.51", kNone, 3},
        {"2147483647.4", kNone, 2147483647},
        {"2147483647.5", kNone, kNone},
        {"\t5", kNone, kNone},
        {"5\t", kNone, kNone},
        {"5 5", kNone, kNone},
        {"1e3", kNone, kNone},
        {"0x10", kNone, kNone},
        {"1,5", kNone, kNone},
        {"5.5.5", kNone, kNone},
        {"+-5", kNone, kNone},
        {"\xB5", kNone, kNone},
        {"5\0"sv, kNone, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWhole(c.text), c.plain) << '"' << c.text << '"';
        EXPECT_EQ(ParseWhole(c.text, INT32_MIN, INT32_MAX, WholeText::Rounded), c.rounded) << '"' << c.text << '"';
    }
}

// The bounds hold after the rounding: a fraction that rounds out of them is refused.
TEST(ParseWhole, KeepsWithinItsBounds) {
    constexpr auto kNone = std::nullopt;
    const struct Case {
        const char* text;
        std::int32_t low, high;
        std::optional<std::int32_t> plain, rounded;
    } cases[] = {
        {"1", 1, 24, 1, 1},
        {"24", 1, 24, 24, 24},
        {"0", 1, 24, kNone, kNone},
        {"25", 1, 24, kNone, kNone},
        {"-0", 0, 0, 0, 0},
        {"24.5", 1, 24, kNone, 24},
        {"0.5", 1, 2, kNone, kNone},
        {"2.5", 1, 2, kNone, 2},
        {"-14401", -14400, 14400, kNone, kNone},
        {"-14400.5", -14400, 14400, kNone, -14400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWhole(c.text, c.low, c.high), c.plain) << '"' << c.text << '"';
        EXPECT_EQ(ParseWhole(c.text, c.low, c.high, WholeText::Rounded), c.rounded) << '"' << c.text << '"';
    }
}

// Each builder writes the bytes the peer's tables read, and the receive table has a row for its
// code whose shape lets those bytes through: a builder and a row that drift apart would have
// every such command dropped as malformed on the other side.
TEST(CommandBuilders, WriteTheWireTextThatTheirRowAccepts) {
    using cmd::Pile;
    struct Case {
        std::string built;
        std::string wire;
    } cases[] = {
        {cmd::Pong(12), "pong~12"},
        {cmd::Ok("searchdeck"), "ok~searchdeck"},
        {cmd::PileCounts(5, 33, 1, 0, 2), "us~5:33:1:0:2"},
        {cmd::PileCounts(0, 32767, 0, 0, 0), "us~0:32767:0:0:0"},
        {cmd::MoveNote(1, 2985, 4005), "sl~1:2985:4005"},
        {cmd::MoveNote(25, 2985.5, -12), "sl~25:2985.5:-12"},
        {cmd::NewNote(1), "mn~1"},
        {cmd::DropNote(25), "dn~25"},
        {cmd::EditNote("Ann`s Sticky Note", 1), "en~Ann`s Sticky Note:1"},
        {cmd::EditNote("at 3:15", 2), "en~at 3:15:2"},  // the note is the number after the last ":"
        {cmd::Answer("66"), "dh~66"},
        {cmd::Challenge("1234567891234567"), "hs~1234567891234567"},
        {cmd::AtkDef(3, "1800", "1200"), "ri~3:1800:1200"},
        {cmd::ErrorNotice("Ann"), "sc~Ann"},
        {cmd::GridPlace(3, 1, 2), "m2~3~1:2"},
        {cmd::Phase(3), "cp~3"},
        {cmd::PlayerInfo("Ann:20:1:0:"), "mi~Ann:20:1:0:"},
        {cmd::DeckList("<BWX Ember Drake<BWX Frost Wyrm"), "rd~<BWX Ember Drake<BWX Frost Wyrm"},
        {cmd::GraveyardList("<BWX Ember Drake"), "rg~<BWX Ember Drake"},
        {cmd::RemovedList("<BWX Ember Drake"), "rr~<BWX Ember Drake"},
        {cmd::AskForPile(Pile::Deck), "sg~D"},
        {cmd::AskForPile(Pile::Graveyard), "sg~x"},
        {cmd::AskForPile(Pile::Removed), "sg~R"},
        {cmd::LifePoints(7200), "nl~7200"},
        {cmd::LifePoints(-2147483647 - 1), "nl~-2147483648"},
        {cmd::Sideways(3, true), "vh~3~1"},
        {cmd::Sideways(24, false), "vh~24~0"},
        {cmd::Identity(3, "Ember Drake", "BWX"), "ii~3~Ember Drake:BWX"},
        {cmd::AskIdentity(3), "si~3"},
        {cmd::FaceDown(3, true), "fc~3~1"},
        {cmd::FaceDown(3, false), "fc~3~0"},
        {cmd::AddCounter(3), "ac~3"},
        {cmd::RemoveCounter(3), "r2~3"},
        {cmd::OffField(3), "rc~3"},
        {cmd::GiveControl(3, 2), "co~3:2"},
        {cmd::Move(3, 2070, 505), "mv~3~2070:505"},
        {cmd::Move(1, 2070.5, -30), "mv~1~2070.5:-30"},  // a position between twips keeps its fraction
        {cmd::Chat("Ann", "hello"), "ch~<Ann> hello"},
        {cmd::Chat("Ann", "a > b"), "ch~<Ann> a > b"},
        {cmd::PutDown(3, "Ember Drake", "BWX"), "lc~3~Ember Drake:BWX"},
        {cmd::PutDownFaceDown(3), "lc~3~back:extras"},
        {cmd::Resend(4), "rp~4"},
    };
    std::set<std::string> written;
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.wire);
        const std::size_t x = c.built.find('~');
        ASSERT_NE(x, std::string::npos) << c.built;
        const std::string code = c.built.substr(0, x);
        written.insert(code);
        const CommandRow* row = FindCommand(code);
        ASSERT_NE(row, nullptr) << c.built;
        EXPECT_NE(row->sender, Sender::Nobody) << c.built;
        EXPECT_TRUE(ArgsFit(row->shape, std::string_view(c.built).substr(x + 1))) << c.built;
    }
    // Every row is either written by a builder here or only ever received.
    std::set<std::string> rows;
    for (const CommandRow& row : CommandTable()) rows.emplace(row.code);
    for (const char* received_only : {"ping", "ig", "pe", "pd", "wi", "ya"}) written.emplace(received_only);
    EXPECT_EQ(written, rows);
}

}  // namespace
}  // namespace tw
