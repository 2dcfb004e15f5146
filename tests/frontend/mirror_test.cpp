// The Qt front end under the offscreen platform: the mirror follows the model, the person's
// input reaches the model's handlers, boxes are real and answered here, and the reactor keeps
// running inside Qt's nested loops.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/convert.hpp"
#include "frontend/mirror.hpp"
#include "frontend/qt_host.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/controls/controls.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/timer.hpp"
#include "platform/tcp/tcp.hpp"
#include "tests/frontend/qt_app.hpp"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// The form's client area is 6000 by 4500 twips; the extra 8 and 27 pixels (at 15 twips each) cover
// the model's frame and caption, so Qt's client area comes out at exactly 400 by 300 pixels, as
// PropertyChangesShowInTheirWidgets checks.
class Window : public platform::Form {
public:
    explicit Window(platform::App& app) : Form(app, "Window") {
        set_caption("Table");
        move(0, 0, 6000 + 8 * 15, 4500 + 27 * 15);
        Label1.move(120, 120, 2400, 300);
        Command1.move(120, 600, 1200, 375);
        Command1.set_caption("&Go");
        List1.move(120, 1100, 2400, 1950);
        Rich1.move(2700, 120, 3000, 2000);
        Timer1.set_interval(0);
        mnuFile.set_caption("&File");
        mnuSave.set_caption("&Save");
        mnuSave.set_shortcut_text("Ctrl+S");
        mnuPop.set_caption("pop");
        // mnuPop is hidden, so it stays off the menu bar, yet its children can still be offered
        // through popup_menu.
        mnuPop.set_visible(false);
        mnuPlay.set_caption("Play");
        mnuDiscard.set_caption("Discard");
        // Handlers forward to the std::function hooks or append to log, so each test can see which
        // platform events fired and in what order.
        Command1.Click = [this] { Command1_Click(); };
        Label1.MouseDown = [this](int b, int, double, double) { log.push_back("down" + std::to_string(b)); };
        Label1.Click = [this] { log.push_back("click"); };
        Label1.MouseUp = [this](int b, int, double, double) { log.push_back("up" + std::to_string(b)); };
        Label1.DblClick = [this] { log.push_back("dbl"); };
        // Logs list_index at the moment Click runs, which shows whether the model's selection was
        // updated before the handler.
        List1.Click = [this] { log.push_back("list " + std::to_string(List1.list_index())); };
        Timer1.Tick = [this] {
            ++ticks;
            if (on_tick) on_tick();
        };
        mnuSave.Click = [this] { log.push_back("save"); };
    }

    void Command1_Click() {
        if (on_command) on_command();
    }
    // Setting cancel keeps the form loaded when its window is closed; refuse_unload lets a test
    // choose this.
    void Form_Unload(bool& cancel) override { cancel = refuse_unload; }
    void Form_Activate() override { ++activations; }
    bool refuse_unload = false;
    int activations = 0;

    platform::Label Label1{this, "Label1"};
    platform::CommandButton Command1{this, "Command1"};
    platform::ListBox List1{this, "List1"};
    platform::RichTextBox Rich1{this, "Rich1"};
    platform::Timer Timer1{this, "Timer1"};
    platform::Menu mnuFile{this, "mnuFile"};
    platform::Menu mnuSave{&mnuFile, "mnuSave"};
    platform::Menu mnuPop{this, "mnuPop"};
    platform::Menu mnuPlay{&mnuPop, "mnuPlay"};
    platform::Menu mnuDiscard{&mnuPop, "mnuDiscard"};

    std::vector<std::string> log;
    int ticks = 0;
    std::function<void()> on_command;
    std::function<void()> on_tick;
};

// Helpers on top of Mirrored<Window>, whose window(), mirror, host, app, reactor and clock the
// tests drive.
class FrontEnd : public frontend::test::Mirrored<Window> {
protected:
    // window() gives the form (a fresh one after an unload), and show makes its Qt window visible.
    Window& shown() {
        Window& w = window();
        w.show();
        return w;
    }

    // Sends a synthetic mouse event straight to the widget. On release the held-buttons mask is
    // empty because the released button is no longer down; presses, double clicks and moves carry
    // b itself.
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    // Runs `answer` from Qt's loop as soon as a modal window is up (a box opened by the model).
    template <class Dialog>
    void when_modal(std::function<void(Dialog&)> answer) {
        // The timer has no parent and is deleted only once the dialog shows up. Polling every
        // millisecond works because the model's box runs its own nested loop inside the click, and
        // Qt timers still fire there. Stopping before answer means a reply that closes the dialog
        // cannot run answer twice.
        auto* poll = new QTimer;
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, [poll, answer] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                answer(*d);
            }
        });
        poll->start();
    }
};

TEST_F(FrontEnd, PropertyChangesShowInTheirWidgets) {
    Window& w = shown();
    auto* label = widget_of<QLabel>(w.Label1);
    ASSERT_NE(label, nullptr);
    QWidget* top = mirror.widget(w);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle(), "Table");

    // A doubled ampersand shows as one and a lone ampersand is dropped as an access-key marker,
    // leaving two spaces before "more"; the high byte arrives as the Unicode character the
    // expected string gives, and the tags stay literal text.
    w.Label1.set_caption("Caf\xE9 <b>&&</b> & more");
    EXPECT_EQ(label->text(), QString::fromUtf8("Caf\xC3\xA9 <b>&</b>  more"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);              // names from the network are never markup
    w.Label1.set_alignment(platform::Label::Alignment::Right);  // counts over their dim digits
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);

    // Window captions go through the same byte-to-Unicode conversion as the label text.
    w.set_caption("Duel \x96 round 2");
    EXPECT_EQ(top->windowTitle(), QString::fromUtf8("Duel \xE2\x80\x93 round 2"));

    // Twips map to pixels at 15 per pixel: 1500, 300, 3000, 450 become 100, 20, 200, 30.
    w.Label1.move(1500, 300, 3000, 450);
    EXPECT_EQ(label->geometry(), QRect(100, 20, 200, 30));
    w.Label1.set_fore_color(0x0000FF);  // red in the lowest byte
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    w.Label1.set_visible(false);
    EXPECT_TRUE(label->isHidden());

    // The client area is the designed size: the model's frame and caption are outside it.
    EXPECT_EQ(top->size(), QSize(400, 300));
    w.set_visible(false);
    EXPECT_FALSE(top->isVisible());
}

TEST_F(FrontEnd, ADisabledControlShowsTheDesktopsDisabledText) {
    Window& w = shown();
    auto* button = widget_of<QPushButton>(w.Command1);
    ASSERT_NE(button, nullptr);
    // Even with an explicit black fore colour, the disabled group takes the application palette's
    // disabled button text, while the active group does not use it, so the two differ.
    w.Command1.set_fore_color(0x000000);
    w.Command1.set_enabled(false);
    EXPECT_FALSE(button->isEnabled());
    const QColor disabled = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText), disabled);
    EXPECT_NE(button->palette().color(QPalette::Active, QPalette::ButtonText), disabled);
}

TEST_F(FrontEnd, ClicksRunTheModelsHandlersInThePlatformsOrder) {
    Window& w = shown();
    int clicks = 0;
    w.on_command = [&] { ++clicks; };
    auto* button = widget_of<QPushButton>(w.Command1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Go");
    // click() runs Click synchronously, so the count is already 1 when it returns.
    button->click();
    EXPECT_EQ(clicks, 1);

    auto* label = widget_of<QLabel>(w.Label1);
    mouse(label, QEvent::MouseButtonPress, {5, 5});
    mouse(label, QEvent::MouseButtonRelease, {5, 5});
    mouse(label, QEvent::MouseButtonDblClick, {5, 5});
    mouse(label, QEvent::MouseButtonRelease, {5, 5});
    mouse(label, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    mouse(label, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    // Click falls between MouseDown and MouseUp. The double-click press gives DblClick with no
    // second down or click, its release still gives up1, and a right-button press and release give
    // down2 and up2 but no Click.
    EXPECT_EQ(w.log, (std::vector<std::string>{"down1", "click", "up1", "dbl", "up1", "down2", "up2"}));

    // A disabled control takes nothing.
    w.log.clear();
    // The button's own isEnabled follows the model; the label is disabled too, so the mouse events
    // sent straight to it must be swallowed by the front end rather than reach the handlers.
    w.Command1.set_enabled(false);
    EXPECT_FALSE(button->isEnabled());
    w.Label1.set_enabled(false);
    mouse(label, QEvent::MouseButtonPress, {5, 5});
    mouse(label, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_TRUE(w.log.empty());
}

TEST_F(FrontEnd, ListSelectionAndColoursFollowTheModelAndAClickSelects) {
    Window& w = shown();
    auto* list = widget_of<QListWidget>(w.List1);
    ASSERT_NE(list, nullptr);
    for (const char* s : {"Alpha", "Beta", "Gamma", "Delta"}) w.List1.add_item(s);
    // Colours are 0xBBGGRR: 0x00FF00 is green for the text and 0x000000 black for the background.
    w.List1.set_fore_color(0x00FF00);
    w.List1.set_back_color(0x000000);
    w.List1.set_list_index(1);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(2)->text(), "Gamma");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0, 0, 0));

    // Items change in place: the untouched ones keep their Qt items.
    QListWidgetItem* first = list->item(0);
    // Removing Gamma and inserting Omega at index 1 gives Alpha, Omega, Beta, Delta, so the
    // selected Beta moves from row 1 to row 2 and row 0 keeps the same QListWidgetItem pointer.
    w.List1.remove_item(2);
    w.List1.add_item("Omega", 1);
    EXPECT_EQ(list->item(0), first);
    EXPECT_EQ(list->item(1)->text(), "Omega");
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 2);  // Beta moved down and stays selected

    // A press on the fourth row (13 pixels a row) selects it: Click once.
    w.log.clear();
    // At 13 pixels a row, y = 3*13+5 = 44 falls inside row 3, the fourth; press and release give
    // exactly one Click, and list_index is already 3 when it logs.
    mouse(list->viewport(), QEvent::MouseButtonPress, {10, 3 * 13 + 5});
    mouse(list->viewport(), QEvent::MouseButtonRelease, {10, 3 * 13 + 5});
    EXPECT_EQ(w.List1.list_index(), 3);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(w.log, (std::vector<std::string>{"list 3"}));

    w.List1.clear();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(FrontEnd, RichTextAppendsWithItsColoursWithoutRedrawingTheBox) {
    Window& w = shown();
    auto* rich = widget_of<QTextEdit>(w.Rich1);
    ASSERT_NE(rich, nullptr);
    // Appends by putting the caret at the end of the model text, choosing the colour for the
    // insertion, then inserting; the model's text length counts CR LF as two characters.
    auto append = [&](const std::string& line, platform::Color c) {
        w.Rich1.set_sel_start(static_cast<int>(w.Rich1.text().size()));
        w.Rich1.set_sel_color(c);
        w.Rich1.set_sel_text(line);
    };
    append("Ann: hi\r\n", 0x0000FF);

    struct Change {
        int at, removed, added;
    };
    std::vector<Change> changes;
    // Connected after the first append, so only the second one is recorded.
    QObject::connect(rich->document(), &QTextDocument::contentsChange, [&](int at, int removed, int added) {
        changes.push_back({at, removed, added});
    });
    append("Bob: <hello>\r\n", 0xFF0000);

    EXPECT_EQ(rich->toPlainText(), "Ann: hi\nBob: <hello>\n");
    // One change, at the end, removing nothing: an append.
    ASSERT_EQ(changes.size(), 1u);
    // The model's "Ann: hi\r\n" is eight characters in Qt because CR LF becomes one newline, so
    // the append starts at position 8.
    EXPECT_EQ(changes[0].at, 8);
    EXPECT_EQ(changes[0].removed, 0);

    // QTextCursor::charFormat gives the format of the character before the cursor, hence pos + 1
    // to read the character at pos.
    auto colour_at = [&](int pos) {
        QTextCursor cur(rich->document());
        cur.setPosition(pos + 1);
        return cur.charFormat().foreground().color();
    };
    // 0x0000FF shows as red and 0xFF0000 as blue; position 9 lies in the second line.
    EXPECT_EQ(colour_at(0), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(9), QColor(0, 0, 255));

    // Re-colouring a stretch changes that stretch only.
    changes.clear();
    // Selecting three characters and setting a colour recolours just "Ann": one contentsChange at
    // 0, and position 4, outside the selection, stays red.
    w.Rich1.set_sel_start(0);
    w.Rich1.set_sel_length(3);
    w.Rich1.set_sel_color(0x00FF00);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].at, 0);
    EXPECT_EQ(colour_at(1), QColor(0, 255, 0));
    EXPECT_EQ(colour_at(4), QColor(255, 0, 0));

    // A CR LF pair completed across two appends is one line break.
    w.Rich1.set_text("");
    // The CR ends the first append and the LF starts the second; the front end joins them into one
    // break, so the document is "a\nb".
    append("a\r", 0);
    append("\nb", 0);
    EXPECT_EQ(rich->toPlainText(), "a\nb");
    // Model position 3 in "a\r\nb" is just before b; with the pair counted once, Qt's caret sits
    // at 2.
    w.Rich1.set_sel_start(3);
    EXPECT_EQ(rich->textCursor().position(), 2);
}

TEST_F(FrontEnd, YellowTextFollowsTheGroundOfItsBox) {
    Window& w = shown();
    auto* rich = widget_of<QTextEdit>(w.Rich1);
    ASSERT_NE(rich, nullptr);
    auto colour_at = [&](int pos) {
        QTextCursor cur(rich->document());
        cur.setPosition(pos + 1);
        return cur.charFormat().foreground().color();
    };
    // On a white ground the model's yellow 0x00FFFF is drawn in a darker colour than asked, while
    // black stays as given.
    w.Rich1.set_back_color(0xFFFFFF);
    w.Rich1.set_sel_color(0x00FFFF);
    w.Rich1.set_sel_text("Ann");
    w.Rich1.set_sel_color(0x000000);
    w.Rich1.set_sel_text(": hi");
    EXPECT_EQ(colour_at(0), QColor(176, 140, 0));
    EXPECT_EQ(colour_at(4), QColor(0, 0, 0));
    // A dark skin: the lines already shown are drawn again in the model's own colours.
    w.Rich1.set_back_color(0x000000);
    EXPECT_EQ(rich->toPlainText(), "Ann: hi");
    EXPECT_EQ(colour_at(0), QColor(255, 255, 0));
    w.Rich1.set_back_color(0xFFFFFF);
    EXPECT_EQ(colour_at(0), QColor(176, 140, 0));
    EXPECT_EQ(w.Rich1.formats()[0].color, 0x00FFFFu);  // the model keeps its colour
}

// The model's box runs modally inside the button's click; when_modal answers it from Qt's loop, so
// answer is set by the time click() returns.
TEST_F(FrontEnd, AMessageBoxIsAnsweredThroughTheRealHost) {
    Window& w = shown();
    std::optional<MsgResult> answer;
    QString shown_text;
    w.on_command = [&] {
        // The CR LF in the message becomes a single newline in the box, and the text is plain, so
        // the tags show literally.
        answer = app.msg_box("Leave <b>now</b>?\r\nReally?", MsgButtons::YesNo, MsgIcon::Question, "Quit");
    };
    when_modal<QMessageBox>([&](QMessageBox& box) {
        shown_text = box.text();
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.windowTitle(), "Quit");
        box.button(QMessageBox::No)->click();
    });
    widget_of<QPushButton>(w.Command1)->click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, MsgResult::No);
    EXPECT_EQ(shown_text, "Leave <b>now</b>?\nReally?");

    // An input box gives the typed text, and Cancel gives nothing.
    std::optional<std::string> typed;
    // The answer is set up before clicking because the box opens inside click(), and only a timer
    // already running can reach it.
    w.on_command = [&] { typed = host.input_box("How much LP?", "LP", "8000"); };
    when_modal<QInputDialog>([](QInputDialog& d) {
        EXPECT_EQ(d.textValue(), "8000");
        d.setTextValue(QString::fromUtf8("1200 \xE2\x82\xAC"));
        d.accept();
    });
    widget_of<QPushButton>(w.Command1)->click();
    // The dialog's UTF-8 text comes back to the model in its single-byte encoding, as the expected
    // bytes show; reject yields nullopt rather than an empty string.
    EXPECT_EQ(typed, std::optional<std::string>("1200 \x80"));
    when_modal<QInputDialog>([](QInputDialog& d) { d.reject(); });
    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_EQ(typed, std::nullopt);
}

TEST_F(FrontEnd, TimersAndSocketsKeepRunningWhileABoxIsOpen) {
    Window& w = shown();
    // A real loopback connection through the reactor; on a request the server stops listening and
    // accepts that id on the same socket.
    platform::TcpSocket server(reactor, "server"), client(reactor, "client");
    server.ConnectionRequest = [&](long id) {
        server.close();
        server.accept(id);
    };
    std::string received;
    server.DataArrival = [&](long) { received += server.get_data(); };
    server.listen();
    client.connect("127.0.0.1", server.bound_port());
    // The connection is completed by pumping the reactor directly, before any box is open.
    ASSERT_TRUE(reactor.run_until([&] {
        return client.state() == platform::TcpSocket::StateConnected &&
               server.state() == platform::TcpSocket::StateConnected;
    }));

    // Interval 100 matches the 100 the driver advances the clock each round, so each round can be
    // worth one tick.
    w.Timer1.set_interval(100);
    w.Timer1.set_enabled(true);
    bool after_box = false;
    w.on_command = [&] {
        app.msg_box("Waiting for your opponent");
        after_box = true;
    };
    // While the box is open: move the clock a tick on and send a byte, until three ticks and
    // three bytes have come through the dispatcher; then answer.
    int sent = 0;
    // Runs inside the box's nested loop every 2 ms. Each round moves the model clock and calls
    // sync so the dispatcher delivers due timers and socket data; a byte is sent only after the
    // previous one arrived, and once three ticks and three bytes are in, Ok closes the box.
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (w.ticks >= 3 && received.size() >= 3) {
            driver.stop();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (sent < 3 && received.size() == static_cast<std::size_t>(sent)) {
            client.send_data("x");
            ++sent;
        }
        clock.advance(100);
        host.dispatcher().sync();
    });
    driver.start();
    // If the box never closes, it is rejected after 10 seconds, so the test fails instead of
    // hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    guard.start(10000);

    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_TRUE(after_box);
    EXPECT_GE(w.ticks, 3);
    EXPECT_EQ(received, "xxx");
    // The socket was watched through the dispatcher's Qt notifiers, not by pumping the reactor.
    EXPECT_GE(host.dispatcher().notifier_count(), 1);
}

TEST_F(FrontEnd, EndInsideABoxUnwindsTheProgramAndLeavesEveryLoop) {
    Window& w = shown();
    bool ran_on = false;
    w.Timer1.set_interval(50);
    // End is called from a timer tick that fires while the box is open; the box's nested loop must
    // exit and the handler must not resume after msg_box.
    w.on_tick = [&] { app.end(); };
    w.on_command = [&] {
        w.Timer1.set_enabled(true);
        app.msg_box("Still here?");
        ran_on = true;  // End must not let the handler go on
    };
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        clock.advance(50);
        host.dispatcher().sync();
    });
    driver.start();
    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_FALSE(ran_on);
    // Both the host's boundary and the app record the end.
    EXPECT_TRUE(host.boundary().ended());
    EXPECT_TRUE(app.ended());
    // Nothing is delivered after the end.
    w.on_command = [&] { ran_on = true; };
    // A click after End reaches no handler, even with a fresh on_command.
    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_FALSE(ran_on);
}

TEST_F(FrontEnd, MenusShowShortcutTextsAndRunTheChosenItem) {
    Window& w = shown();
    settle();
    QMenuBar* bar = mirror.menu_bar(w);
    ASSERT_NE(bar, nullptr);
    // Only mnuFile is on the bar, because mnuPop is hidden.
    ASSERT_EQ(bar->actions().size(), 1);  // the hidden pop-up menu is not on the bar
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "&File");
    // Emitted by hand, as opening the menu would, before its actions are counted.
    emit file->aboutToShow();
    ASSERT_EQ(file->actions().size(), 1);
    QAction* save = file->actions()[0];
    // The shortcut text is appended to the caption after a tab; no QKeySequence is bound, so Qt
    // itself would not fire the item on Ctrl+S.
    EXPECT_EQ(save->text(), "&Save\tCtrl+S");
    EXPECT_TRUE(save->shortcut().isEmpty());  // shown, not bound
    save->trigger();
    EXPECT_EQ(w.log, (std::vector<std::string>{"save"}));

    // A pop-up menu through the host: the chosen leaf's Click runs.
    std::string chosen;
    w.mnuDiscard.Click = [&] { chosen = "discard"; };
    w.mnuPlay.set_enabled(false);
    // popup_menu blocks inside the click like a box, so a timer already running finds the active
    // popup, records each entry with disabled ones marked, triggers Discard and closes the menu.
    QTimer poll;
    poll.setInterval(1);
    QStringList offered;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return;
        poll.stop();
        for (QAction* a : m->actions()) {
            offered << a->text() + (a->isEnabled() ? "" : " (off)");
            if (a->text() == "Discard") a->trigger();
        }
        m->close();
    });
    poll.start();
    // The position 300, 300 is in twips on the form.
    w.on_command = [&] { w.popup_menu(w.mnuPop, platform::PointTw{300, 300}); };
    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_EQ(offered, (QStringList{"Play (off)", "Discard"}));
    EXPECT_EQ(chosen, "discard");
}

TEST_F(FrontEnd, ControlsLoadedAtRunTimeAndUnloadedFormsComeAndGo) {
    Window& w = shown();
    // Index 1 is loaded at run time; its widget is made on demand and is gone after unload and
    // settle.
    platform::ControlArray<platform::Label> cards(&w, "cards");
    settle();
    platform::Label& second = cards.load(1);
    second.set_caption("Dragon");
    second.set_visible(true);
    auto* label = widget_of<QLabel>(second);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Dragon");
    EXPECT_TRUE(label->isVisible());
    cards.unload(1);
    settle();
    EXPECT_EQ(mirror.widget(second), nullptr);

    // A form that unloads itself from its own button: its window goes once the click is over.
    QPointer<QWidget> top = mirror.widget(w);
    // The form unloads from inside its own Click: the model drops it at once, but the Qt window
    // survives until the click is over, and settle plus a reactor pump let the deferred deletion
    // run.
    w.on_command = [&] { w.unload(); };
    widget_of<QPushButton>(w.Command1)->click();
    EXPECT_FALSE(window.loaded());
    settle();
    reactor.pump(0);
    EXPECT_TRUE(top.isNull());
    // Touching the slot again builds a fresh window.
    Window& again = shown();
    ASSERT_NE(mirror.widget(again), nullptr);
    EXPECT_TRUE(mirror.widget(again)->isVisible());
}

TEST_F(FrontEnd, AControlLoadedAtRunTimeHearsThePointerPassOverIt) {
    Window& w = shown();
    // For a PictureBox control array, MouseMove gets the index first; a move with no button held
    // arrives as "1 0", which needs mouse tracking on the widget.
    platform::ControlArray<platform::PictureBox> cards(&w, "cards");
    std::vector<std::string> heard;
    cards.MouseMove = [&](int i, int b, int, double, double) {
        heard.push_back(std::to_string(i) + " " + std::to_string(b));
    };
    settle();
    platform::PictureBox& second = cards.load(1);
    // 855 by 1215 twips is 57 by 81 pixels at 15 twips a pixel.
    second.move(300, 3300, 855, 1215);
    second.set_visible(true);
    settle();
    QWidget* picture = mirror.widget(second);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->hasMouseTracking()) << "moves without a button held reach it";
    mouse(picture, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(heard, std::vector<std::string>{"1 0"});

    // Where the desktop shows it, for turning the pointer's screen position into its own.
    const auto origin = host.screen_origin_px(second);
    ASSERT_TRUE(origin.has_value());
    const QPoint expected = picture->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin->x, expected.x());
    EXPECT_EQ(origin->y, expected.y());
}

TEST_F(FrontEnd, ClosingTheLastWindowEndsTheLoopUnlessTheFormRefuses) {
    Window& w = shown();
    w.refuse_unload = true;
    // Form_Unload cancels, so the close is refused and the window stays shown.
    mirror.widget(w)->close();
    EXPECT_TRUE(window.loaded());
    EXPECT_TRUE(mirror.widget(w)->isVisible());

    w.refuse_unload = false;
    // The close must happen inside host.run's loop, so it is queued with a zero-delay timer; the
    // guard exits with 1 after 10 seconds, and its still being active shows run returned on its
    // own.
    QTimer::singleShot(0, [&] { mirror.widget(w)->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    host.run(app);  // returns once no form is left
    EXPECT_TRUE(guard.isActive());
    EXPECT_FALSE(window.loaded());
    // Nothing is left waiting for deferred destruction, and the end came from no form remaining,
    // not from End.
    EXPECT_EQ(app.pending_destruction(), 0u);
    EXPECT_FALSE(host.boundary().ended());  // no End: the program simply has no window left
}

TEST_F(FrontEnd, ClosingTheLastShownWindowEndsAProgramThatStillHoldsHiddenOnes) {
    Window& w = shown();
    // A second form is loaded but hidden; closing the only shown window still ends the program,
    // through End this time.
    platform::FormSlot<Window> hidden{[this] { return std::make_unique<Window>(app); }};
    hidden().hide();
    ASSERT_TRUE(hidden.loaded());
    mirror.widget(w)->close();
    EXPECT_TRUE(host.boundary().ended());
    EXPECT_TRUE(app.ended());
}

TEST_F(FrontEnd, AWindowThePersonTurnsBackToHearsThatItIsActive) {
    Window& w = shown();
    platform::FormSlot<Window> other{[this] { return std::make_unique<Window>(app); }};
    other().show();
    settle();
    // The other window is made active first, so turning back to w is a real change, which
    // Form_Activate counts exactly once.
    mirror.widget(other())->activateWindow();
    settle();
    ASSERT_FALSE(mirror.widget(w)->isActiveWindow());
    const int before = w.activations;
    mirror.widget(w)->activateWindow();
    settle();
    ASSERT_TRUE(mirror.widget(w)->isActiveWindow());
    EXPECT_EQ(w.activations, before + 1);
}

TEST_F(FrontEnd, TypingIntoARichTextBoxCanBeTakenBack) {
    Window& w = shown();
    auto* rich = widget_of<QTextEdit>(w.Rich1);
    ASSERT_NE(rich, nullptr);
    // Key events are sent straight to the text box, as typing would send them.
    auto key = [&](Qt::Key k, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(rich, &e);
    };
    // In "ab\r\ncd" position 4 is right after the CR LF; Backspace removes the whole pair, giving
    // "abcd", then x goes in at 2 and Delete removes c.
    w.Rich1.set_text("ab\r\ncd");
    w.Rich1.set_sel_start(4);  // after the line break
    key(Qt::Key_Backspace);
    EXPECT_EQ(w.Rich1.text(), "abcd");
    key(Qt::Key_X, "x");
    EXPECT_EQ(w.Rich1.text(), "abxcd");
    key(Qt::Key_Delete);
    EXPECT_EQ(w.Rich1.text(), "abxd");
    w.Rich1.set_sel_start(0);
    key(Qt::Key_Backspace);  // nothing before the caret
    w.Rich1.set_sel_start(4);
    key(Qt::Key_Delete);  // nothing after it
    EXPECT_EQ(w.Rich1.text(), "abxd");
    // Characters 1 and 2 of "abxd" are "bx", and Backspace removes the selection whole.
    w.Rich1.set_sel_start(1);
    w.Rich1.set_sel_length(2);
    key(Qt::Key_Backspace);  // a selection goes whole
    EXPECT_EQ(w.Rich1.text(), "ad");
}

TEST_F(FrontEnd, KeysReachTheFormAsVirtualKeyCodes) {
    Window& w = shown();
    // With key preview on, the form's KeyDown sees keys sent to any of its controls.
    w.set_key_preview(true);
    std::vector<std::pair<int, int>> keys;
    w.KeyDown = [&](int k, int s) { keys.emplace_back(k, s); };
    QWidget* top = mirror.widget(w);
    // Return arrives as key code 13 with shift mask 0, and Ctrl+S as 83 with mask 2 for Ctrl; the
    // button passing the unhandled key on to its window must not deliver it twice.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(top, &enter);
    QKeyEvent ctrl_s(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "");
    QCoreApplication::sendEvent(widget_of<QPushButton>(w.Command1), &ctrl_s);
    // Each key once, although the button lets unhandled keys go on to its window.
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{13, 0}, {83, 2}}));
}

}  // namespace
