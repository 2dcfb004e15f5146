/*
 * Sets up the pile-count grid: six rows by three columns. LabelStats fills the header row and the
 * pile names in column 0; the opponent's counts go into column 2, where ShowOpponentCount writes
 * them and ClearOpponentCounts blanks them.
 */
#include "table/pile_counts.hpp"

#include <string>

#include "platform/controls/control.hpp"

namespace tw {

namespace {

constexpr int kPiles = 5;
constexpr int kOpponentColumn = 2;

}  // namespace

PileCounts::PileCounts(platform::Container& window) : Stats(&window, "Stats") {
    // One row more than the piles: row 0 holds the "You"/"Opp" headers and rows 1 to 5 the piles.
    Stats.set_rows(kPiles + 1);
    Stats.set_cols(3);
    Design();
}

void PileCounts::Design() {
    // The side column, right of the hand.
    Stats.move(16770, 480, 1935, 1755);
}

void PileCounts::LabelStats() {
    Stats.set_col_width(0, 950);
    Stats.set_col_width(1, 450);
    Stats.set_col_width(2, 450);
    Stats.set_col_alignment(1, platform::Align::CenterCenter);
    Stats.set_col_alignment(2, platform::Align::CenterCenter);
    // Writes the text, then makes that cell the current one before setting bold, so the bold lands
    // on this cell.
    auto caption = [&](int r, int c, const char* text) {
        Stats.set_text_matrix(r, c, text);
        Stats.set_col(c);
        Stats.set_row(r);
        Stats.set_cell_font_bold(true);
    };
    caption(0, 1, "You");
    caption(0, 2, "Opp");
    const char* piles[] = {"Hand", "Deck", "Graveyard", "RFG", "Extra"};
    // Row r takes name r-1, so row 1 is "Hand" and row 5 is "Extra".
    for (int r = 1; r <= kPiles; ++r) caption(r, 0, piles[r - 1]);
}

void PileCounts::ShowOpponentCount(int pile, std::string_view count) {
    // A pile outside 1 to 5, such as 0 or 6, changes nothing, so the header row is never
    // overwritten.
    if (pile < 1 || pile > kPiles) return;
    Stats.set_text_matrix(pile, kOpponentColumn, count);
}

void PileCounts::ClearOpponentCounts() {
    for (int row = 1; row <= kPiles; ++row) Stats.set_text_matrix(row, kOpponentColumn, "");
}

}  // namespace tw
