#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/controls/grid.hpp"
#include "platform/rt/rt_error.hpp"
#include "surface.hpp"

namespace platform {
namespace {

using test::Surface;

std::vector<std::string> column(const Grid& g, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < g.rows(); ++r) out.push_back(g.text_matrix(r, c));
    return out;
}

TEST(Grid, SortIsStableCaseSensitiveAndLeavesTheFixedRow) {
    Surface s;
    Grid g(&s, "Grid");
    g.set_cols(3);
    const char* rows[][2] = {
        {"Code", "Name"}, {"1", "beta"},  {"2", "Alpha"},     {"3", "alpha"},
        {"4", "Beta"},    {"5", "Alpha"}, {"6", "\xE9t\xE9"}, {"7", "Zeta"},
    };
    g.set_rows(8);
    for (int r = 0; r < 8; ++r) {
        g.set_text_matrix(r, 1, rows[r][0]);
        g.set_text_matrix(r, 2, rows[r][1]);
    }
    g.sort_rows_by(2);
    // Byte order: capitals first, bytes above 127 last; equal names keep their order.
    EXPECT_EQ(column(g, 2),
              (std::vector<std::string>{"Name", "Alpha", "Alpha", "Beta", "Zeta", "alpha", "beta", "\xE9t\xE9"}));
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"Code", "2", "5", "4", "7", "3", "1", "6"}));
}

TEST(Grid, LoweringRowsDropsTheLastRows) {
    Surface s;
    Grid g(&s, "Grid");
    g.set_rows(4);
    for (int r = 1; r < 4; ++r) g.set_text_matrix(r, 1, "row" + std::to_string(r));
    g.set_row(3);
    g.set_rows(3);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"", "row1", "row2"}));
    EXPECT_EQ(g.row(), 2);
    g.set_rows(4);  // raised again: the new row is empty
    EXPECT_EQ(g.text_matrix(3, 1), "");
    EXPECT_THROW(g.set_rows(0), rt::RuntimeError);
    try {
        (void)g.text_matrix(4, 0);
        ADD_FAILURE();
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number, rt::ErrSubscript);
    }
}

// The texts lie in one buffer of the grid's: replaced ones are given back, a cell can take another
// cell's text (or a part of its own), and more columns keep what the rows hold.
TEST(Grid, ReplacedTextsTakeBoundedRoomAndCellsCopyEachOther) {
    Surface s;
    Grid g(&s, "Grid");
    g.set_rows(1001);
    for (int round = 0; round < 50; ++round)
        for (int r = 1; r <= 1000; ++r)
            g.set_text_matrix(r, 1, "round " + std::to_string(round) + " row " + std::to_string(r));
    EXPECT_EQ(g.text_matrix(1000, 1), "round 49 row 1000");
    EXPECT_EQ(g.text_matrix(1, 1), "round 49 row 1");
    EXPECT_LT(g.text_bytes(), 200'000u);  // not the 50 rounds' 900,000

    g.set_text_matrix(2, 0, g.text_view(1000, 1));         // longer than the cell held: a new place
    g.set_text_matrix(1, 1, g.text_view(1, 1).substr(9));  // shorter: in place, overlapping
    EXPECT_EQ(g.text_matrix(2, 0), "round 49 row 1000");
    EXPECT_EQ(g.text_matrix(1, 1), "row 1");

    g.set_cols(4);
    EXPECT_EQ(g.text_matrix(2, 0), "round 49 row 1000");
    EXPECT_EQ(g.text_matrix(3, 1), "round 49 row 3");
    EXPECT_EQ(g.text_matrix(3, 3), "");
}

// A text of the cell's own length replaces it whichever byte differs: texts of every length a
// word compare splits differently, each changed at every position.
TEST(Grid, ATextOfTheSameLengthReplacesTheCellWhereverItDiffers) {
    Surface s;
    Grid g(&s, "Grid");
    for (std::size_t n = 1; n <= 20; ++n) {
        const std::string base(n, 'a');
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = base;
            other[at] = 'b';
            g.set_text_matrix(1, 1, base);
            g.set_text_matrix(1, 1, other);
            ASSERT_EQ(g.text_matrix(1, 1), other) << n << " " << at;
        }
    }
}

// Two grids on their own surfaces, the one filled cell by cell, the other a row at a time; what a
// front end is told of each is logged.
struct FillPair {
    struct Log : ControlObserver {
        std::vector<std::string> seen;
        void changed(Control&, Prop p) override { seen.push_back("prop " + std::to_string(static_cast<int>(p))); }
        void rows_changed(Control&, int first, int last) override {
            seen.push_back("rows " + std::to_string(first) + "-" + std::to_string(last));
        }
    };
    Surface s1, s2;
    Log log1, log2;
    Grid by_cell{&s1, "Grid"}, by_row{&s2, "Grid"};
    FillPair() {
        s1.set_observer(&log1);
        s2.set_observer(&log2);
    }
    ~FillPair() {
        s1.set_observer(nullptr);
        s2.set_observer(nullptr);
    }
    template <class F>
    void both(F f) {
        f(by_cell);
        f(by_row);
    }
    void fill(int r, int c, std::vector<std::string_view> texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) by_cell.set_text_matrix(r, c + static_cast<int>(i), texts[i]);
        by_row.fill_new_row(r, c, texts);
    }
    void expect_same() const {
        ASSERT_EQ(by_cell.rows(), by_row.rows());
        for (int r = 0; r < by_cell.rows(); ++r)
            for (int c = 0; c < by_cell.cols(); ++c) {
                ASSERT_EQ(by_cell.cell(r, c), by_row.cell(r, c)) << r << "," << c;
            }
        EXPECT_EQ(by_cell.text_bytes(), by_row.text_bytes());
    }
};

// Rows just added, filled a row at a time, hold what cell-by-cell filling gives them, take the
// same room (replaced texts given back at the same moments), and the front end hears the same:
// with Redraw off one range when it comes back on.
TEST(Grid, ANewRowFilledAtOnceEndsAsFilledCellByCell) {
    FillPair p;
    p.both([](Grid& g) {
        g.set_cols(4);
        g.set_rows(2001);
        g.set_redraw(false);
    });
    // Rows kept and rewritten shorter leave replaced texts, enough to be given back, as new
    // rows come (the next text appended gives them back).
    for (int r = 1; r <= 2000; ++r)
        p.both([r](Grid& g) {
            g.set_text_matrix(r, 1, "a first and much longer text, to be rewritten, of row " + std::to_string(r));
        });
    p.both([](Grid& g) { g.set_rows(3001); });
    for (int r = 1; r <= 2000; ++r) p.both([r](Grid& g) { g.set_text_matrix(r, 1, std::to_string(r)); });
    for (int r = 2001; r <= 3000; ++r) {
        const std::string code = "C" + std::to_string(r % 7), name = r % 5 ? "name " + std::to_string(r) : "";
        p.fill(r, 1, {code, name, r % 3 ? "x" : ""});
    }
    p.both([](Grid& g) { g.set_redraw(true); });
    p.expect_same();
    EXPECT_LT(p.by_row.text_bytes(), 40'000u);  // given back
    EXPECT_EQ(p.by_row.text_matrix(2999, 2), "name 2999");
    EXPECT_EQ(p.by_row.text_matrix(3000, 2), "");
    EXPECT_EQ(p.by_row.text_matrix(3000, 3), "");
    EXPECT_EQ(p.log1.seen, p.log2.seen);

    // With Redraw on every row with text is told, and a row of empty texts is not.
    p.log2.seen.clear();
    p.both([](Grid& g) { g.set_rows(3004); });
    p.log2.seen.clear();
    p.by_row.fill_new_row(3001, 1, std::vector<std::string_view>{"a", "b"});
    p.by_row.fill_new_row(3002, 1, std::vector<std::string_view>{"", ""});
    p.by_row.fill_new_row(3003, 2, std::vector<std::string_view>{"c"});
    EXPECT_EQ(p.log2.seen, (std::vector<std::string>{"rows 3001-3001", "rows 3003-3003"}));
}

// Cells that hold text, and texts taken from the grid itself, are set as set_text_matrix sets
// them; a row reaching outside the grid sets nothing.
TEST(Grid, FillingARowReplacesHeldTextsAndCopiesItsOwn) {
    FillPair p;
    p.both([](Grid& g) {
        g.set_cols(40);
        g.set_rows(3);
        g.set_text_matrix(1, 1, "held");
        g.set_text_matrix(1, 3, "same");
    });
    p.fill(1, 1, {"longer than held", "new", "same"});
    p.fill(1, 0, {"x"});
    // Texts of the grid's own, while the buffer grows under them.
    for (int round = 0; round < 40; ++round) {
        const std::string_view a = p.by_cell.text_view(1, 1), b = p.by_row.text_view(1, 1);
        p.by_cell.set_text_matrix(2, round, a);
        const std::string_view own[] = {b};
        p.by_row.fill_new_row(2, round, own);
    }
    p.expect_same();
    EXPECT_EQ(p.by_row.text_matrix(2, 2), "longer than held");
    EXPECT_EQ(p.log1.seen, p.log2.seen);

    for (auto [r, c] : {std::pair{3, 1}, {-1, 1}, {2, 39}, {2, -1}}) {
        try {
            p.by_row.fill_new_row(r, c, std::vector<std::string_view>{"y", "z"});
            ADD_FAILURE() << r << "," << c;
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, rt::ErrSubscript);
        }
    }
    p.expect_same();
}

TEST(Grid, EnterCellOnlyWhenTheCurrentCellChanges) {
    Surface s;
    Grid g(&s, "Grid");
    g.set_rows(5);
    g.set_cols(3);
    std::vector<std::string> log;
    g.EnterCell = [&] { log.push_back("enter " + std::to_string(g.row()) + "," + std::to_string(g.col())); };
    // The cell clicked, fixed or not, as the Click handler sees it.
    g.Click = [&] { log.push_back("click " + std::to_string(g.mouse_row()) + "," + std::to_string(g.mouse_col())); };
    EXPECT_EQ(g.mouse_row(), -1);
    g.set_row(1);  // already current
    g.set_col(1);
    g.set_row(3);
    g.set_col(2);
    g.user_click(3, 2);  // the current cell: Click only
    g.user_click(4, 1);
    g.user_click(0, 0);  // a fixed cell does not become current
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter 3,1", "enter 3,2", "click 3,2", "enter 4,1", "click 4,1", "click 0,0"}));
    EXPECT_EQ(g.row(), 4);
    EXPECT_THROW(g.set_row(5), rt::RuntimeError);
}

TEST(Grid, CellFormatAppliesToTheCurrentCell) {
    Surface s;
    Grid g(&s, "Stats");
    g.set_rows(6);
    g.set_cols(3);
    g.set_col_alignment(1, Align::CenterCenter);
    g.set_col_width(0, 950);
    g.set_row(2);
    g.set_col(1);
    g.set_cell_font_bold(true);
    g.set_cell_alignment(Align::LeftTop);
    EXPECT_TRUE(g.cell(2, 1).bold);
    EXPECT_FALSE(g.cell(3, 1).bold);
    EXPECT_EQ(g.cell_alignment(), Align::LeftTop);
    EXPECT_EQ(g.cell(3, 1).align, Align::General);
    EXPECT_EQ(g.col_alignment(1), Align::CenterCenter);
    EXPECT_EQ(g.col_width(0), 950);
    EXPECT_EQ(g.fixed_rows(), 1);
    EXPECT_EQ(g.fixed_cols(), 1);
}

TEST(Grid, UserDoubleClickAndKeys) {
    Surface s;
    Grid g(&s, "Grid");
    g.set_rows(3);
    std::vector<std::string> log;
    g.Click = [&] { log.push_back("click"); };
    g.DblClick = [&] { log.push_back("dbl" + std::to_string(g.row())); };
    g.KeyDown = [&](int k, int) { log.push_back("key" + std::to_string(k)); };
    g.user_double_click(2, 1);
    g.user_key_down(13);
    g.set_enabled(false);
    g.user_key_down(13);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "dbl2", "key13"}));
}

}  // namespace
}  // namespace platform
