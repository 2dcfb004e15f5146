// Adding to and taking off the deck list as line edits, without a window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "deckeditor/deck_list.hpp"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// One row of the PlanAdd table: the list before, the printing asked for, its ban-list limit (0
// forbidden, 1 or 2 restricted, 3 ordinary), the side of the marker it goes to, the list expected,
// the refusal message and the box kind.
struct AddCase {
    const char* what;
    Lines before;
    std::string set, name;
    int limit;
    DeckRegion region;
    Lines after;          // empty: refused, list unchanged
    std::string message;  // "" when accepted
    // Looked at only when the case expects a message, so accepted rows can leave it at its
    // default.
    Notice notice = Notice::Direct;
};

// A printing's copies are summed over every non-comment line of it on both sides of the marker,
// and set and name match without regard to case: "sa"/"alpha" raises "2 Sa Alpha" to 3.
TEST(PlanAdd, CopyAndBanLimits) {
    const std::string side = "-SIDE DECK-";
    // Refusals worded with the set as asked ("SA"); the rows where another printing raises an
    // existing line are worded with that line's own set ("Sa") instead.
    const std::string three_sa = "You already have 3 SA Alpha in your deck and Side Deck";
    const std::vector<AddCase> cases = {
        {"new card goes last above the marker",
         {"1 Sa Beta", side, "1 Sa Gamma"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"1 Sa Beta", "1 Sa Alpha", side, "1 Sa Gamma"},
         ""},
        {"new side card goes first below the marker",
         {"1 Sa Beta", side, "1 Sa Gamma"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Side,
         {"1 Sa Beta", side, "1 Sa Alpha", "1 Sa Gamma"},
         ""},
        {"set code in capitals keeps only its first letter",
         {side},
         "LOB",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"1 Lob Alpha", side},
         ""},
        {"an existing deck line is raised",
         {"2 Sa Alpha", side},
         "sa",
         "alpha",
         3,
         DeckRegion::Deck,
         {"3 Sa Alpha", side},
         ""},
        {"2 in deck and 1 in side of one printing",
         {"2 Sa Alpha", side, "1 Sa Alpha"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {},
         three_sa},
        {"another printing raises the deck line, its set kept",
         {"2 Sa Alpha", side},
         "SB",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"3 Sa Alpha", side},
         ""},
        // The line raised is a printing of its own: it may not pass what the ban check lets through.
        {"another printing would make a fourth copy of the raised one",
         {"2 Sa Alpha", side, "1 Sa Alpha"},
         "SB",
         "Alpha",
         3,
         DeckRegion::Deck,
         {},
         "You already have 3 Sa Alpha in your deck and Side Deck"},
        {"so would a side add",
         {"1 Sa Alpha", side, "2 Sa Alpha"},
         "SB",
         "Alpha",
         3,
         DeckRegion::Side,
         {},
         "You already have 3 Sa Alpha in your deck and Side Deck"},
        {"a limited printing counts its side copies",
         {"1 Sa Alpha", side, "1 Sa Alpha"},
         "SA",
         "Alpha",
         2,
         DeckRegion::Deck,
         {},
         "Alpha is restricted to 2 per deck."},
        {"two lines of one printing count together",
         {"2 Sa Alpha", "1 Sb Alpha", "1 Sa Alpha", side},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {},
         three_sa},
        {"3 in the side deck refuse a deck add",
         {side, "3 Sa Alpha"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {},
         three_sa},
        {"2 in the side deck let a deck line in",
         {side, "2 Sa Alpha"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"1 Sa Alpha", side, "2 Sa Alpha"},
         ""},
        {"side add raises the side line",
         {"1 Sa Alpha", side, "1 Sb Alpha"},
         "SB",
         "Alpha",
         3,
         DeckRegion::Side,
         {"1 Sa Alpha", side, "2 Sb Alpha"},
         ""},
        {"limited card at its limit",
         {"1 Sa Alpha", side},
         "SB",
         "Alpha",
         1,
         DeckRegion::Deck,
         {},
         "Alpha is restricted to 1 per deck."},
        {"side variant: restricted without a full stop",
         {side, "2 Sa Alpha"},
         "SA",
         "Alpha",
         2,
         DeckRegion::Side,
         {},
         "Alpha is restricted to 2 per deck"},
        {"limit counted on each line, deck or side",
         {side, "1 Sa Alpha"},
         "SB",
         "Alpha",
         1,
         DeckRegion::Deck,
         {},
         "Alpha is restricted to 1 per deck."},
        {"forbidden card: plain box on the deck side",
         {"1 Sa Beta", side},
         "SA",
         "Alpha",
         0,
         DeckRegion::Deck,
         {},
         "Alpha is banned in this format",
         Notice::Plain},
        {"forbidden card: side variant",
         {side},
         "SA",
         "Alpha",
         0,
         DeckRegion::Side,
         {},
         "Alpha is banned in this format",
         Notice::Direct},
        // A line already over the limit (a list from before the ban list changed) is never
        // raised further, and a forbidden card is never raised.
        {"a line over the limit is not raised",
         {"3 Sa Alpha", side},
         "SB",
         "Alpha",
         2,
         DeckRegion::Deck,
         {},
         "Alpha is restricted to 2 per deck."},
        {"a forbidden card with a line is not raised",
         {"1 Sa Alpha", side},
         "SA",
         "Alpha",
         0,
         DeckRegion::Deck,
         {},
         "Alpha is banned in this format",
         Notice::Plain},
        {"comments are passed over",
         {"//1 Sa Alpha", "//3 Sa Alpha", side},
         "SA",
         "Alpha",
         1,
         DeckRegion::Deck,
         {"//1 Sa Alpha", "//3 Sa Alpha", "1 Sa Alpha", side},
         ""},
        {"long set codes: the name follows the second blank",
         {"1 Abcde Long Wyrm", side},
         "ABCDE",
         "Long Wyrm",
         3,
         DeckRegion::Deck,
         {"2 Abcde Long Wyrm", side},
         ""},
        // Without a marker every line is deck, so the copy limit still holds.
        {"no marker: a deck add raises the line",
         {"2 Sa Alpha"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"3 Sa Alpha"},
         ""},
        {"no marker: a new deck line goes at the end",
         {"1 Sa Beta"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Deck,
         {"1 Sa Beta", "1 Sa Alpha"},
         ""},
        {"no marker: a side add brings the marker back",
         {"1 Sa Beta"},
         "SA",
         "Alpha",
         3,
         DeckRegion::Side,
         {"1 Sa Beta", side, "1 Sa Alpha"},
         ""},
    };
    // Each case is run twice over: once as the full list PlanAdd returns, and once as the single
    // edit it describes, applied to the old list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // PlanAdd leaves the input untouched; every result, kept or refused, comes back in the
        // returned plan.
        const AddPlan p = PlanAdd(c.before, c.set, c.name, c.limit, c.region);
        EXPECT_EQ(p.message, c.message);
        // An empty expected list stands for a refusal, so no row can expect an accepted add that
        // ends in an empty list.
        if (c.after.empty()) {
            EXPECT_FALSE(p.changed);
        } else {
            ASSERT_TRUE(p.changed);
            EXPECT_EQ(p.lines, c.after);
            // The one-edit form gives the same list.
            Lines edited = c.before;
            // The marker has to be appended before the insert, because the index points into the
            // list that already has it. Example: {"1 Sa Beta"} with a side add becomes {"1 Sa
            // Beta", marker}, then "1 Sa Alpha" goes in at index 2.
            if (p.append_marker) edited.push_back("-SIDE DECK-");
            // The line to insert or overwrite is read from p.lines at the same index, so the
            // plan's full list and its one-edit form have to agree there.
            if (p.insert)
                edited.insert(edited.begin() + p.index, p.lines[p.index]);
            else
                edited[p.index] = p.lines[p.index];
            EXPECT_EQ(edited, c.after);
        }
        // A forbidden card added to the deck uses the plain box, while its side-deck variant and
        // the restriction refusals use the direct one.
        if (!c.message.empty()) {
            EXPECT_EQ(p.notice, c.notice);
        }
    }
}

// PlanTakeOff gives the new list, or nullopt when the line at that index can't lose a copy. A
// comment goes at once, a one-copy line is removed, and a larger count drops by one (3 to 2). The
// marker, a line that is no card line, and an index outside the list (-1, or 6 for six lines) give
// nullopt.
TEST(PlanTakeOff, OneCopyAtATime) {
    const Lines list = {"//note", "3 Sa Alpha", "1 Sa Beta", "-SIDE DECK-", "2 Sb Gamma", "junk"};
    struct Case {
        int index;
        std::optional<Lines> after;
    };
    const std::vector<Case> cases = {
        {0, Lines{"3 Sa Alpha", "1 Sa Beta", "-SIDE DECK-", "2 Sb Gamma", "junk"}},
        {1, Lines{"//note", "2 Sa Alpha", "1 Sa Beta", "-SIDE DECK-", "2 Sb Gamma", "junk"}},
        {2, Lines{"//note", "3 Sa Alpha", "-SIDE DECK-", "2 Sb Gamma", "junk"}},
        {3, std::nullopt},  // the marker stays
        {4, Lines{"//note", "3 Sa Alpha", "1 Sa Beta", "-SIDE DECK-", "1 Sb Gamma", "junk"}},
        {5, std::nullopt},  // not a card line
        {-1, std::nullopt},
        {6, std::nullopt},
    };
    // The same six-line list is used for every case, so each index is checked against the
    // unchanged original.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PlanTakeOff(list, c.index), c.after);
    }
}

TEST(DeckLines, MarkerAndLineParts) {
    // Only the exact upper-case marker counts, and the first one wins, giving index 2. With no
    // marker FindSideDeck gives 0, MarkerIndex gives nullopt, and DeckPartEnd gives the list size;
    // otherwise DeckPartEnd gives the marker's index.
    EXPECT_EQ(FindSideDeck({"1 Sa A", "-side deck-", "-SIDE DECK-", "-SIDE DECK-"}), 2);
    EXPECT_EQ(FindSideDeck({"1 Sa A"}), 0);
    EXPECT_EQ(MarkerIndex({"1 Sa A"}), std::nullopt);
    EXPECT_EQ(DeckPartEnd({"1 Sa A", "2 Sa B"}), 2);
    EXPECT_EQ(DeckPartEnd({"-SIDE DECK-", "2 Sa B"}), 0);

    // The count runs to the first blank and the set to the second. Everything after that, inner
    // blanks included, is the name, with the trailing blank dropped.
    const auto d = ParseDeckLine("2 ABCDE Name With Blanks ");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->count, 2);
    EXPECT_EQ(d->set, "ABCDE");
    EXPECT_EQ(d->name, "Name With Blanks");
    // Leading zeros are read as part of an ordinary decimal count.
    EXPECT_EQ(ParseDeckLine("0040 Sa A")->count, 40);
    // Refused: comments, the marker, a count that is no number, a line with no name part, a double
    // blank, a name of blanks only, a signed count, a leading blank, a five-digit count, and a
    // count too large to hold.
    for (const char* bad : {"//2 Sa A", "-SIDE DECK-", "x Sa A", "2 Sa", "2  A", "", "2 Sa  ", "+2 Sa A", "-2 Sa A",
                            " 2 Sa A", "12345 Sa A", "99999999999999999999 Sa A"})
        EXPECT_FALSE(ParseDeckLine(bad)) << bad;
}

}  // namespace
}  // namespace tw
