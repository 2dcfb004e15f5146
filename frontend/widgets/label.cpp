// A label's own widget: its caption wraps, and its font shrinks where this desktop's fonts would not
// fit, or its one line is cut with "…" where the label asks for that.
#include "frontend/widgets/label.hpp"

#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>

#include "frontend/widgets/base.hpp"
#include "platform/controls/controls.hpp"

namespace frontend {

using platform::Prop;

namespace {

class LabelW : public QLabel {
public:
    LabelW(WidgetContext& m, platform::Label& c, QWidget* parent) : QLabel(parent), l(m, c) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMouseTracking(bool(c.MouseMove));
    }
    Link<platform::Label> l;
    Mouse<platform::Label> mouse;

    void set_caption(const QString& caption) { caption_ = caption; }

    // This desktop's fonts are not the designed ones and are often wider: a word that would
    // not fit the label's width, or lines that would not fit its height, get a smaller font
    // rather than being cut off. A label one line high has no second line to wrap into: there
    // the whole caption, and the line's height, must fit. A label that would rather be read
    // than be whole (a long card name on the table) keeps its font and is cut with "…".
    void fit(const QFont& designed, bool ellipsis) {
        QFont f = designed;
        QString shown = caption_;
        const QRect room = contentsRect();
        const bool one_line = room.height() < 2 * QFontMetricsF(designed).lineSpacing();
        if (ellipsis && one_line) {
            if (room.width() > 0) shown = QFontMetricsF(f).elidedText(caption_, Qt::ElideRight, room.width());
        } else if (room.width() > 0 && f.pointSizeF() > 0) {
            const double size = f.pointSizeF();
            for (double scale = 1.0; scale > 0.55; scale -= 0.05) {
                f.setPointSizeF(size * scale);
                const QFontMetricsF fm(f);
                if (!one_line && widest_word(f) <= room.width() &&
                    fm.boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap, caption_).height() <=
                        room.height() + 1)
                    break;
                if (one_line && fm.horizontalAdvance(caption_) <= room.width() && fm.height() <= room.height() + 1)
                    break;
            }
        }
        if (font() != f) setFont(f);
        if (text() != shown) setText(shown);
    }

private:
    double widest_word(const QFont& f) const {
        const QFontMetricsF fm(f);
        double widest = 0;
        static const QRegularExpression space(QStringLiteral("\\s+"));
        for (const QString& word : caption_.split(space, Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        return widest;
    }

    QString caption_;

protected:
    void mousePressEvent(QMouseEvent* e) override { mouse.press(l, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse.release(l, *this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse.double_click(l, e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse.moved(l, e); }
};

}  // namespace

void build_label(WidgetContext& m, Binding& entry, platform::Label* x, QWidget* parent) {
    auto* w = new LabelW(m, *x, parent);
    bind(m, entry, w, *x, Roles::Window, [w, x](Prop p) {
        if (p == Prop::Other || p == Prop::Caption) w->set_caption(qcaption(x->caption()));
        if (p == Prop::Other || p == Prop::TextFormat) {
            const auto a = x->alignment();
            const Qt::Alignment h = a == platform::Label::Alignment::Right    ? Qt::AlignRight
                                    : a == platform::Label::Alignment::Center ? Qt::AlignHCenter
                                                                              : Qt::AlignLeft;
            w->setAlignment(h | Qt::AlignTop);
        }
        if (p == Prop::Other || p == Prop::BackColor) {
            if (x->transparent()) w->setAutoFillBackground(false);
        }
        if (p == Prop::Other || p == Prop::Caption || p == Prop::Width || p == Prop::Height || p == Prop::FontName ||
            p == Prop::FontBold || p == Prop::FontSize || p == Prop::TextFormat)
            w->fit(font_of(*x), x->ellipsis());
    });
}

}  // namespace frontend
