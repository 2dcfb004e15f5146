// A form loaded hidden has no window until it is first shown; whatever the program did to it
// meanwhile is on its window once it shows, and a form shown and hidden again at once never maps.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QWindow>
#include <string>

#include "frontend/mirror.hpp"
#include "frontend/qt_host.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/controls/controls.hpp"
#include "platform/controls/grid.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"
#include "tests/frontend/qt_app.hpp"

namespace {

class Window : public platform::Form {
public:
    explicit Window(platform::App& app) : Form(app, "Window") {
        set_caption("Hidden Window");
        move(0, 0, 6000 + 8 * 15, 4500 + 27 * 15);
        Label1.move(120, 120, 2400, 300);
        List1.move(120, 600, 2400, 1500);
        Grid.move(2700, 120, 3000, 2000);
        Grid.set_cols(2);
        mnuFile.set_caption("&File");
        mnuOpen.set_caption("&Open");
    }

    platform::Label Label1{this, "Label1"};
    platform::ListBox List1{this, "List1"};
    platform::Grid Grid{this, "Grid"};
    platform::ControlArray<platform::Label> Cards{this, "Cards"};
    platform::Menu mnuFile{this, "mnuFile"};
    platform::Menu mnuOpen{&mnuFile, "mnuOpen"};
};

class HiddenForm : public frontend::test::Mirrored<Window> {
protected:
    // The top-level windows with this title, as Qt has them (not through the mirror, which would
    // make the window when asked).
    static int windows_titled(const QString& title) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == title) ++n;
        return n;
    }
};

TEST_F(HiddenForm, WhatWasDoneWhileHiddenShowsWhenTheFormIsShown) {
    Window& w = window();
    w.load();
    settle();
    EXPECT_EQ(windows_titled("Hidden Window"), 0) << "a form loaded hidden has no window yet";

    w.set_caption("Deck");
    w.move(300, 450);
    w.Label1.set_caption("Ready");
    w.Label1.move(240, 240, 2400, 300);
    w.List1.add_item("Ashvel Drake");
    w.List1.add_item("Orvane Drake");
    w.List1.set_list_index(1);
    w.Grid.set_rows(3);
    w.Grid.set_text_matrix(2, 1, "Corvath Drake");
    platform::Label& card = w.Cards.load(1);
    card.move(120, 2400, 1200, 300);
    card.set_caption("Loaded later");
    card.set_visible(true);
    w.mnuOpen.set_caption("&Open Deck");
    settle();
    EXPECT_EQ(windows_titled("Deck"), 0);

    w.show();
    settle();
    ASSERT_EQ(windows_titled("Deck"), 1) << "shown, the form has its window once Qt's loop runs";
    QWidget* top = mirror.widget(w);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->pos(), QPoint(20, 30));

    auto* label = widget_of<QLabel>(w.Label1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Ready");
    EXPECT_EQ(label->geometry().topLeft(), QPoint(16, 16));
    auto* list = widget_of<QListWidget>(w.List1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Orvane Drake");
    EXPECT_EQ(list->currentRow(), 1);
    auto* grid = widget_of<QTableView>(w.Grid);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->data(grid->model()->index(2, 1)).toString(), "Corvath Drake");
    auto* loaded = widget_of<QLabel>(card);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->text(), "Loaded later");
    EXPECT_TRUE(loaded->isVisible());
    QMenuBar* bar = mirror.menu_bar(w);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->actions().empty());
    EXPECT_EQ(file->actions().front()->text(), "&Open Deck");

    // Once made, the window follows the form as any other.
    w.Label1.set_caption("Changed");
    EXPECT_EQ(label->text(), "Changed");
}

TEST_F(HiddenForm, AFormShownAndHiddenAtOnceNeverMapsAndAskingForAWidgetMakesTheWindowHidden) {
    Window& w = window();
    w.show();
    w.Label1.set_caption("Briefly");
    w.hide();
    settle();
    EXPECT_EQ(windows_titled("Hidden Window"), 0);

    // The host asks for a hidden form's widgets (a popup's owner, a repaint): they are made, hidden.
    auto* label = widget_of<QLabel>(w.Label1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Briefly");
    ASSERT_EQ(windows_titled("Hidden Window"), 1);
    EXPECT_FALSE(mirror.widget(w)->isVisible());

    w.show();
    settle();
    EXPECT_TRUE(mirror.widget(w)->isVisible());
    EXPECT_TRUE(label->isVisible());
}

TEST_F(HiddenForm, AHiddenFormUnloadedLeavesNothingBehind) {
    Window& w = window();
    w.load();
    platform::Label& card = w.Cards.load(1);
    EXPECT_TRUE(mirror.alive(&card)) << "known, though it has no widget yet";
    w.show();
    w.unload();
    settle();
    EXPECT_EQ(windows_titled("Hidden Window"), 0);
    EXPECT_FALSE(mirror.alive(&w));
}

// Counts the paint events a widget gets.
struct Paints : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

TEST_F(HiddenForm, ARefreshOfAWindowOnTheScreenPaintsAtOnce) {
    Window& w = window();
    w.Label1.set_caption("Counting");
    w.show();
    QWidget* label = mirror.widget(w.Label1);
    ASSERT_NE(label, nullptr);
    Paints paints;
    label->installEventFilter(&paints);
    settle();
    ASSERT_TRUE(label->window()->windowHandle()->isExposed());
    const int shown = paints.n;
    EXPECT_GT(shown, 0);
    // A program busy in a loop refreshes to show its progress: painted now, not when its loop ends.
    w.Label1.set_caption("Counted");
    w.refresh();
    EXPECT_GT(paints.n, shown);
}

}  // namespace
