/*
 * Tests the platform's WebBrowser against the loopback HttpServer and against temporary files, all
 * driven by one reactor. A test starts a load with navigate and pumps the reactor with run_until
 * until the browser is idle or a guard time passes. Failures of every kind are expected to end
 * complete and not busy, with a three-element blank document and a nonempty last_error. Other
 * tests cover time and size limits, request-line encoding, stop, refresh, destroying a browser
 * during a load, several browsers at once, and whether libcurl is mapped only after the first load
 * from a server.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "http_server.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/web/web.hpp"
#include "tests/support/temp_dir.hpp"

using platform::WebBrowser;

namespace {

// Its text sits in all(3), so tests read it there.
const std::string kIpPage = "<html><head><title>ip</title></head><body>203.0.113.7</body></html>";

bool curl_is_mapped() {
    // The result covers the whole process, so it depends on which tests in the same binary have
    // already run.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libcurl") != std::string::npos) return true;
    }
    return false;
}

class WebPages : public ::testing::Test {
protected:
    // Loads url and waits, with a real guard, for the browser to be idle.
    bool load(WebBrowser& b, const std::string& url, int guard_ms = 5000) {
        b.navigate(url);
        // run_until returns false if the guard passes first, and callers assert on that.
        return reactor.run_until([&] { return !b.busy(); }, guard_ms);
    }

    static void expect_blank(const WebBrowser& b, const std::string& what) {
        EXPECT_EQ(b.ready_state(), platform::ReadyComplete) << what;
        EXPECT_FALSE(b.busy()) << what;
        // A failed load leaves a document of three elements whose root has empty inner HTML.
        EXPECT_EQ(b.document().all_count(), 3) << what;
        EXPECT_EQ(b.document().document_element().inner_html(), "") << what;
        EXPECT_FALSE(b.last_error().empty()) << what;
    }

    // Members are built in this order, reactor from clock and server from reactor, and destroyed
    // in reverse, so the server unwatches its sockets while the reactor still exists.
    platform::SystemClock clock;
    platform::Reactor reactor{clock};
    tw::test::HttpServer server{reactor};
};

TEST_F(WebPages, LoadsAPageAndReadsItsElements) {
    server.page("/ip.php", kIpPage);
    WebBrowser b(reactor);
    EXPECT_EQ(b.ready_state(), platform::ReadyUninitialized);
    int completed = 0;
    b.DocumentComplete = [&] { ++completed; };

    b.navigate(server.url("/ip.php"));
    // Completion comes from the loop, never from inside navigate().
    EXPECT_TRUE(b.busy());
    EXPECT_EQ(b.ready_state(), platform::ReadyLoading);
    ASSERT_TRUE(reactor.run_until([&] { return !b.busy(); }));

    EXPECT_EQ(b.ready_state(), platform::ReadyComplete);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.last_error(), "");
    EXPECT_EQ(b.location_url(), server.url("/ip.php"));
    EXPECT_EQ(b.document().source(), kIpPage);
    // Four elements here; all(3) holds the body text.
    ASSERT_EQ(b.document().all_count(), 4);
    EXPECT_EQ(b.document().all(3).inner_html(), "203.0.113.7");
    EXPECT_EQ(b.document().document_element().inner_html(), "<head><title>ip</title></head><body>203.0.113.7</body>");
}

// Starting the program, which shows a bundled page, must not pay for the page loader's library
// and its TLS libraries.
TEST_F(WebPages, TheLoaderLibraryIsOpenedByTheFirstLoadFromAServerOnly) {
    // The test skips rather than fails, because the mapping cannot be undone within one process.
    if (curl_is_mapped()) GTEST_SKIP() << "an earlier test in this process already loaded a page";
    tw::test::TempDir dir;
    const auto local = dir.write("site/ip page.html", kIpPage);
    server.page("/ip.php", kIpPage);
    WebBrowser b(reactor);
    int completed = 0;
    b.DocumentComplete = [&] { ++completed; };

    // The file name holds a blank and the address ends in a fragment. Even a local file completes
    // from the loop, not from inside navigate.
    b.navigate("file://" + local.string() + "#top");
    EXPECT_TRUE(b.busy());  // still completes from the loop
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(reactor.run_until([&] { return !b.busy(); }));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.last_error(), "");
    EXPECT_EQ(b.document().source(), kIpPage);
    // A file load alone must not map the library; the first server load then does.
    EXPECT_FALSE(curl_is_mapped());

    ASSERT_TRUE(load(b, server.url("/ip.php")));
    EXPECT_EQ(b.last_error(), "");
    EXPECT_EQ(b.document().source(), kIpPage);
    EXPECT_TRUE(curl_is_mapped());
}

// Local addresses the loader reads in its own way, and files that cannot be read whole, give the
// same page or the same failure as before.
TEST_F(WebPages, LocalAddressesReadAsTheLoaderReadsThem) {
    tw::test::TempDir dir;
    const auto page = dir.write("site/a b.html", kIpPage);
    dir.write("site/empty.html", "");
    const std::string site = "file://" + (dir / "site").string();
    struct Case {
        const char* what;
        std::string url;
        std::string page;
    };
    // Each address must reach the same file. %20 decodes to a blank and %62 to 'b'; dot segments
    // lead back into site; the query is dropped; a localhost host is accepted. An empty file loads
    // as an empty page, not as an error.
    const std::vector<Case> loads = {
        {"escaped blank", site + "/a%20b.html", kIpPage},
        {"escaped letter", site + "/a %62.html", kIpPage},
        {"dot segments", site + "/../site/./a b.html?x=1", kIpPage},
        {"localhost", "file://localhost" + page.string(), kIpPage},
        {"empty file", site + "/empty.html", ""},
    };
    for (const auto& c : loads) {
        WebBrowser b(reactor);
        ASSERT_TRUE(load(b, c.url)) << c.what;
        EXPECT_EQ(b.last_error(), "") << c.what;
        EXPECT_EQ(b.document().source(), c.page) << c.what;
    }
    const std::vector<Case> failures = {
        {"escaped NUL", site + "/a%00b.html", ""},
        {"missing", site + "/none.html", ""},
    };
    for (const auto& c : failures) {
        WebBrowser b(reactor);
        // A good page is loaded first so that expect_blank also shows the failure replaced it.
        ASSERT_TRUE(load(b, site + "/a b.html")) << c.what;
        ASSERT_TRUE(load(b, c.url)) << c.what;
        expect_blank(b, c.what);
    }
    WebBrowser small(reactor);
    // One byte under the page size fails and exactly the page size loads, so the limit is
    // inclusive.
    small.set_max_page_bytes(kIpPage.size() - 1);
    ASSERT_TRUE(load(small, site + "/a b.html"));
    expect_blank(small, "over the size limit");
    EXPECT_EQ(small.last_error(), "the page is too large");
    small.set_max_page_bytes(kIpPage.size());
    ASSERT_TRUE(load(small, site + "/a b.html"));
    EXPECT_EQ(small.document().source(), kIpPage);
}

TEST_F(WebPages, FailedLoadsCompleteWithTheBlankDocument) {
    server.page("/good", kIpPage);
    server.cut_short("/cut", "<html><body>half a pa");
    server.redirect("/to-file", "file:///etc/hostname");
    struct Case {
        const char* what;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"missing page (404)", server.url("/missing")},
        {"closed mid-page", server.url("/cut")},
        {"connection refused", "http://127.0.0.1:" + std::to_string(tw::test::closed_port()) + "/x"},
        {"redirect to a local file", server.url("/to-file")},
        {"unsupported address", "gopher://127.0.0.1/x"},
        {"not an address", "::nonsense"},
    };
    for (const auto& c : cases) {
        WebBrowser b(reactor);
        int completed = 0;
        b.DocumentComplete = [&] { ++completed; };
        ASSERT_TRUE(load(b, server.url("/good"))) << c.what;
        ASSERT_EQ(b.document().all_count(), 4) << c.what;
        ASSERT_TRUE(load(b, c.url)) << c.what;
        expect_blank(b, c.what);  // the earlier page does not linger either
        // Two completions: one for the good page and one for the failure, so DocumentComplete
        // fires for failed loads as well.
        EXPECT_EQ(completed, 2) << c.what;
    }
}

TEST_F(WebPages, FollowsARedirectToAnotherPage) {
    server.page("/ip.php", kIpPage);
    server.redirect("/old", server.url("/ip.php"));
    WebBrowser b(reactor);
    ASSERT_TRUE(load(b, server.url("/old")));
    EXPECT_EQ(b.document().all(3).inner_html(), "203.0.113.7");
}

TEST_F(WebPages, NeverAnsweringServerEndsAtTheTimeLimit) {
    server.never_answer("/slow");
    WebBrowser b(reactor);
    // The default limit is 15000 ms; it is lowered here so the test stays short.
    EXPECT_EQ(b.time_limit_ms(), 15000);
    b.set_time_limit_ms(1000);
    const auto started = clock.now_ms();
    // The 10000 ms guard is longer than the 1000 ms limit, so the limit is what ends the load.
    ASSERT_TRUE(load(b, server.url("/slow"), 10000));
    EXPECT_GE(clock.now_ms() - started, 1000);
    // Exactly one request line shows the browser did not retry after the limit.
    EXPECT_EQ(server.request_lines().size(), 1u);
    expect_blank(b, "time limit");
    // The abandoned connection is let go.
    EXPECT_TRUE(reactor.run_until([&] { return server.open_connections() == 0; }));
}

TEST(WebPagesFakeClock, TimeLimitRunsOnTheReactorsClock) {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    tw::test::HttpServer server{reactor};
    server.never_answer("/slow");
    WebBrowser b(reactor);
    b.navigate(server.url("/slow"));
    // On the fake clock, passing 15000 ms shows the default limit runs on the reactor's clock
    // rather than on wall time.
    ASSERT_TRUE(reactor.run_until([&] { return !b.busy(); }, 30000));
    EXPECT_GE(clock.now_ms(), 15000);
    EXPECT_EQ(b.ready_state(), platform::ReadyComplete);
    EXPECT_EQ(b.document().all_count(), 3);
}

TEST_F(WebPages, OversizedPageFails) {
    // The body runs past 5000 bytes, over the first limit of 1000 and under the second of 100000.
    server.page("/big", "<html><body>" + std::string(5000, 'x') + "</body></html>");
    WebBrowser b(reactor);
    b.set_max_page_bytes(1000);
    ASSERT_TRUE(load(b, server.url("/big")));
    expect_blank(b, "oversized");
    b.set_max_page_bytes(100000);
    ASSERT_TRUE(load(b, server.url("/big")));
    EXPECT_EQ(b.document().all(2).inner_html(), std::string(5000, 'x'));
}

TEST_F(WebPages, RequestLineIsPercentEncodedWhereNeeded) {
    WebBrowser b(reactor);
    // The address holds a blank, CR, LF, a high byte 0xE9 and an existing escape %25. The expected
    // line escapes the first four and keeps |, ~, ^ and %25 as they are. The request line ends in
    // HTTP/1.1 even though the server answers in 1.0.
    ASSERT_TRUE(load(b, server.url("/deck_r.php?payload=Dark Magician\r\n3\xE9|x~^100%25")));
    ASSERT_EQ(server.request_lines().size(), 1u);
    EXPECT_EQ(server.request_lines()[0], "GET /deck_r.php?payload=Dark%20Magician%0D%0A3%E9|x~^100%25 HTTP/1.1");
    // Only requested, never answered with a page: the 404 still completes.
    expect_blank(b, "deck report");
}

TEST(EncodeRequestUrl, EncodesBlanksControlAndHighBytesOnly) {
    // Only blanks, control bytes including 0x7F, and bytes from 0x80 up become uppercase %XX.
    // Existing escapes pass unchanged, even the invalid %zz, as do the query and fragment. The NUL
    // case needs the length-taking constructor, and empty input gives empty output.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://h/a b", "http://h/a%20b"},
        {"\r\n\t", "%0D%0A%09"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\x80\xFF", "%7F%80%FF"},
        {"%41%zz?q=1&r=|~^#f", "%41%zz?q=1&r=|~^#f"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::encode_request_url(in), out) << in;
}

TEST_F(WebPages, FilePagesIgnoreTheirQuery) {
    tw::test::TempDir dir;
    const auto ip = dir.write("site/ip page.html", kIpPage);
    WebBrowser b(reactor);
    // For a file address the query, blank included, is ignored.
    ASSERT_TRUE(load(b, "file://" + ip.string() + "?username=Some One"));
    EXPECT_EQ(b.last_error(), "");
    ASSERT_EQ(b.document().all_count(), 4);
    EXPECT_EQ(b.document().all(3).inner_html(), "203.0.113.7");

    ASSERT_TRUE(load(b, "file://" + (dir / "site/none.html").string()));
    expect_blank(b, "missing file");
}

TEST_F(WebPages, NavigateWhileBusyAbandonsTheEarlierLoad) {
    server.never_answer("/slow");
    server.page("/ip.php", kIpPage);
    WebBrowser b(reactor);
    int completed = 0;
    b.DocumentComplete = [&] { ++completed; };
    b.navigate(server.url("/slow"));
    // Waiting until the server has seen the request means the second navigate abandons a load that
    // is really in flight.
    ASSERT_TRUE(reactor.run_until([&] { return server.request_lines().size() == 1; }));
    ASSERT_TRUE(load(b, server.url("/ip.php")));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.document().all(3).inner_html(), "203.0.113.7");
    EXPECT_EQ(b.location_url(), server.url("/ip.php"));
    // The abandoned connection is closed, and the server drops it when recv returns 0. The count
    // staying at 1 shows no late completion followed.
    EXPECT_TRUE(reactor.run_until([&] { return server.open_connections() == 0; }));
    EXPECT_EQ(completed, 1);
}

TEST_F(WebPages, StopEndsALoadWithoutDocumentComplete) {
    server.never_answer("/slow");
    WebBrowser b(reactor);
    int completed = 0;
    b.DocumentComplete = [&] { ++completed; };
    // stop on an idle browser changes nothing, not even the ready state.
    b.stop();  // idle: nothing happens
    EXPECT_EQ(b.ready_state(), platform::ReadyUninitialized);

    b.navigate(server.url("/slow"));
    ASSERT_TRUE(reactor.run_until([&] { return server.request_lines().size() == 1; }));
    b.stop();
    // Stopping mid-load leaves the blank document and an error, but DocumentComplete is not
    // called.
    expect_blank(b, "stopped");
    EXPECT_TRUE(reactor.run_until([&] { return server.open_connections() == 0; }));
    EXPECT_EQ(completed, 0);

    // A failure already on its way is dropped by a stop too.
    b.navigate("gopher://127.0.0.1/x");
    b.stop();
    // One turn of the loop gives the posted failure its chance to fire; the count staying at 0
    // shows the stop removed it.
    reactor.pump(0);
    EXPECT_EQ(completed, 0);
}

TEST_F(WebPages, RefreshLoadsTheSameAddressAgain) {
    server.page("/users", "<body>one</body>");
    WebBrowser b(reactor);
    // With no address yet, refresh starts nothing.
    b.refresh();  // nothing navigated yet
    EXPECT_FALSE(b.busy());
    EXPECT_EQ(b.ready_state(), platform::ReadyUninitialized);

    ASSERT_TRUE(load(b, server.url("/users")));
    EXPECT_EQ(b.document().all(2).inner_html(), "one");
    // Changing the body proves the refresh sent a new request, which the second request line
    // confirms.
    server.page("/users", "<body>two</body>");
    b.refresh();
    EXPECT_TRUE(b.busy());
    ASSERT_TRUE(reactor.run_until([&] { return !b.busy(); }));
    EXPECT_EQ(b.document().all(2).inner_html(), "two");
    EXPECT_EQ(server.request_lines().size(), 2u);
}

TEST_F(WebPages, BrowserMayBeDestroyedMidLoadOrFromItsOwnHandler) {
    server.never_answer("/slow");
    server.page("/ip.php", kIpPage);

    auto b = std::make_unique<WebBrowser>(reactor);
    b->navigate(server.url("/slow"));
    ASSERT_TRUE(reactor.run_until([&] { return server.request_lines().size() == 1; }));
    // Destroying the browser mid-load must close its connection, which the server then drops.
    b.reset();
    EXPECT_TRUE(reactor.run_until([&] { return server.open_connections() == 0; }));

    // A posted failure outlives its browser harmlessly.
    b = std::make_unique<WebBrowser>(reactor);
    b->navigate("gopher://127.0.0.1/x");
    b.reset();
    reactor.pump(0);

    // The handler navigates once more, then destroys the browser.
    b = std::make_unique<WebBrowser>(reactor);
    int completed = 0;
    // The first completion starts another load from inside the handler; the second destroys the
    // browser from inside its own handler.
    b->DocumentComplete = [&] {
        if (++completed == 1)
            b->navigate(server.url("/ip.php"));
        else
            b.reset();
    };
    b->navigate(server.url("/ip.php"));
    // The condition ends the wait once the handler has reset b.
    EXPECT_TRUE(reactor.run_until([&] { return b == nullptr; }));
    EXPECT_EQ(completed, 2);
}

TEST_F(WebPages, BrowsersLoadSideBySide) {
    server.page("/a", "<body>A</body>");
    server.page("/b", "<body>B</body>");
    server.never_answer("/slow");
    // Three browsers share one reactor. The one that never gets an answer must not hold up the
    // other two.
    WebBrowser slow(reactor), a(reactor), c(reactor);
    slow.navigate(server.url("/slow"));
    a.navigate(server.url("/a"));
    c.navigate(server.url("/b"));
    ASSERT_TRUE(reactor.run_until([&] { return !a.busy() && !c.busy(); }));
    EXPECT_EQ(a.document().all(2).inner_html(), "A");
    EXPECT_EQ(c.document().all(2).inner_html(), "B");
    EXPECT_TRUE(slow.busy());
    // A browser is visible by default.
    EXPECT_TRUE(slow.visible());
    slow.set_visible(false);
    EXPECT_FALSE(slow.visible());
}

}  // namespace
