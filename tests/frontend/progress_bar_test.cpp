// A progress bar's step is on the screen once events have run, and what is on the screen then is
// the bar at its new value.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include "platform/controls/controls.hpp"
#include "tests/frontend/qt_app.hpp"

namespace {

class Window : public platform::Form {
public:
    explicit Window(platform::App& app) : Form(app, "Window") {
        move(0, 0, 6000, 3000);
        Bar.move(240, 540, 4200, 330);
        Bar.set_min(0);
        Bar.set_max(100);
    }
    platform::ProgressBar Bar{this, "Bar"};
};

class ProgressBarOnScreen : public frontend::test::Mirrored<Window> {
protected:
    // The bar as the window's backing store holds it, which is what the screen shows.
    static QImage on_screen(QProgressBar& bar) {
        const QPoint at = bar.mapTo(bar.window(), QPoint(0, 0));
        return bar.screen()
            ->grabWindow(bar.window()->winId(), at.x(), at.y(), bar.width(), bar.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(ProgressBarOnScreen, EachStepIsOnTheScreenOnceEventsRun) {
    Window& w = window();
    w.show();
    settle();
    auto* bar = widget_of<QProgressBar>(w.Bar);
    ASSERT_NE(bar, nullptr);
    const QImage empty = on_screen(*bar);

    QImage previous = empty;
    for (double percent : {25.0, 50.0, 100.0}) {
        SCOPED_TRACE(percent);
        w.Bar.set_value(percent);
        EXPECT_EQ(bar->value(), static_cast<int>(percent * 100));
        EXPECT_TRUE(bar->updatesEnabled());
        settle();
        const QImage shown = on_screen(*bar);
        EXPECT_NE(shown, previous);
        // A full repaint now changes nothing: what was shown is the bar at this value.
        bar->repaint();
        EXPECT_EQ(on_screen(*bar), shown);
        previous = shown;
    }
    w.Bar.set_value(0);
    settle();
    EXPECT_EQ(on_screen(*bar), empty);
}

}  // namespace
