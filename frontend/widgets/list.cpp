// List boxes' widgets splice only the changed items and take the drags this program starts.
#include "frontend/widgets/list.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "frontend/qt_host.hpp"
#include "frontend/widgets/base.hpp"
#include "frontend/widgets/drop.hpp"
#include "platform/controls/controls.hpp"

namespace frontend {

using platform::Prop;

namespace {

// Replaces only the items that differ from what is shown.
void splice_items(QListWidget& w, std::vector<std::string>& shown, const std::vector<std::string>& items, int row_px) {
    // p counts the leading items that already match.
    std::size_t p = 0;
    while (p < shown.size() && p < items.size() && shown[p] == items[p]) ++p;
    std::size_t q = 0;
    // q counts matching trailing items, limited to what the prefix leaves so the two never
    // overlap. With shown [a,b,c,d] and items [a,x,d], p=1 and q=1.
    while (q < shown.size() - p && q < items.size() - p && shown[shown.size() - 1 - q] == items[items.size() - 1 - q])
        ++q;
    // Rows are taken from the back so earlier indices stay valid. In the example, rows 2 and 1 (c
    // and b) go, then x is inserted at row 1.
    for (std::size_t k = shown.size() - q; k > p; --k) delete w.takeItem(static_cast<int>(k - 1));
    for (std::size_t k = p; k < items.size() - q; ++k) {
        auto* it = new QListWidgetItem(qstr(items[k]));
        // Each new row gets the list's row height; the width of 0 leaves width to the view.
        it->setSizeHint(QSize(0, row_px));
        w.insertItem(static_cast<int>(k), it);
    }
    // The same splice on the copy: copying the whole list per added item would make filling
    // a long list quadratic.
    const auto from = static_cast<std::ptrdiff_t>(p);
    // The copy gets the same erase and insert, so shown keeps matching the widget's rows.
    shown.erase(shown.begin() + from, shown.end() - static_cast<std::ptrdiff_t>(q));
    shown.insert(shown.begin() + from, items.begin() + from, items.end() - static_cast<std::ptrdiff_t>(q));
}

// Serves both ListBox and FileListBox; requires-expressions switch on drops, top index, index_at
// and dragging only for a control type that has them.
template <class C>
class ListW : public QListWidget {
public:
    ListW(WidgetContext& m, C& c, QWidget* parent) : QListWidget(parent), l(m, c) {
        // With uniform rows and per-item scrolling, the scroll bar's value is a row index, which
        // is what set_top_index and top_index exchange.
        setUniformItemSizes(true);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setMouseTracking(bool(c.MouseMove));
        if constexpr (requires { c.OLEDragDrop; }) setAcceptDrops(bool(c.OLEDragDrop));
        connect(verticalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
            // Scrolling caused while the model's state is being applied is not sent back to the
            // model.
            if (l.m.applying) return;
            if constexpr (requires { l.c->set_top_index(0); }) l.act([v](C& c) { c.set_top_index(v); });
        });
    }
    Link<C> l;
    Mouse<C> mouse;
    std::vector<std::string> shown;

    void sync(C& c, Prop p) {
        // The row height is item_height_twips divided by twips per pixel, at least 1; for example,
        // 240 twips at 15 twips per pixel gives 16 pixels.
        const int row_px = std::max(1, platform::ListBox::item_height_twips / std::max(1, l.m.tpp()));
        const bool all = p == Prop::Other;
        if (all || p == Prop::Items) splice_items(*this, shown, c.items(), row_px);
        // Signals are blocked while the current row follows the model; an index below 0 clears
        // both the selection and the current row.
        if ((all || p == Prop::Items || p == Prop::ListIndex) && currentRow() != c.list_index()) {
            QSignalBlocker block(this);
            if (c.list_index() < 0) {
                clearSelection();
                setCurrentRow(-1);
            } else {
                setCurrentRow(c.list_index());
            }
        }
        if constexpr (requires { c.top_index(); }) {
            if ((all || p == Prop::Items || p == Prop::TopIndex) && verticalScrollBar()->value() != c.top_index())
                verticalScrollBar()->setValue(c.top_index());
        }
    }

protected:
    // The control's own index_at decides when it has one; otherwise the row is Qt's item at x=1
    // and pixel y = y_twips / tpp, or -1 where there is none.
    int row_at(C& c, double y_twips) {
        if constexpr (requires { c.index_at(0.0); }) return c.index_at(y_twips);
        QListWidgetItem* it = itemAt(QPoint(1, static_cast<int>(y_twips / l.m.tpp())));
        return it ? row(it) : -1;
    }
    // Rows out of range, or a control not accepting input, are ignored. A new row is set as the
    // index, and choosing the current row again calls Click.
    static void select(C& c, int r) {
        if (r < 0 || r >= c.list_count() || !platform::accepts_input(c)) return;
        if (c.list_index() != r)
            c.set_list_index(r);  // Click on change
        else
            c.Click();  // a user's choice clicks again
    }

    // The press point and the cleared drag flag are kept for the drag threshold in mouseMoveEvent;
    // a left press selects its row immediately rather than on release.
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        press_at_ = e->position().toPoint();
        drag_started_ = false;
        mouse.press(l, e);
        if (e->button() == Qt::LeftButton) {
            const double y = l.tw(e->position().y());
            l.act([this, y](C& c) { select(c, row_at(c, y)); });
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The selection's Click came with the press.
        const int b = button_of(e->button());
        // Releases of buttons button_of does not map are ignored.
        if (!b) return;
        const int s = shift_of(e->modifiers());
        const double x = l.tw(e->position().x()), y = l.tw(e->position().y());
        // after_double is cleared here because this override sends the up event itself rather than
        // through mouse.release.
        mouse.after_double = false;
        l.act([=](C& c) { Mouse<C>::up(c, b, s, x, y); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse.double_click(l, e); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if constexpr (requires { l.c->user_drag(); }) {
            // A drag starts at most once per press: with the left button held, an automatic drag
            // setting, and a move of at least the platform's drag distance. That move is then not
            // passed on as a mouse move.
            if ((e->buttons() & Qt::LeftButton) && !drag_started_ && l.c && l.c->ole_drag_automatic() &&
                (e->position().toPoint() - press_at_).manhattanLength() >= QApplication::startDragDistance()) {
                drag_started_ = true;
                l.act([](C& c) { c.user_drag(); });
                return;
            }
        }
        mouse.moved(l, e);
    }
    // After the key is delivered, arrows and Home/End move the index within 0..n-1, and other keys
    // change nothing here. With an empty list nothing happens; at row 0, Up leaves the index
    // alone.
    void keyPressEvent(QKeyEvent* e) override {
        deliver_key(l, e);
        const int key = e->key();
        l.act([key](C& c) {
            int r = c.list_index();
            const int n = c.list_count();
            if (n == 0) return;
            switch (key) {
                case Qt::Key_Up: r = std::max(0, r - 1); break;
                case Qt::Key_Down: r = std::min(n - 1, r + 1); break;
                case Qt::Key_Home: r = 0; break;
                case Qt::Key_End: r = n - 1; break;
                default: return;
            }
            if (r != c.list_index() && platform::accepts_input(c)) c.set_list_index(r);
        });
        e->accept();
    }
    // A list's control is a template parameter, so it keeps its own focus relay rather than
    // reaching every QListWidget member through a dependent base.
    void focusInEvent(QFocusEvent* e) override {
        QListWidget::focusInEvent(e);
        deliver_focus_in(l);
    }
    void dragEnterEvent(QDragEnterEvent* e) override { accept_own_drag(l, e); }
    void dragMoveEvent(QDragMoveEvent* e) override { accept_own_drag(l, e); }
    void dropEvent(QDropEvent* e) override { take_own_drop(l, e); }

    // A row too long for the list is cut with "…"; its tool tip has it whole. Other rows leave
    // the list's own tool tip, if it has one.
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            // Only a row cut short gets this tool tip, limited to its rectangle; every other tool
            // tip event goes to the list's default handling.
            if (QListWidgetItem* it = itemAt(help->pos()); it && cut_short(*it)) {
                QToolTip::showText(help->globalPos(), it->text(), viewport(), visualItemRect(it));
                return true;
            }
        }
        return QListWidget::viewportEvent(e);
    }

private:
    bool cut_short(const QListWidgetItem& it) const {
        // The room the item view leaves a row's text: its rectangle less a margin on each side.
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        return fontMetrics().horizontalAdvance(it.text()) > visualItemRect(&it).width() - 2 * margin;
    }

    QPoint press_at_;
    // Reset on each press, so a single press starts at most one drag.
    bool drag_started_ = false;
};

}  // namespace

void build_list_box(WidgetContext& m, Binding& entry, platform::ListBox* x, QWidget* parent) {
    auto* w = new ListW<platform::ListBox>(m, *x, parent);
    bind(m, entry, w, *x, Roles::Input, [w, x](Prop p) {
        w->sync(*x, p);
        // Drop acceptance is reapplied on a whole refresh, so it follows the control's OLEDragDrop
        // after construction.
        if (p == Prop::Other) w->setAcceptDrops(bool(x->OLEDragDrop));
    });
}

void build_file_list(WidgetContext& m, Binding& entry, platform::FileListBox* x, QWidget* parent) {
    auto* w = new ListW<platform::FileListBox>(m, *x, parent);
    // A Text change is handled as an Items change, so the shown files are spliced again against
    // the control's items.
    bind(m, entry, w, *x, Roles::Input, [w, x](Prop p) { w->sync(*x, p == Prop::Text ? Prop::Items : p); });
}

}  // namespace frontend
