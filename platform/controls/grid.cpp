/*
 * Stores the cells as slots in row-major order, each pointing at a piece of one shared text
 * buffer, and keeps that buffer, the current cell and the change notices consistent as rows,
 * columns and texts change. A replaced text is overwritten in place when the new one fits;
 * otherwise the new text is appended and the old bytes count as garbage, which compact() reclaims
 * by rebuilding the buffer in cell order. Each change to cell contents ends in rows_changed, which
 * tells the front end at once or, while Redraw is off, widens one pending row range that
 * set_redraw later flushes.
 */
#include "platform/controls/grid.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "platform/controls/control_common.hpp"
#include "platform/rt/rt_error.hpp"

namespace platform {

using detail::assign;

namespace {
// Width of each column the grid starts with and of each column that set_cols adds.
constexpr double kDefaultColWidth = 960;
}  // namespace

// Starts as 2 x 2, so slots_ holds 4 empty slots and each per-column vector holds 2 entries.
Grid::Grid(Container* parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      slots_(4),
      col_width_(2, kDefaultColWidth),
      col_align_(2, Align::General) {}

void Grid::copy_from(const Grid& o) {
    copy_common_from(o);
    slots_ = o.slots_;
    text_ = o.text_;
    garbage_ = o.garbage_;
    rows_ = o.rows_;
    cols_ = o.cols_;
    fixed_rows_ = o.fixed_rows_;
    fixed_cols_ = o.fixed_cols_;
    col_width_ = o.col_width_;
    col_align_ = o.col_align_;
    row_ = o.row_;
    col_ = o.col_;
    redraw_ = o.redraw_;
    // A range this grid gathered while Redraw was off is dropped, not merged with the copied
    // contents.
    dirty_first_ = dirty_last_ = -1;
    notify(Prop::Other);
}

void Grid::rows_changed(int first, int last) {
    if (first > last) return;
    // Example: with Redraw off, rows 3..9 are gathered, then the grid shrinks to 5 rows; turning
    // Redraw on sends the notice for rows 3..4.
    if (!redraw_) {
        // Only the smallest range covering every change is kept: changes to row 7 and then to rows
        // 2..3 leave 2..7.
        dirty_first_ = dirty_first_ < 0 ? first : std::min(dirty_first_, first);
        dirty_last_ = std::max(dirty_last_, last);
        return;
    }
    // Rows dropped since leave nothing to show but the new count.
    notify_rows(std::min(first, rows_), std::min(last, rows_ - 1));
}

void Grid::set_rows(int n) {
    if (n < fixed_rows_ || n < 1) throw detail::invalid_property_value();
    if (n == rows_) return;
    const int old = rows_;
    const auto cols = static_cast<std::size_t>(cols_);
    // Cells past the new end are counted as garbage before resize discards them; their bytes stay
    // in text_ until compact().
    for (std::size_t i = static_cast<std::size_t>(n) * cols; i < slots_.size(); ++i) drop(slots_[i]);
    slots_.resize(static_cast<std::size_t>(n) * cols);
    rows_ = n;
    compact();
    // Going from 10 to 15 rows reports rows 10..14; going from 10 to 5 reports rows 5..9, which
    // rows_changed clamps to the rows that are left.
    rows_changed(std::min(old, n), std::max(old, n) - 1);
    // Keeps row_ inside the grid, which the current-cell accessors rely on without a check.
    if (assign(row_, std::min(row_, n - 1))) notify(Prop::Current);
}

void Grid::set_cols(int n) {
    if (n < fixed_cols_ || n < 1) throw detail::invalid_property_value();
    if (n == cols_) return;
    // slot() below still indexes with the old cols_, so cols_ must not change until the copy is
    // done.
    std::vector<Slot> wider(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(n));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            // Columns at or beyond n are dropped and their text counted as garbage; new columns
            // stay as empty slots.
            if (c < n)
                wider[static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = slot(
                    r, c);
            else
                drop(slot(r, c));
        }
    slots_ = std::move(wider);
    cols_ = n;
    col_width_.resize(static_cast<size_t>(n), kDefaultColWidth);
    col_align_.resize(static_cast<size_t>(n), Align::General);
    compact();
    notify(Prop::Cells);
    if (assign(col_, std::min(col_, n - 1))) notify(Prop::Current);
}

void Grid::bad_cell() { throw rt::RuntimeError(rt::ErrSubscript); }

Grid::Cell Grid::cell(int r, int c) const {
    check_cell(r, c);
    const Slot& s = slot(r, c);
    return Cell{std::string(text_of(s)), s.align, s.bold};
}

std::string Grid::text_matrix(int r, int c) const { return std::string(text_view(r, c)); }

std::string_view Grid::text_view(int r, int c) const {
    check_cell(r, c);
    return text_of(slot(r, c));
}

bool Grid::cell_bold_at(int r, int c) const {
    check_cell(r, c);
    return slot(r, c).bold;
}

void Grid::replace_text(int r, int c, std::string_view t) {
    check_cell(r, c);
    Slot& s = slot(r, c);
    // Same text: nothing to store and no change notice.
    if (t.size() == s.size && same_bytes(text_.data() + s.at, t.data(), t.size())) return;
    if (t.size() <= s.size) {
        // In its own place; the text may be another cell's (memmove).
        if (!t.empty()) std::memmove(text_.data() + s.at, t.data(), t.size());
        // The unused tail of the old piece becomes garbage: replacing "hello" with "hi" adds 3.
        garbage_ += s.size - t.size();
        s.size = static_cast<std::uint32_t>(t.size());
    } else {
        // Slot offsets are 32-bit, so the buffer may not grow past that limit; compaction is tried
        // before giving up.
        if (t.size() > std::numeric_limits<std::uint32_t>::max() - text_.size()) compact();
        if (t.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
            throw rt::RuntimeError(rt::ErrOutOfMemory);
        // A text taken from this grid itself is copied before the buffer may move.
        const bool own = owned(t);
        const std::string copy = own ? std::string(t) : std::string();
        // The old piece is left in place and counted as garbage, and the new text goes at the
        // buffer's end.
        drop(s);
        s.at = static_cast<std::uint32_t>(text_.size());
        s.size = static_cast<std::uint32_t>(t.size());
        text_.append(own ? std::string_view(copy) : t);
        if (garbage_ >= kGarbageFloor) compact();  // as compact() decides, without the call
    }
    rows_changed(r, r);
}

void Grid::fill_row_cells(int r, int c, std::span<const std::string_view> texts) {
    if (texts.empty()) return;
    check_cell(r, c);
    // Every text must fit in the row from column c, checked before any cell is written: 3 texts
    // from column 4 of a 6-column grid fail.
    if (texts.size() > static_cast<std::size_t>(cols_ - c)) bad_cell();
    bool appended = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view t = texts[i];
        const int k = c + static_cast<int>(i);
        Slot& s = slot(r, k);
        // A cell with text to abandon, a text from the buffer, or one that would overflow the
        // 32-bit offsets takes the full path, which sends its own notice.
        if (s.size != 0 || owned(t) || t.size() > std::numeric_limits<std::uint32_t>::max() - text_.size()) {
            replace_text(r, k, t);
            continue;
        }
        if (t.empty()) continue;  // empty already: nothing changes
        s.at = static_cast<std::uint32_t>(text_.size());
        s.size = static_cast<std::uint32_t>(t.size());
        text_.append(t);
        // Given back exactly when replace_text would have, so the buffer's bound stays the same.
        if (garbage_ >= kGarbageFloor) compact();
        appended = true;
    }
    if (appended) rows_changed(r, r);
}

void Grid::compact() {
    // Rebuilds only when garbage is at least kGarbageFloor and at least half the buffer: 120 KiB
    // of garbage in 200 KiB is reclaimed, 70 KiB in 150 KiB is not.
    if (garbage_ < kGarbageFloor || garbage_ < text_.size() / 2) return;
    std::string kept;
    kept.reserve(text_.size() - garbage_);
    // Each slot's text is copied in row-major order, so abandoned pieces are left out and the
    // offsets are rewritten.
    for (Slot& s : slots_) {
        const std::string_view t = text_of(s);
        s.at = static_cast<std::uint32_t>(kept.size());
        kept.append(t);
    }
    text_ = std::move(kept);
    garbage_ = 0;
}

double Grid::col_width(int c) const {
    // Only the column is checked; row 0 always exists because rows never drop below 1.
    check_cell(0, c);
    return col_width_[static_cast<size_t>(c)];
}

void Grid::set_col_width(int c, double twips) {
    check_cell(0, c);
    if (assign(col_width_[static_cast<size_t>(c)], twips)) notify(Prop::Cells);
}

Align Grid::col_alignment(int c) const {
    check_cell(0, c);
    return col_align_[static_cast<size_t>(c)];
}

void Grid::set_col_alignment(int c, Align a) {
    check_cell(0, c);
    if (assign(col_align_[static_cast<size_t>(c)], a)) notify(Prop::Cells);
}

void Grid::set_row(int r) {
    // Unlike a click, this may make a fixed row current.
    if (r < 0 || r >= rows()) throw detail::invalid_property_value();
    if (!assign(row_, r)) return;
    notify(Prop::Current);
    EnterCell();
}

void Grid::set_col(int c) {
    if (c < 0 || c >= cols_) throw detail::invalid_property_value();
    if (!assign(col_, c)) return;
    notify(Prop::Current);
    EnterCell();
}

void Grid::set_cell_alignment(Align a) {
    // No bounds check is needed: set_rows and set_cols clamp row_ and col_ into the grid.
    if (assign(slot(row_, col_).align, a)) rows_changed(row_, row_);
}

void Grid::set_cell_font_bold(bool b) {
    if (assign(slot(row_, col_).bold, b)) rows_changed(row_, row_);
}

void Grid::set_redraw(bool b) {
    // redraw_ is set first, so the rows_changed below sends its notice instead of gathering again.
    if (!assign(redraw_, b)) return;
    if (b && dirty_first_ >= 0) {
        const int first = dirty_first_, last = dirty_last_;
        dirty_first_ = dirty_last_ = -1;
        rows_changed(first, last);
    }
    notify(Prop::Redraw);
}

void Grid::sort_rows_by(int c) {
    check_cell(0, c);
    if (fixed_rows_ >= rows()) return;
    // order holds the indices of the rows below the fixed ones, e.g. 1..3 for 4 rows with one
    // fixed row.
    std::vector<int> order(static_cast<std::size_t>(rows_ - fixed_rows_));
    std::iota(order.begin(), order.end(), fixed_rows_);
    // std::string_view compares as unsigned bytes, which is the order wanted.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return text_of(slot(a, c)) < text_of(slot(b, c)); });
    // Fixed rows are copied unchanged, then whole rows in sorted order; only slots move and text_
    // is untouched. Keys "b","a","b" in rows 1..3 give the order 2,1,3. row_ keeps its index, so
    // the current cell may now hold another row.
    std::vector<Slot> sorted(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(fixed_rows_) * cols_);
    sorted.reserve(slots_.size());
    for (int r : order)
        for (int k = 0; k < cols_; ++k) sorted.push_back(slot(r, k));
    slots_ = std::move(sorted);
    rows_changed(fixed_rows_, rows_ - 1);
}

void Grid::user_click(int r, int c) {
    if (!accepts_input(*this)) return;
    // The position is recorded for every accepted click, including fixed or out-of-range cells.
    mouse_row_ = r;
    mouse_col_ = c;
    if (r >= fixed_rows_ && r < rows() && c >= fixed_cols_ && c < cols_) {
        bool changed = r != row_ || c != col_;
        row_ = r;
        col_ = c;
        if (changed) {
            notify(Prop::Current);
            EnterCell();
        }
    }
    Click();
}

void Grid::user_double_click(int r, int c) {
    if (!accepts_input(*this)) return;
    // The click's current-cell change and Click come before DblClick.
    user_click(r, c);
    DblClick();
}

void Grid::user_key_down(int key, int shift) {
    if (accepts_input(*this)) KeyDown(key, shift);
}

}  // namespace platform
