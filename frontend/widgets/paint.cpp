// Picture boxes, images and shapes are painted from the model and take the drags this program starts.
#include "frontend/widgets/paint.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <type_traits>

#include "frontend/qt_host.hpp"
#include "frontend/widgets/base.hpp"
#include "frontend/widgets/drop.hpp"
#include "platform/controls/controls.hpp"

namespace frontend {

using platform::Prop;

namespace {

// A null picture, or an image that fails to load, draws nothing. Coordinates are twips, and t is
// twips per pixel. With t = 15, an op at x 300 lands at pixel 20.
void paint_picture_op(QPainter& g, WidgetContext& m, const platform::PaintOp& op) {
    if (!op.picture) return;
    QImage img = m.image_of(op.picture);
    if (img.isNull()) return;
    const int t = m.tpp();
    if (op.source) {
        // The source rectangle is in the (unturned) picture's twips.
        QRect src(px(op.source->x, t), px(op.source->y, t), px(op.source->width, t), px(op.source->height, t));
        img = img.copy(src.normalized());
    }
    // The crop comes before the quarter turn. Both rectangles are normalized, so a negative width
    // or height still draws instead of giving an empty rectangle.
    if (op.quarter_turn_cw) img = img.transformed(QTransform().rotate(90));
    QRectF dst(op.x / t, op.y / t, op.width / t, op.height / t);
    g.drawImage(dst.normalized(), img);
}

// One widget serves picture boxes, images and shapes. Compile-time tests choose each type's
// painting and mouse handling.
template <class C>
class PaintW : public QWidget {
public:
    PaintW(WidgetContext& m, C& c, QWidget* parent) : QWidget(parent), l(m, c) {
        // Mouse tracking and drop acceptance are fixed at construction, from whether the handler
        // is set then. The requires test drops the line for types without that member.
        if constexpr (requires { c.MouseMove; }) setMouseTracking(bool(c.MouseMove));
        if constexpr (requires { c.OLEDragDrop; }) setAcceptDrops(bool(c.OLEDragDrop));
    }
    Link<C> l;
    Mouse<C> mouse;

protected:
    void paintEvent(QPaintEvent*) override {
        // The link may have lost its control, and then nothing is painted.
        if (!l.c) return;
        QPainter g(this);
        C& c = *l.c;
        if constexpr (std::is_same_v<C, platform::Shape>) {
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(QPen(qcolor(c.border_color()), 1));
            // A half-pixel inset keeps the 1-pixel pen inside the widget.
            QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            using K = platform::ShapeKind;
            // Square kinds use the shorter side, centred. A 100×60 widget gives a 99×59 rectangle,
            // hence a 59×59 square starting 20 pixels in.
            if (c.shape() == K::Square || c.shape() == K::Circle || c.shape() == K::RoundedSquare) {
                const double side = std::min(r.width(), r.height());
                r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            }
            switch (c.shape()) {
                case K::Oval:
                case K::Circle: g.drawEllipse(r); break;
                case K::RoundedRectangle:
                case K::RoundedSquare: g.drawRoundedRect(r, 6, 6); break;
                // Any other kind, the plain rectangle and square included, is drawn as a
                // rectangle.
                default: g.drawRect(r); break;
            }
        } else {
            // Only the picture box fills its ground. The image is made translucent in build_image,
            // so what lies behind shows through.
            if constexpr (std::is_same_v<C, platform::PictureBox>) g.fillRect(rect(), qcolor(c.back_color()));
            if (c.picture()) {
                QImage img = l.m.image_of(c.picture());
                // A picture that serves as a button has no look of its own for "out of reach".
                if constexpr (std::is_same_v<C, platform::Image>) {
                    if (!c.enabled()) {
                        img = img.convertToFormat(QImage::Format_Grayscale8);
                        g.setOpacity(0.45);
                    }
                }
                g.drawImage(QPoint(0, 0), img);
                // Opacity is reset here so the display list that follows draws fully opaque.
                g.setOpacity(1.0);
            }
            // Display-list operations are painted over the picture, in list order.
            if constexpr (requires { c.display_list(); })
                for (const auto& op : c.display_list()) paint_picture_op(g, l.m, op);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Shapes take no mouse input. build_shape also makes them transparent to mouse events, so
        // clicks reach what lies beneath.
        if constexpr (!std::is_same_v<C, platform::Shape>) mouse.press(l, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if constexpr (!std::is_same_v<C, platform::Shape>) mouse.release(l, *this, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // These controls have no DblClick: the second press is a press.
        if constexpr (!std::is_same_v<C, platform::Shape>) mouse.press(l, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if constexpr (!std::is_same_v<C, platform::Shape>) mouse.moved(l, e);
    }
    // Drag and drop go to shared helpers for every kind, shapes included.
    void dragEnterEvent(QDragEnterEvent* e) override { accept_own_drag(l, e); }
    void dragMoveEvent(QDragMoveEvent* e) override { accept_own_drag(l, e); }
    void dropEvent(QDropEvent* e) override { take_own_drop(l, e); }
};

}  // namespace

void build_picture_box(WidgetContext& m, Binding& entry, platform::PictureBox* x, QWidget* parent) {
    auto* w = new PaintW<platform::PictureBox>(m, *x, parent);
    // Every property change repaints the whole widget, whichever property it was.
    bind(m, entry, w, *x, Roles::None, [w](Prop) { w->update(); });
}

void build_image(WidgetContext& m, Binding& entry, platform::Image* x, QWidget* parent) {
    auto* w = new PaintW<platform::Image>(m, *x, parent);
    w->setAttribute(Qt::WA_TranslucentBackground);
    bind(m, entry, w, *x, Roles::None, [w](Prop) { w->update(); });
}

void build_shape(WidgetContext& m, Binding& entry, platform::Shape* x, QWidget* parent) {
    auto* w = new PaintW<platform::Shape>(m, *x, parent);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    bind(m, entry, w, *x, Roles::None, [w](Prop) { w->update(); });
}

}  // namespace frontend
