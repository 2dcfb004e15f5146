// The tighter reference the card benchmarks compare against (bench/tight_cards.hpp) must do the
// program's work: the same entries from a set file, field by field, the same lookups, and the
// same grid rows in the same order. A reference that drifted would make every figure beside it
// meaningless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_sets.hpp"
#include "bench/tight_cards.hpp"
#include "cards/card_lookup.hpp"
#include "cards/helpers.hpp"
#include "cards/set_file.hpp"
#include "deckeditor/deckmaker.hpp"
#include "program/tablewright.hpp"
#include "tests/deckeditor/editor_fixture.hpp"

namespace tw::test {
namespace {

// Reads a file from the source tree's data folder whole and in binary mode, so its CR and LF bytes
// reach the readers unchanged.
std::string shipped(const char* file) {
    std::ifstream in(std::filesystem::path(TW_SOURCE_DIR) / "data" / file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records the readers could disagree on: empty and short records, a bad and a missing set
// number, more numbers than codes, "Magic" rewritten, extra-deck kinds with and without the
// card text field, "&amp;", a separator inside a field, record ends with a lone LF or CR, and no
// final separator.
constexpr const char* kAwkward =
    "|\r\n"
    "|\r\n"
    "1|Only Three|1\r\n|\r\n"
    "2|No Code|1||Beast|EARTH|4||1|1|x|\r\n"
    "3|Bad Number|x1;2|AA;BB|Beast|EARTH|4||1|1|x|\r\n"
    "4|Few Numbers|7|AA;BB;CC|Dragon/Fusion|FIRE|8||3000|2500|x|\r\n"
    "5|Many Numbers|1;2;3;4|AA;BB|Magic Card|Magic||Field|||Magic Card text.|\r\n"
    "6|Short Synchro|1|AA|Machine/SYNCHRO|DARK|6||2000|\r\n"
    "7|Long Synchro|1|AA|Machine/SYNCHRO|DARK|6||2000|1000|text|x|y|z|\r\n"
    "8|Tom &amp; Jerry|32767;32768;-5; 12 |AA;BB;CC;DD|Trap Card|Trap||Counter|||t|\r\n"
    "9|Spell Magic Card|1|AA|Magic CardMagic Card|MagicMagic||||\r"
    "\n|\r\n|\r\n"
    "10|Lone LF|1|ZZ|Fiend|DARK|1||0|0|lf|\n"
    "11|Lone CR|1|ZZ|Fiend|DARK|1||0|0|cr|\r"
    "|\n\r12|After LF CR|1|ZZ|Fiend|DARK|1||0|0|x|\r\r\n"
    "13|Last|1|ZZ|Fiend|DARK|1||0|0|end";

// Both readers get the same decoded text. The check then compares the progress values each
// reports, every entry field by field in file order, the name ordering, and for each rank the name
// slice and the upper-cased set code.
void expect_same_reading(const std::string& file_bytes) {
    const std::string text = DecodeFileText(file_bytes);
    std::vector<int> project_progress, tight_progress;
    const CardStore project = ParseSetFile(text, [&](int p) { project_progress.push_back(p); });
    const tight::Database tight = tight::Parse(text, [&](int p) { tight_progress.push_back(p); });
    // Progress is compared before the entries, so a reader that reports different steps fails even
    // when its entries agree.
    EXPECT_EQ(tight_progress, project_progress);
    // ASSERT rather than EXPECT, so the index loop below never reads past the shorter side.
    ASSERT_EQ(tight.cards.size(), project.size());
    for (std::size_t i = 0; i < project.size(); ++i) {
        const CardView p = project[i];
        const tight::Entry& e = tight.cards[i];
        SCOPED_TRACE("entry " + std::to_string(i) + " " + std::string(p.Name));
        EXPECT_EQ(tight.piece(e.name), p.Name);
        EXPECT_EQ(tight.piece(e.def), p.Def);
        EXPECT_EQ(tight.piece(e.atk), p.Atk);
        EXPECT_EQ(tight.piece(e.desc), p.Desc);
        EXPECT_EQ(tight.piece(e.group), p.Group);
        EXPECT_EQ(tight.piece(e.level), p.Level);
        EXPECT_EQ(tight.piece(e.attribute), p.Attribute);
        EXPECT_EQ(tight.piece(e.icon), p.Icon);
        EXPECT_EQ(tight.piece(e.set_code), p.SetCode);
        EXPECT_EQ(e.set_number, p.SetNumber);
        EXPECT_EQ(e.fusion, p.Fusion);
        // The kinds are compared by their numeric values, so the two readers' kinds need only
        // agree in number.
        EXPECT_EQ(static_cast<int>(e.kind), static_cast<int>(p.Kind));
        if (::testing::Test::HasFailure()) return;  // one entry's differences say enough
    }
    // The name order must match element by element before the rank loop indexes it with k.
    ASSERT_EQ(tight.by_name, project.NameOrder());
    for (std::size_t k = 0; k < project.size(); ++k) {
        // ranked_at holds offsets into one string of ranked names, and name k spans ranked_at[k]
        // up to ranked_at[k + 1], so ranked_at needs size() + 1 entries; offsets 0, 4, 9 give
        // names of length 4 and 5.
        ASSERT_EQ(tight.ranked_names.substr(tight.ranked_at[k], tight.ranked_at[k + 1] - tight.ranked_at[k]),
                  project.ranked_name(k));
        // ranked_set[k] indexes set_upper, which the reference stores already upper-cased, so the
        // program's code is upper-cased with rt::ucase to match it.
        ASSERT_EQ(tight.set_upper[tight.ranked_set[k]], rt::ucase(project.ranked_set_code(k)));
    }
}

TEST(TightReference, ReadsEverySetFileAsTheProgramDoes) {
    // The inputs are the awkward records, both generated sets, the two shipped set files, one
    // record with no final separator, and empty input.
    for (const auto& [what, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"awkward records", kAwkward},
                                                          {"generated set", bench::make_set_text()},
                                                          {"generated search set", bench::make_search_set_text()},
                                                          {"zqm.set", shipped("zqm.set")},
                                                          {"ocg_zqm.set", shipped("ocg_zqm.set")},
                                                          {"no separator", "1|Alone|1|AA|Beast|EARTH|4||1|1|x"},
                                                          {"nothing", ""}}) {
        SCOPED_TRACE(what);
        expect_same_reading(bytes);
    }
}

// A started editor on a set file, searched through its controls, beside the reference loaded
// from the same file.
struct TightSearch : EditorTest {
    // Loaded in open() from the same file the started editor reads.
    tight::Database db;

    // The file is written after returning_player() and before start(), so the editor loads this
    // set; the reference then reads the written path and ignores its progress.
    void open(const std::string& bytes) {
        returning_player();
        dir.write("zqm.set", bytes);
        start();
        db = tight::Load(dir.path() / "zqm.set", [](int) {});
    }
    win::DeckMaker& d() { return editor(); }

    // set_boxes fills the editor's controls and ReloadSet(0) runs the program's search, while the
    // reference runs the matching filter. The grid's row 0 is left out of the count, so reference
    // row k is grid row k + 1, with columns 1 and 2 holding set and name.
    void expect_same_rows(const tight::Filter& f, const std::function<void(win::DeckMaker&)>& set_boxes) {
        set_boxes(d());
        d().ReloadSet(0);
        tight::Search s;
        tight::RunSearch(db, f, s);
        ASSERT_EQ(s.rows(), static_cast<std::size_t>(d().Grid.rows() - 1));
        for (std::size_t k = 0; k < s.rows(); ++k) {
            const int r = static_cast<int>(k) + 1;
            ASSERT_EQ(s.set(k), d().Grid.text_view(r, 1)) << "row " << r;
            ASSERT_EQ(s.name(k), d().Grid.text_view(r, 2)) << "row " << r;
        }
    }

    void expect_same_searches() {
        // The empty filter is paired with untouched controls.
        expect_same_rows({}, [](win::DeckMaker&) {});
        {
            tight::Filter f;
            // The name goes to both sides exactly as typed, % signs included.
            f.name = "%dr%on%1";
            expect_same_rows(f, [](win::DeckMaker& d) { d.NameContains.set_text("%dr%on%1"); });
        }
        {
            tight::Filter f;
            // The leading and trailing spaces are kept, so both must treat them alike.
            f.name = "  Dragon ";
            expect_same_rows(f, [](win::DeckMaker& d) { d.NameContains.set_text("  Dragon "); });
        }
        {
            tight::Filter f;
            f.level = "4";
            // A compare value of 1 is paired with list index 1 of Combo2, and the same holds for
            // Combo4 below.
            f.level_compare = 1;
            f.atk = "1500";
            f.atk_compare = 1;
            f.attribute = "Fire";
            expect_same_rows(f, [](win::DeckMaker& d) {
                // The controls keep their values between cases while each Filter starts fresh, so
                // each case clears what the one before set: the name here, and level, attack and
                // attribute in the next.
                d.NameContains.set_text("");
                d.LevelSearch.set_text("4");
                d.Combo2.set_list_index(1);
                d.AtkSearch.set_text("1500");
                d.Combo4.set_list_index(1);
                d.Attrib.set_list_index(3);  // "Fire"
            });
        }
        {
            tight::Filter f;
            f.def = "1000";
            f.def_compare = 0;
            // spells = false is paired with SpellCheck value 0.
            f.spells = false;
            expect_same_rows(f, [](win::DeckMaker& d) {
                d.LevelSearch.set_text("");
                d.AtkSearch.set_text("");
                d.Attrib.set_list_index(0);
                d.DefSearch.set_text("1000");
                d.Combo5.set_list_index(0);
                d.SpellCheck.set_value(0);
            });
        }
    }

    // Every tenth entry in another letter case, and names that are nowhere.
    void expect_same_lookups() {
        // The entries to look up come from the program's own store.
        const CardStore& cards = tw().cards.CardDatabase;
        // The step is size / 500 but at least 1, so about 500 entries are checked. With 1200 cards
        // the step is 2, and with fewer than 500 every entry is checked.
        for (std::size_t i = 0; i < cards.size(); i += std::max<std::size_t>(1, cards.size() / 500)) {
            // The set code is lower-cased and the name upper-cased, so both lookups must ignore
            // letter case the same way.
            const std::string set = rt::lcase(cards.set_code(i)), name = rt::ucase(cards.name(i));
            SCOPED_TRACE(set + " " + name);
            ASSERT_EQ(tight::Lookup(db, set, name), LookupCard(tw(), set, name));
            // With "x" appended the set code differs from the entry's, and both must still give
            // the same answer.
            ASSERT_EQ(tight::Lookup(db, set + "x", name), LookupCard(tw(), set + "x", name));
        }
    }
};

TEST_F(TightSearch, ListsTheProgramsRowsOnTheGeneratedSearchSet) {
    open(bench::make_search_set_text());
    expect_same_searches();
}

TEST_F(TightSearch, ListsTheProgramsRowsOnTheShippedSets) {
    open(shipped("zqm.set"));
    expect_same_searches();
    // A name no card has leaves the editor's hit list empty before the lookups.
    d().NameContains.set_text("no card is named so");
    d().ReloadSet(0);  // lookups go to the database, not to the last hits
    expect_same_lookups();
}

TEST_F(TightSearch, ListsTheProgramsRowsOnTheAlternativeSet) {
    open(shipped("ocg_zqm.set"));
    expect_same_searches();
}

// Lookups on the generated set, with the hit list emptied the same way.
TEST_F(TightSearch, LooksUpAsTheProgramOnTheGeneratedSet) {
    open(bench::make_set_text());
    d().NameContains.set_text("no card is named so");
    d().ReloadSet(0);
    expect_same_lookups();
}

}  // namespace
}  // namespace tw::test
