// A real table's duel window through the Qt front end, as a player meets it: a long card name on
// the table, long rows in the pile viewer, the opponent's address box, and where the window opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <memory>
#include <string>

#include "cards/card.hpp"
#include "cards/settings.hpp"
#include "duel/forma.hpp"
#include "frontend/mirror.hpp"
#include "frontend/qt_host.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "program/tablewright.hpp"
#include "table/field.hpp"
#include "table/pile_viewer.hpp"
#include "tests/frontend/qt_app.hpp"
#include "tests/frontend/screen_table.hpp"
#include "tests/support/table_checks.hpp"
#include "tests/support/temp_dir.hpp"

namespace tw {
namespace {

const std::string kLongName = "Brimmow's Caltrops";

class TableOnScreen : public test::ScreenTable {
protected:
    test::SkipWatch skips;

    TableOnScreen() {
        duel();  // its load shows it
        mirror.widget(duel())->activateWindow();
        settle();
    }

    Tablewright& tw() { return *table; }
    win::FormA& duel() { return table->FormA(); }
    template <class Q>
    Q* widget_of(const platform::Control& c) {
        return qobject_cast<Q*>(mirror.widget(c));
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void send_mouse(QWidget* w, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A click as the desktop delivers it: the press gives the focus first, then reaches the
    // widget (an event sent by hand gives no focus of itself).
    static void click(QWidget* w, QPoint at) {
        if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
        send_mouse(w, QEvent::MouseButtonPress, at);
        send_mouse(w, QEvent::MouseButtonRelease, at);
        settle();
    }
    static void type(QWidget* w, const std::string& text) {
        for (char ch : text) {
            const QString s(QChar::fromLatin1(ch));
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, s);
            QApplication::sendEvent(w, &e);
        }
    }
};

TEST_F(TableOnScreen, ALongCardNameKeepsTheCountersSizeAndIsCutWithAnEllipsis) {
    Card card;
    card.Name = kLongName;
    card.SetCode = "NLT4";
    card.Level = "3";
    std::int32_t owner = 0;
    const std::int16_t s = PutCardOnField(tw(), card, owner);
    ASSERT_GT(s, 0);
    for (int i = 0; i < 12; ++i) duel().Field.AddCounter_Click();
    settle();
    ASSERT_EQ(duel().Field.Label4[s].caption(), "Counters: 12");

    auto* name = widget_of<QLabel>(duel().Field.Label5[s]);
    auto* counters = widget_of<QLabel>(duel().Field.Label4[s]);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(counters, nullptr);
    EXPECT_GE(name->font().pointSizeF(), counters->font().pointSizeF());
    EXPECT_EQ(name->font().pointSizeF(), duel().Field.Label5[s].font_size());
    const QString shown = name->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString::fromStdString(kLongName).startsWith(shown.chopped(1)));
    EXPECT_LE(QFontMetricsF(name->font()).horizontalAdvance(shown), name->contentsRect().width());
    EXPECT_EQ(duel().Field.Label5[s].caption(), kLongName);

    // The pointer over it brings the whole name as its tool tip.
    send_mouse(name, QEvent::MouseMove, QPoint(2, 2));
    EXPECT_EQ(name->toolTip().toStdString(), kLongName);
}

TEST_F(TableOnScreen, APileViewerRowCutShortShowsItsWholeTextAsItsToolTip) {
    auto& trash = tw().piles.TrashCards;
    trash.redim(2);
    trash[1].Name = "Thistlegard's Reliquary";
    trash[1].SetCode = "QVR1";
    trash[2].Name = "Orvane Drake";
    trash[2].SetCode = "NLT4";
    tw().piles.DeckLoaded = true;
    duel().Looks.SearchTrash_Click();
    ASSERT_TRUE(tw().view.loaded());
    auto* list = widget_of<QListWidget>(tw().view().List2);
    ASSERT_NE(list, nullptr);
    settle();
    ASSERT_EQ(list->count(), 2);

    auto tip_at = [&](int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    EXPECT_EQ(tip_at(1), "") << "a row shown whole needs no tool tip";
    EXPECT_EQ(tip_at(0), "QVR1 Thistlegard's Reliquary");
    QToolTip::hideText();
}

TEST_F(TableOnScreen, EnteringTheAddressBoxTakesItsAddressSoTypingReplacesIt) {
    duel().Connection.Command3.user_click();  // opens the panel
    settle();
    auto* box = widget_of<QLineEdit>(duel().Connection.Text4);
    QWidget* chat = mirror.widget(duel().Chat.chattext);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(box->isVisible());
    const QPoint inside(box->width() / 2, box->height() / 2);

    click(box, inside);  // the placeholder goes
    ASSERT_TRUE(box->hasFocus());
    type(box, "127.0.0.1");
    click(chat, QPoint(4, 4));
    ASSERT_EQ(duel().Connection.Text4.text(), "127.0.0.1");

    click(box, inside);
    EXPECT_EQ(box->selectedText().toStdString(), "127.0.0.1");
    type(box, "10.0.0.2");
    EXPECT_EQ(duel().Connection.Text4.text(), "10.0.0.2");

    // Once in the box, a click puts the caret where it falls, as in any text box.
    click(box, QPoint(2, inside.y()));
    EXPECT_TRUE(box->selectedText().isEmpty());
}

}  // namespace
}  // namespace tw
