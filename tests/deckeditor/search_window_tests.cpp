// The deck editor's search controls and result grid, on a started editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "deckeditor/deckmaker.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "tests/deckeditor/editor_fixture.hpp"

namespace tw::test {
namespace {

// Names that sort differently by byte and by letter: a digit, capitals, a small letter; two
// printings of Alpha, one set code in small letters, one record without a name.
constexpr const char* kSearchSet =
    "1|beta ray|1|SA|Beast|EARTH|4||1000|900|Small letter.|\r\n"
    "2|Zeta|1|SB|Fiend/Fusion|DARK|6||2400|2000|Fused fiend.|\r\n"
    "3|Alpha|1;2|SA;sb|Dragon|LIGHT|8||3000|2500|First and again.|\r\n"
    "4|3 Wishes|1|SA|Spell Card|Spell||Field|||A field.|\r\n"
    "5||1|SA|Beast|EARTH|4||1|1|Nameless.|\r\n";

// The set file is written before start, so the search run at start lists it. The filter frame is
// then opened.
struct SearchWindowTest : EditorTest {
    void SetUp() override {
        returning_player();
        dir.write("zqm.set", kSearchSet);
        start();
        // The frame starts hidden, and one click on the advanced button shows it.
        ASSERT_FALSE(d().Frame1.visible());
        d().imgAdvancedSearch.user_click();  // the filters take input only while shown
    }
    win::DeckMaker& d() { return editor(); }
    // Set and name of each result row.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int r = 1; r < d().Grid.rows(); ++r)
            out.push_back(d().Grid.text_matrix(r, 1) + " " + d().Grid.text_matrix(r, 2));
        return out;
    }
    // Lists the set code before the name, the same way rows() does.
    std::vector<std::string> cached() {
        std::vector<std::string> out;
        for (const CardView c : tw().editor.SearchResults)
            out.push_back(std::string(c.SetCode) + " " + std::string(c.Name));
        return out;
    }
    // Focus clears the hint, the text is typed, and key 13 (Enter) runs the search.
    void quick_search(const std::string& name) {
        d().Text1.user_got_focus();
        d().Text1.user_edit(name);
        d().Text1.user_key_down(13);
    }
};

// The grid is in byte order ('3' < 'A' < 'Z' < 'b') and the header counts 5. The nameless record
// is absent. The cache holds records in file order and keeps "sb" in small letters, while the grid
// shows it as "SB".
TEST_F(SearchWindowTest, TheFirstSearchListsAndCachesEveryNamedCardSortedByByte) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"SA 3 Wishes", "SA Alpha", "SB Alpha", "SB Zeta", "SA beta ray"}));
    EXPECT_EQ(d().Grid.text_matrix(0, 2), "Card Name (5)");
    EXPECT_EQ(cached(), (std::vector<std::string>{"SA beta ray", "SB Zeta", "SA Alpha", "sb Alpha", "SA 3 Wishes"}));
    // A name starting with a digit is aligned LeftTop, and other names use General alignment.
    EXPECT_EQ(d().Grid.cell(1, 2).align, platform::Align::LeftTop);  // a name starting with a digit
    EXPECT_EQ(d().Grid.cell(2, 2).align, platform::Align::General);
    // The search takes no measured time here, so the message reads 0.
    EXPECT_EQ(d().selectedcard.text(), "Search Done!\r\nIt took 0 mil/sec");
    EXPECT_TRUE(d().Command11.enabled());
    EXPECT_TRUE(d().Grid.enabled());
    EXPECT_TRUE(d().Grid.redraw());
    EXPECT_FALSE(tw().editor.SearchRunning);
}

// With no filter, all five rows are listed, and the cache holds only the empty record " ".
TEST_F(SearchWindowTest, TheSearchButtonWithNoFilterListsWithoutCaching) {
    d().Command11.user_click();
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(cached(), std::vector<std::string>{" "});
    EXPECT_TRUE(d().Command11.enabled());
}

// Alpha's SB printing goes and the count drops to 4. The button gets its caption back and stays
// enabled, and a second click lists all five again.
TEST_F(SearchWindowTest, HideDuplicatesShowsTheFirstPrintingAndRestoresItsCaption) {
    d().hidecopies.user_click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"SA 3 Wishes", "SA Alpha", "SB Zeta", "SA beta ray"}));
    EXPECT_EQ(d().Grid.text_matrix(0, 2), "Card Name (4)");
    EXPECT_EQ(d().hidecopies.caption(), "Hide Duplicates");
    EXPECT_TRUE(d().hidecopies.enabled());
    d().hidecopies.user_click();
    EXPECT_EQ(rows().size(), 5u);
}

// With monsters cleared, "ALP" finds nothing and the name filter box is emptied. Enter again, with
// monsters back, keeps "ALP" and finds both Alpha printings. Row 1's alignment is reset from
// LeftTop.
TEST_F(SearchWindowTest, QuickSearchCombinesWithTheFiltersAndEmptiesTheNameBox) {
    d().MonsterCheck.set_value(0);
    quick_search("ALP");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(d().Grid.text_matrix(0, 2), "Card Name (0)");
    EXPECT_EQ(d().NameContains.text(), "");

    d().MonsterCheck.set_value(1);
    d().Text1.user_key_down(13);
    EXPECT_EQ(rows(), (std::vector<std::string>{"SA Alpha", "SB Alpha"}));
    EXPECT_EQ(d().Grid.cell(1, 2).align, platform::Align::General);  // row 1 held "3 Wishes"
    EXPECT_EQ(cached(), (std::vector<std::string>{"SA Alpha", "sb Alpha"}));
}

// A search by the button finds only Zeta. Enter while Text1 still shows the hint does not search
// and leaves the name filter alone.
TEST_F(SearchWindowTest, TheGreyHintIsNeverSearchedFor) {
    d().NameContains.set_text("zeta");
    d().Command11.user_click();
    ASSERT_EQ(rows().size(), 1u);
    d().Text1.user_key_down(13);  // the hint is still there
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(d().NameContains.text(), "zeta");

    // Focus clears the hint and sets colour 0. Leaving the box empty brings back the hint text and
    // its colour.
    d().Text1.user_got_focus();
    EXPECT_EQ(d().Text1.text(), "");
    EXPECT_EQ(d().Text1.fore_color(), 0u);
    d().Text1.user_lost_focus();
    EXPECT_EQ(d().Text1.text(), "Search By Card Name");
    EXPECT_EQ(d().Text1.fore_color(), 12632256u);
}

// A key other than Enter does not search. Enter with "a" keeps 4 rows, because "3 Wishes" has no
// 'a'. The frame is reopened before the description filter is typed.
TEST_F(SearchWindowTest, EnterInTheFilterBoxesSearches) {
    d().NameContains.set_text("a");
    d().NameContains.user_key_down(65);
    EXPECT_EQ(rows().size(), 5u);
    d().NameContains.user_key_down(13);
    EXPECT_EQ(rows().size(), 4u);        // beta ray, Zeta, Alpha twice
    d().imgAdvancedSearch.user_click();  // the frame made way for the results
    d().NameContains.set_text("");
    d().DescContains.set_text("FUSED");
    d().DescContains.user_key_down(13);
    EXPECT_EQ(rows(), std::vector<std::string>{"SB Zeta"});
}

// Entry 2 is "SB", and the search matches the set code exactly, so "sb" Alpha is left out.
TEST_F(SearchWindowTest, ASetChoiceSearchesThatSetExactly) {
    d().Combo1.user_select(2);  // "SB"; "sb" is a set of its own
    ASSERT_EQ(d().Combo1.text(), "SB");
    EXPECT_EQ(rows(), std::vector<std::string>{"SB Zeta"});
}

// With the set list disabled, searching and filtering leave the grid's five rows. Only the waiting
// message shows, though the name filter box is still emptied.
TEST_F(SearchWindowTest, ALockedSearchLeavesTheGridAlone) {
    d().Combo1.set_enabled(false);
    quick_search("zeta");
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(d().selectedcard.text(), "Searching...Please Wait");
    EXPECT_EQ(d().NameContains.text(), "");
    d().hidecopies.user_click();
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(d().selectedcard.text(), "Filtering...Please Wait");
    EXPECT_EQ(d().hidecopies.caption(), "Hide Duplicates");
}

// Searching with the spell box cleared empties the spell property list, while the trap list keeps
// "Counter".
TEST_F(SearchWindowTest, AClearedKindBoxResetsItsPropertyList) {
    d().SpellType.user_select(4);  // "Field"
    d().TrapType.user_select(3);   // "Counter"
    d().SpellCheck.set_value(0);
    d().Command11.user_click();
    EXPECT_EQ(d().SpellType.text(), "");
    EXPECT_EQ(d().TrapType.text(), "Counter");
}

// Effect and Ritual leave the stat boxes filled, and Fusion empties all three.
TEST_F(SearchWindowTest, KindsWithoutStatsEmptyTheStatBoxes) {
    for (auto* box : {&d().LevelSearch, &d().AtkSearch, &d().DefSearch}) box->set_text("4");
    d().TypeIcon.user_select(2);  // "Effect"
    EXPECT_EQ(d().LevelSearch.text(), "4");
    d().TypeIcon.user_select(7);  // "Ritual"
    EXPECT_EQ(d().AtkSearch.text(), "4");
    d().TypeIcon.user_select(3);  // "Fusion"
    EXPECT_EQ(d().LevelSearch.text(), "");
    EXPECT_EQ(d().AtkSearch.text(), "");
    EXPECT_EQ(d().DefSearch.text(), "");
}

// A filtered search hides the frame and shows the grid. Reopening the frame finds the name filter
// unchanged.
TEST_F(SearchWindowTest, AFilteredSearchUncoversItsResultsAndKeepsTheFilters) {
    ASSERT_TRUE(d().Frame1.visible());
    d().NameContains.user_edit("zeta");
    d().Command11.user_click();
    EXPECT_FALSE(d().Frame1.visible());
    EXPECT_TRUE(d().Grid.shown());
    EXPECT_EQ(rows(), std::vector<std::string>{"SB Zeta"});
    d().imgAdvancedSearch.user_click();
    EXPECT_TRUE(d().Frame1.visible());
    EXPECT_EQ(d().NameContains.text(), "zeta");
}

// The button only shows and hides the frame, and the typed filter stays.
TEST_F(SearchWindowTest, TheAdvancedButtonTogglesTheFilterFrameWithoutClearingIt) {
    ASSERT_TRUE(d().Frame1.visible());
    d().NameContains.set_text("zeta");
    d().imgAdvancedSearch.user_click();
    EXPECT_FALSE(d().Frame1.visible());
    EXPECT_EQ(d().NameContains.text(), "zeta");
    d().imgAdvancedSearch.user_click();
    EXPECT_TRUE(d().Frame1.visible());
}

// The shipped sample set, searched through the filter lists as a person does.
struct SampleSetSearch : EditorTest {
    // Copies the sample set from the source tree before start, so the editor loads it.
    void SetUp() override {
        returning_player();
        std::filesystem::copy_file(std::filesystem::path(TW_SOURCE_DIR) / "data" / "zqm.set", dir.path() / "zqm.set",
                                   std::filesystem::copy_options::overwrite_existing);
        start();
    }
    win::DeckMaker& d() { return editor(); }
    // Searches the monsters with one entry of a filter list chosen, and gives the cards the
    // grid lists.
    std::vector<Card> search_with(platform::ComboBox& list, int entry) {
        // The frame is opened and the spell and trap boxes cleared by click, so only monsters are
        // searched.
        if (!d().Frame1.visible()) d().imgAdvancedSearch.user_click();
        if (d().SpellCheck.value() != 0) d().SpellCheck.user_click();
        if (d().TrapCheck.value() != 0) d().TrapCheck.user_click();
        list.user_select(entry);
        d().Command11.user_click();
        std::vector<Card> found;
        for (int r = 1; r < d().Grid.rows(); ++r) {
            const std::string name = d().Grid.text_matrix(r, 2);
            // Rows without a name are skipped. Each listed name maps to the first database record
            // with that name.
            if (name.empty()) continue;
            for (const CardView c : tw().cards.CardDatabase)
                if (c.Name == name) {
                    found.push_back(c.card());
                    break;
                }
        }
        // The frame is reopened and the list reset to entry 0, so the next call starts from no
        // filter.
        if (!d().Frame1.visible()) d().imgAdvancedSearch.user_click();
        list.user_select(0);
        return found;
    }
    // The group up to its first slash, or the whole group when it has no slash.
    static std::string type_of(const Card& c) { return c.Group.substr(0, c.Group.find('/')); }
};

TEST_F(SampleSetSearch, EveryAttributeOfTheListFindsMonstersOfThatAttributeOnly) {
    // Entry 0 is skipped, because search_with uses it to reset the list. Each other attribute must
    // find at least 10 monsters, compared case aside.
    ASSERT_EQ(d().Attrib.list_count(), 7);
    for (int i = 1; i < d().Attrib.list_count(); ++i) {
        const std::string attribute = d().Attrib.list(i);
        SCOPED_TRACE(attribute);
        const auto found = search_with(d().Attrib, i);
        EXPECT_GE(found.size(), 10u);
        for (const Card& c : found) EXPECT_EQ(rt::lcase(c.Attribute), rt::lcase(attribute)) << c.Name;
    }
}

TEST_F(SampleSetSearch, EveryMonsterHasATypeOfTheListAndThatTypeFindsIt) {
    std::set<std::string> offered;
    for (int i = 1; i < d().typebox.list_count(); ++i) offered.insert(d().typebox.list(i));
    std::set<std::string> used;
    for (const CardView view : tw().cards.CardDatabase) {
        const Card c = view.card();
        // Nameless records and spell, magic and trap groups are not monsters.
        if (c.Name.empty() || c.Group == "Spell Card" || c.Group == "Magic Card" || c.Group == "Trap Card") continue;
        EXPECT_TRUE(offered.count(type_of(c))) << c.Name << ": " << c.Group;
        used.insert(type_of(c));
    }
    // At least 8 types are in use. Each type in use must find only monsters of that type.
    EXPECT_GE(used.size(), 8u);
    for (int i = 1; i < d().typebox.list_count(); ++i) {
        const std::string type = d().typebox.list(i);
        if (!used.count(type)) continue;
        SCOPED_TRACE(type);
        const auto found = search_with(d().typebox, i);
        EXPECT_FALSE(found.empty());
        for (const Card& c : found) EXPECT_EQ(type_of(c), type) << c.Name;
    }
}

}  // namespace
}  // namespace tw::test
