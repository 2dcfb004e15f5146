/*
 * Picks the host, port and seat for a duel mode, and finds the player's own address to show while
 * listening. It also sets the duel window's connect panel to its connecting, restored and idle
 * looks. The connect dialog reads RouteOf before it opens the socket. OwnAddressForListening waits
 * for the address page when the site is a web host, and otherwise, or when the page gives nothing
 * usable, falls back to LocalAddressesText. Each control change in the panel helpers runs in its
 * own rt::try_step.
 */
#include "net/connection.hpp"

#include <algorithm>
#include <vector>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "cards/site.hpp"
#include "duel/forma.hpp"
#include "net/connect3.hpp"
#include "net/listenwindow.hpp"
#include "net/receiver.hpp"
#include "platform/desktop/desktop.hpp"
#include "platform/rt/rt.hpp"
#include "platform/web/html.hpp"
#include "platform/web/web.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

// The longest host name that DNS allows.
constexpr std::size_t kLongestHostName = 253;
// Each waiting round pumps the reactor for up to kWaitForDataMs, then sleeps kWaitStepMs if the
// page is still not ready.
constexpr int kWaitStepMs = 20;
constexpr int kWaitForDataMs = 5;
constexpr const char* kIdleStatus = "Select a connection option above.";

// Letters, digits, ".", ":" and "-" are enough for IPv4, IPv6 and host names; any other byte
// rejects the page's text.
bool AddressCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == ':' ||
           c == '-';
}

}  // namespace

bool IsServerMode(int mode) { return mode == 1 || mode == 2; }

DuelRoute RouteOf(const Tablewright& tw, int mode, const std::string& typed) {
    const auto& ports = tw.net_config;
    DuelRoute r;
    switch (mode) {
        case 1:
        case 2:
            r.seat = mode;
            r.server = r.relay = true;
            r.host = tw.prefs.JabberServer;
            r.port = ports.xmpp_port;
            break;
        case 3:
            r.seat = 1;
            r.relay = true;
            r.local_port = ports.relay_host_local_port;
            r.host = typed;
            r.port = ports.relay_host_port;
            break;
        case 4:
            r.seat = 2;
            r.relay = true;
            r.local_port = ports.relay_client_local_port;
            r.host = typed;
            r.port = ports.relay_client_port;
            break;
        default:
            r.seat = 2;
            r.local_port = ports.direct_local_port;
            r.host = typed;
            r.port = ports.listen_port;
            break;
    }
    return r;
}

void StartConnectionState(Tablewright& tw) { ResetFrameNumbers(tw); }

std::optional<std::string> AddressFromPage(const platform::HtmlDocument& page) {
    // The address is the page's fourth element in document order; a page with fewer elements gives
    // nothing.
    if (page.all_count() < 4) return std::nullopt;
    const platform::HtmlElement& element = page.all(3);
    // Looked at in place: a flood of a page is never copied.
    if (element.inner_end() - element.inner_begin() > 4 * kLongestHostName) return std::nullopt;
    std::string text = element.inner_html();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only becomes empty and is refused on the next line.
    text = first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.empty() || text.size() > kLongestHostName) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), AddressCharacter)) return std::nullopt;
    return text;
}

std::string LocalAddressesText(Tablewright& tw) {
    std::string text;
    // Addresses are joined by single blanks.
    auto add = [&](const std::string& a) { text += (text.empty() ? "" : " ") + a; };
    // The rows the address list gives after its two guide lines.
    auto* dialog = tw.listenwindow.peek();
    // Rows 0 and 1 of the listen dialog's list are its guide lines, so the addresses start at row
    // 2. Without that dialog, or with no rows, the platform's own IPv4 list is used, and its
    // errors count as no addresses.
    if (dialog)
        for (int i = 2; i < dialog->Text1.list_count(); ++i) add(dialog->Text1.list(i));
    if (!text.empty()) return text;
    try {
        for (const std::string& a : platform::local_ipv4_addresses(false)) add(a);
    } catch (const std::exception&) {
    }
    return text.empty() ? "127.0.0.1" : text;
}

std::string OwnAddressForListening(Tablewright& tw, platform::WebBrowser& page, const bool& cancelled) {
    if (SiteIsWebHost(tw) && page.ready_state() != platform::ReadyUninitialized) {
        // The page has its own limit; this one only guards against a page that never ends.
        const std::int64_t until = tw.app.clock().now_ms() + kAddressPageLimitMs + 1000;
        auto ready = [&] { return page.ready_state() == platform::ReadyComplete && !page.busy(); };
        // cancelled is a reference, so an event handled during do_events may end the wait. Without
        // it, the wait ends when the page is ready or one second after the page's own limit.
        while (!cancelled && !ready() && tw.app.clock().now_ms() < until) {
            tw.app.do_events();
            // The page comes over the loop; the pause lets the clock move on to its limit.
            if (!ready()) tw.app.reactor().pump(kWaitForDataMs);
            if (!ready()) tw.app.host().sleep_ms(kWaitStepMs);
        }
        if (ready())
            if (auto address = AddressFromPage(page.document())) return *address;
    }
    return LocalAddressesText(tw);
}

void CopyAddressRow(Tablewright& tw, platform::ListBox& list) {
    // Rows 0 and 1 are guide lines, and -1 is no selection, so none of them is copied.
    if (list.list_index() <= 1) return;
    auto& host = tw.app.host();
    host.set_clipboard_text(list.list(list.list_index()));
    // The message shows the clipboard as read back, not the row.
    ShowMessage(tw, "\"" + host.clipboard_text() + "\" added to clipboard");
}

void ConnectingPanel(Tablewright& tw) {
    auto& duel = tw.FormA();
    // Command3 and Command2 are disabled so that no second attempt or listen starts during this
    // one.
    rt::try_step([&] { duel.Connection.Label3.set_caption("Connecting..."); });
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&duel.Connection.Command3, &duel.Connection.Command2})
        rt::try_step([&] { c->set_enabled(false); });
}

void RestoreConnectPanel(Tablewright& tw) {
    // Command3 is shown again as well as enabled, as a listen may have hidden it.
    auto& duel = tw.FormA();
    rt::try_step([&] { duel.Connection.Label3.set_caption(kIdleStatus); });
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &duel.Connection.Combo2, &duel.Connection.Text4, &duel.Connection.cmdCancel})
        rt::try_step([&] { c->set_visible(true); });
    rt::try_step([&] { duel.Connection.Command3.set_visible(true); });
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &duel.Connection.Command3, &duel.Connection.Command2, &duel.Connection.Check1})
        rt::try_step([&] { c->set_enabled(true); });
}

void DialogsDone(Tablewright& tw) {
    // peek leaves a dialog that was never made unmade. The timer is stopped first, so no timeout
    // fires on a hidden dialog.
    if (auto* dialog = tw.connect3.peek()) {
        rt::try_step([&] { dialog->Timer1.set_enabled(false); });
        rt::try_step([&] { dialog->hide(); });
    }
    if (auto* dialog = tw.listenwindow.peek()) rt::try_step([&] { dialog->hide(); });
}

void IdleListenPanel(Tablewright& tw) {
    auto& duel = tw.FormA();
    rt::try_step([&] { duel.Connection.Label3.set_caption(kIdleStatus); });
    rt::try_step([&] { duel.Connection.Text3.set_visible(false); });
    rt::try_step([&] { duel.Connection.Command3.set_visible(true); });
    rt::try_step([&] { LoadWindowPicture(tw, duel.Connection.Command2, "listen normal.jpg"); });
    // The listen button goes back to its idle picture and its place at 390.
    rt::try_step([&] { duel.Connection.Command2.set_left(390); });
}

}  // namespace tw
