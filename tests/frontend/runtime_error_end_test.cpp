// A real table through the Qt front end ends on an untrapped run-time error: the error box, then
// the end. That end, like every other, keeps the game log's lines that still wait for their
// second.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cards/duel_log.hpp"
#include "cards/game_log.hpp"
#include "cards/log_coding.hpp"
#include "cards/settings.hpp"
#include "duel/forma.hpp"
#include "frontend/mirror.hpp"
#include "frontend/qt_host.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/rt/rt_error.hpp"
#include "program/tablewright.hpp"
#include "tests/frontend/screen_table.hpp"
#include "tests/support/temp_dir.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

class RunTimeErrorEnd : public test::ScreenTable {
protected:
    fs::path log_file = dir.path() / "Logs" / "duel.qlra";

    // A table in a duel whose log goes to log_file.
    RunTimeErrorEnd() {
        table->FormA().Chat.chat.set_text("");
        fs::create_directories(log_file.parent_path());
        table->log.LogFolder = log_file.parent_path().string() + "/";
        table->log.LogFileName = log_file.string();
        table->log.LoggingOn = true;
    }

    // The game log file, decoded as the log viewer reads it.
    std::string SavedLog() const {
        if (!fs::exists(log_file)) return "(no game log)";
        const std::string body = test::TempDir::read(log_file);
        if (!body.ends_with("\r\n")) return "(no line end)";
        const auto plain = FromDottedDecimal(std::string_view(body).substr(0, body.size() - 2));
        return plain ? LogScramble(*plain) : "(not a game log)";
    }
};

// A handler logs a line and then fails: the line waits for its second when the error comes. It
// is in the game log before the error box shows (which may stay up until the session ends), and
// the program ends after the box as it did.
TEST_F(RunTimeErrorEnd, TheLinesLoggedJustBeforeTheErrorAreInTheSavedGameLog) {
    AddChat(*table, "good game", "Ann", false);
    ASSERT_EQ(SavedLog(), "<Ann> good game\r\n") << "the first line is saved at once";

    std::optional<std::string> box_text;
    std::string saved_at_box;
    auto* answer = new QTimer;
    answer->setInterval(1);
    QObject::connect(answer, &QTimer::timeout, [&, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answer->stop();
        answer->deleteLater();
        box_text = box->text().toStdString();
        saved_at_box = SavedLog();
        box->button(QMessageBox::Ok)->click();
    });
    answer->start();

    bool waited = false;
    host.boundary().call([&] {
        AddChat(*table, "the last words", "Ann", false);
        waited = table->log.GameLog.Pending();
        throw rt::RuntimeError(rt::ErrSubscript);
    });
    ASSERT_TRUE(waited) << "the last line was to wait for its second";
    const std::string shown = table->FormA().Chat.chat.text();
    EXPECT_EQ(shown, "<Ann> good game\r\n<Ann> the last words\r\n");

    ASSERT_TRUE(box_text.has_value()) << "no error box";
    EXPECT_EQ(*box_text, "Run-time error '9':\n\nSubscript out of range");
    EXPECT_EQ(saved_at_box, shown) << "saved before the box";
    EXPECT_TRUE(host.boundary().ended());
    EXPECT_EQ(SavedLog(), shown);
    // Nothing is left waiting for a later save.
    EXPECT_FALSE(table->log.GameLog.Pending());
}

}  // namespace
}  // namespace tw
