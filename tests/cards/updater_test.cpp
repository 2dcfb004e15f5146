// The set updater against a web host started here and against the bundled site: what it says,
// what it installs, and that the old set file survives every failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cards/helpers.hpp"
#include "cards/set_file.hpp"
#include "cards/site.hpp"
#include "cards/updater.hpp"
#include "platform/files/files.hpp"
#include "platform/web/html.hpp"
#include "tests/platform/web/http_server.hpp"
#include "tests/support/site_override.hpp"
#include "tests/support/table_fixture.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The data folder in the source tree holds the bundled site and the set files that
// BundledUpdaterTest copies in.
const fs::path kData = fs::path(TW_SOURCE_DIR) / "data";

// One pipe-separated set record ended by CR LF, which the local file holds before each check.
const std::string kOld = "1|Old Card|1|AAA|Beast|EARTH|4||1000|900|Old.|\r\n";
// Adds a second record so the page differs from kOld. Its "&amp;" stays in the file on disk, and
// ParseSetFile turns it into "&".
const std::string kNew = kOld + "2|Salt &amp; Ash|1|BBBB|Beast|FIRE|3||800|700|New.|\r\n";

// A page carrying a text as its fifth element, as the site's page does.
std::string Page(const std::string& text) {
    // The text is inserted unescaped, so markup or "&amp;" in it reaches the updater exactly as
    // the page holds it.
    return "<html><head><title>Sets</title></head><body><pre>" + text + "</pre></body></html>";
}

// Drops every CR, turning "a|\r\n" into "a|\n", so tests can serve LF pages and check that they
// compare equal to CR LF files and are installed with CR LF.
std::string Lf(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

using SiteBase = test::SiteOverride;

// Each call to open shows the table's one updater window; test 267 shows it is the same object
// after it has been hidden.
struct Updater : test::TableFixture {
    win::FrmUpdater& open() {
        auto& u = tw().frmUpdater();
        u.show();
        return u;
    }
    std::string file(const std::string& name) { return test::TempDir::read(dir / name); }
};

// server is declared before base because base's initializer asks server for its URL, and members
// are built in declaration order.
struct UpdaterTest : ::testing::Test, Updater {
    test::HttpServer server{reactor};
    SiteBase base{server.url("")};

    static std::string TcgPath() { return std::string(site::kSetPageTcg); }
    static std::string OcgPath() { return std::string(site::kSetPageOcg); }
};

// Every case runs a single check against its own table and its own server. In every case the TCG
// list is selected, exactly one GET is sent, zqm.set is left untouched and no message box appears.
// Records lacking a name or a set code count as no set file at all. A page that differs from the
// file only in its line ends counts as no update.
TEST(SetUpdater, EachPageGivesItsTextAndOnlyASetFileIsOffered) {
    const struct {
        const char* what;
        std::optional<std::string> body;  // nullopt: no such page (404)
        const char* says;
        bool offered;
    } cases[] = {
        {"a page equal to the local file", Page(kOld), "No updates necessary.", false},
        {"a newer page", Page(kNew), "New set file found. Update Reccomended.", true},
        {"an error page", std::nullopt, "The set file could not be downloaded.", false},
        {"an empty page", std::string(), "The set file could not be downloaded.", false},
        {"a page without the element", "<html><body>Back soon</body></html>", "The set file could not be downloaded.",
         false},
        {"a page whose element holds no set file", Page("Down for maintenance."),
         "The set file could not be downloaded.", false},
        {"records without a name or a set code", Page("1||1|AAA|x|\r\n2|Name|1||x|\r\n"),
         "The set file could not be downloaded.", false},
        {"the local file with LF line ends", Page(Lf(kOld)), "No updates necessary.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table per case keeps one case's offer and captions from carrying into the next.
        Updater u;
        u.dir.write("zqm.set", kOld);
        test::HttpServer web(u.reactor);
        // here points the site at this case's server for as long as it lives, and the page is
        // registered only when the case has a body, which leaves a 404 otherwise.
        SiteBase here(web.url(""));
        if (c.body) web.page(std::string(site::kSetPageTcg), *c.body);

        auto& w = u.open();
        // Option1 is the list whose page is kSetPageTcg and whose file is zqm.set.
        EXPECT_TRUE(w.Option1.value());
        EXPECT_FALSE(w.cmdUpdate.enabled());
        w.Command1.user_click();
        EXPECT_EQ(w.lblWork.caption(), c.says);
        EXPECT_EQ(w.cmdUpdate.enabled(), c.offered);
        EXPECT_FALSE(w.Command1.enabled());  // no second check until the window is left
        EXPECT_TRUE(w.cmdExit.enabled());
        // A single request also shows a failed download is not retried.
        ASSERT_EQ(web.request_lines().size(), 1u);
        EXPECT_EQ(web.request_lines()[0], "GET " + std::string(site::kSetPageTcg) + " HTTP/1.1");
        // A check only compares and never writes, even when the page is newer.
        EXPECT_EQ(u.file("zqm.set"), kOld);
        EXPECT_TRUE(u.host.messages().empty());
    }
}

// The page is served with LF, yet the installed file equals kNew with CR LF. Exit then hides the
// window and enables Command1 again, so a second check can run, and it finds the page equal to the
// new file.
TEST_F(UpdaterTest, InstallWritesThePageWithCrLfAndAFreshCheckFindsNothingNew) {
    dir.write("zqm.set", kOld);
    server.page(TcgPath(), Page(Lf(kNew)));  // served with LF line ends
    auto& w = open();
    w.Command1.user_click();
    ASSERT_TRUE(w.cmdUpdate.enabled());
    w.cmdUpdate.user_click();
    EXPECT_EQ(w.lblWork.caption(), "Update Completed. Restart ZQM Please.");
    EXPECT_FALSE(w.cmdUpdate.enabled());
    EXPECT_EQ(file("zqm.set"), kNew);
    // The file reads as the set it is, "&amp;" and all.
    const auto cards = ParseSetFile(ReadFileText(dir / "zqm.set"));
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[1].Name, "Salt & Ash");
    EXPECT_EQ(cards[1].SetCode, "BBBB");

    w.cmdExit.user_click();
    EXPECT_FALSE(w.visible());
    EXPECT_TRUE(w.Command1.enabled());
    open();
    EXPECT_EQ(&tw().frmUpdater(), &w);  // hidden, not unloaded: the texts survive
    EXPECT_EQ(w.lblWork.caption(), "Update Completed. Restart ZQM Please.");
    w.Command1.user_click();
    EXPECT_EQ(w.lblWork.caption(), "No updates necessary.");
    EXPECT_FALSE(w.cmdUpdate.enabled());
}

TEST_F(UpdaterTest, TheSecondListComesFromItsOwnPageIntoItsOwnFile) {
    dir.write("zqm.set", kOld);  // no ocg_zqm.set: a missing file counts as empty
    server.page(OcgPath(), Page(kOld));
    auto& w = open();
    w.Option2.user_click();
    w.Command1.user_click();
    EXPECT_EQ(w.lblWork.caption(), "New set file found. Update Reccomended.");
    ASSERT_EQ(server.request_lines().size(), 1u);
    EXPECT_EQ(server.request_lines()[0], "GET " + OcgPath() + " HTTP/1.1");
    w.cmdUpdate.user_click();
    EXPECT_EQ(file("ocg_zqm.set"), kOld);
    EXPECT_EQ(file("zqm.set"), kOld);
}

// Switching the list after a check withdraws the offer, and switching back does not restore it. A
// click on the disabled button writes neither file.
TEST_F(UpdaterTest, ChangingTheListAfterTheCheckWithdrawsTheInstall) {
    dir.write("zqm.set", kOld);
    dir.write("ocg_zqm.set", "ocg\r\n");
    server.page(TcgPath(), Page(kNew));
    auto& w = open();
    w.Command1.user_click();
    ASSERT_TRUE(w.cmdUpdate.enabled());
    w.Option2.user_click();
    EXPECT_FALSE(w.cmdUpdate.enabled());
    w.cmdUpdate.user_click();  // out of reach
    w.Option1.user_click();
    EXPECT_FALSE(w.cmdUpdate.enabled());  // not until the next check
    EXPECT_EQ(file("ocg_zqm.set"), "ocg\r\n");
    EXPECT_EQ(file("zqm.set"), kOld);
}

// never_answer accepts the request but sends no reply. The check must give up between 15000 and
// 16000 ms by the fixture's clock, report failure and leave the old file.
TEST_F(UpdaterTest, AHostThatDoesNotAnswerEndsTheWaitAtTheTimeLimit) {
    dir.write("zqm.set", kOld);
    server.never_answer(TcgPath());
    auto& w = open();
    const auto started = clock.now_ms();
    w.Command1.user_click();
    EXPECT_EQ(w.lblWork.caption(), "The set file could not be downloaded.");
    EXPECT_GE(clock.now_ms() - started, 15000);
    EXPECT_LT(clock.now_ms() - started, 16000);
    EXPECT_FALSE(w.cmdUpdate.enabled());
    EXPECT_TRUE(w.cmdExit.enabled());
    EXPECT_EQ(file("zqm.set"), kOld);

    // Nothing listening at all ends it at once.
    SiteBase closed("http://127.0.0.1:" + std::to_string(test::closed_port()));
    w.cmdExit.user_click();
    // open returns the same window w, so w's caption is the one checked.
    open().Command1.user_click();
    EXPECT_EQ(w.lblWork.caption(), "The set file could not be downloaded.");
    EXPECT_EQ(file("zqm.set"), kOld);
}

// The hook runs just before the new file would be renamed over the old one, and returning false
// vetoes that rename. It is a global, so it is cleared straight away to keep later writes working.
TEST_F(UpdaterTest, AFailedCheckWithdrawsAnEarlierOfferAndAFailedWriteKeepsTheOldFile) {
    dir.write("zqm.set", kOld);
    server.page(TcgPath(), Page(kNew));
    auto& w = open();
    w.Command1.user_click();
    ASSERT_TRUE(w.cmdUpdate.enabled());

    // The write fails just before the new file would take the old one's place.
    platform::before_rename_hook = [](const fs::path&, const fs::path&) { return false; };
    w.cmdUpdate.user_click();
    platform::before_rename_hook = nullptr;
    EXPECT_EQ(w.lblWork.caption(), "The set file could not be written.");
    EXPECT_EQ(file("zqm.set"), kOld);
    EXPECT_TRUE(w.cmdUpdate.enabled());  // it may be tried again

    // A later check whose page fails leaves nothing to install.
    w.cmdExit.user_click();
    // An empty page makes the new check fail, which disables the install offered by the earlier
    // check.
    server.page(TcgPath(), "");
    open().Command1.user_click();
    EXPECT_EQ(w.lblWork.caption(), "The set file could not be downloaded.");
    EXPECT_FALSE(w.cmdUpdate.enabled());
    EXPECT_EQ(file("zqm.set"), kOld);
}

// SetFileFromPage takes the fifth element in document order, counting html as the first (element 4
// counting from zero). It accepts the text when a record has at least four fields, a name, a set
// code and a whole set number. LF and lone CR become CR LF, but no line end is added after the
// last record, and markup inside the element is kept as written.
TEST(SetUpdaterPage, OnlyTheFifthElementAsASetFileWithCrLf) {
    const struct {
        const char* what;
        std::string page;
        std::optional<std::string> set;
    } cases[] = {
        {"CR LF kept", Page(kOld), kOld},
        {"LF and lone CR made CR LF", Page("1|A|1|S|x|\n2|B|1|S|x|\r3|C|1|S|x|\r\n"),
         "1|A|1|S|x|\r\n2|B|1|S|x|\r\n3|C|1|S|x|\r\n"},
        {"a record of four fields is a card", Page("0|A|1|S"), "0|A|1|S"},
        {"three fields are not", Page("0|A|1"), std::nullopt},
        {"a set code without a whole set number is not", Page("0|A|x|S|\r\n1|B||T|"), std::nullopt},
        {"the card may follow empty records", Page("|\r\n|\r\n9|Late|2|SS|"), "|\r\n|\r\n9|Late|2|SS|"},
        {"markup inside is taken as written", Page("1|A <b>x</b>|1|S|"), "1|A <b>x</b>|1|S|"},
        {"the blank page", "", std::nullopt},
        {"element 4 of another page", "<html><head></head><body><p>a</p><p>1|A|1|S|</p></body></html>", "1|A|1|S|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetFileFromPage(platform::HtmlDocument(c.page)), c.set);
    }
}

// The site bundled in the program folder serves each list's page as a file.
struct BundledUpdaterTest : ::testing::Test, Updater {
    // With no web base, pages come from the site folder copied into the program folder by the
    // constructor, along with both set files.
    SiteBase base{std::nullopt};
    BundledUpdaterTest() {
        fs::copy(kData / "site", dir.path() / "site", fs::copy_options::recursive);
        fs::copy_file(kData / "zqm.set", dir.path() / "zqm.set");
        fs::copy_file(kData / "ocg_zqm.set", dir.path() / "ocg_zqm.set");
    }
};

// For each list the window is reused: select the list, check, install, confirm the old text is a
// prefix of the new one and more cards parse, then check again and expect nothing new.
TEST_F(BundledUpdaterTest, BothListsFindANewerSetFileThatInstallsAndLoads) {
    for (const char* list : {"zqm.set", "ocg_zqm.set"}) {
        SCOPED_TRACE(list);
        const std::string before = file(list);
        auto& w = open();
        (std::string(list) == "zqm.set" ? w.Option1 : w.Option2).user_click();
        w.Command1.user_click();
        EXPECT_EQ(w.lblWork.caption(), "New set file found. Update Reccomended.");
        w.cmdUpdate.user_click();
        EXPECT_EQ(w.lblWork.caption(), "Update Completed. Restart ZQM Please.");

        // The new file keeps every record of the old one and adds cards of a newer set.
        const std::string after = file(list);
        EXPECT_EQ(after.substr(0, before.size()), before);
        const auto old_cards = ParseSetFile(before);
        const auto new_cards = ParseSetFile(after);
        EXPECT_GT(new_cards.size(), old_cards.size());
        EXPECT_EQ(new_cards[new_cards.size() - 2].SetCode, "HGV");

        w.cmdExit.user_click();
        open().Command1.user_click();
        EXPECT_EQ(w.lblWork.caption(), "No updates necessary.");
        w.cmdExit.user_click();
    }
    // Neither list's check or install raises a message box.
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace tw
