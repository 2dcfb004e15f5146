/*
 * Fetches a ban list page into the deck editor's browser, waits for it to load, and turns its
 * markup into tw.editor.BanList. Each entry is "limit|name", with the limit taken from the most
 * recent heading ('0' by default and after "Forbidden Cards -", '1' for limited, '2' for
 * semi-limited), and the list always ends with one empty entry. DecodeCharacterReferences turns a
 * few named and numeric references into single bytes. Choosing kNoBanList sets a list of one empty
 * entry without waiting for any page.
 */
#include "deckeditor/ban_list.hpp"

#include <cctype>
#include <string_view>

#include "cards/site.hpp"
#include "deckeditor/deckmaker.hpp"
#include "platform/rt/rt.hpp"
#include "platform/web/web.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

// Between two tests of the page's state the player's events run and the loop pauses briefly,
// so that the wait neither spins nor outlasts the browser's own time limit.
constexpr int kWaitStepMs = 10;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// The value of a numeric reference body ("#65", "#x41"); -1 when it is none or not one byte.
int NumericReference(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') return -1;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // With at most four digits and values from 1 to 255: "#65" and "#x41" both give 65, while "#0"
    // and "#x" give -1.
    if (digits.empty() || digits.size() > 4) return -1;
    const auto value = rt::parse_digits(digits, 255, hex ? 16 : 10);
    return value && *value >= 1 ? static_cast<int>(*value) : -1;
}

}  // namespace

std::string DecodeCharacterReferences(const std::string& text) {
    struct Named {
        std::string_view body;
        char byte;
    };
    static constexpr Named kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                       {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const std::size_t semi = text.find(';', i + 1);
            // The body between "&" and ";" may be at most seven characters. Otherwise, or for an
            // unknown name, the "&" is copied and scanning goes on from the next character.
            if (semi != std::string::npos && semi - i <= 8) {
                const std::string_view body(text.data() + i + 1, semi - i - 1);
                int byte = NumericReference(body);
                for (const Named& n : kNamed)
                    if (body == n.body) byte = static_cast<unsigned char>(n.byte);
                if (byte >= 0) {
                    out += static_cast<char>(byte);
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> ParseBanListPage(const std::string& markup) {
    // CR LF pairs, "<br>" and "<BR>" all end a line.
    std::string text = rt::replace_all(markup, "\r\n", "<br>");
    text = rt::replace_all(text, "<BR>", "<br>");
    std::vector<std::string> list;
    char limit = '0';
    // Using <= lets the text after the last break be read as a line. Empty markup gives one empty
    // line, so the result is just the final empty entry.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t at = text.find("<br>", from);
        if (at == std::string::npos) at = text.size();
        std::string line = text.substr(from, at - from);
        from = at + 4;

        // The order matters: "Semi-Limited Cards -" also contains "Limited Cards -", sets '1'
        // first, and is then set to '2' by the next test.
        if (Contains(line, "Limited Cards -")) limit = '1';
        if (Contains(line, "Semi-Limited ")) limit = '2';
        if (Contains(line, "Forbidden Cards -")) limit = '0';

        const std::size_t open = line.find('<');
        if (open != std::string::npos) {
            const std::size_t close = line.find('>', open);
            // Only the first tag's text is removed, though every copy of it is. "<b>Name</b>"
            // still holds "</b>" and is skipped by the next test.
            if (close != std::string::npos) line = rt::replace_all(line, line.substr(open, close - open + 1), "");
        }
        if (Contains(line, "//") || Contains(line, "<")) continue;
        // Trimming again after decoding removes blanks that came from "&nbsp;".
        const std::string name = rt::trim(DecodeCharacterReferences(rt::trim(line)));
        if (name.empty()) continue;
        list.push_back(std::string(1, limit) + "|" + name);
    }
    list.emplace_back();
    return list;
}

void SelectBanList(Tablewright& tw, platform::WebBrowser& browser, const std::string& list_name) {
    if (list_name == kNoBanList) {
        tw.editor.BanList.assign(1, std::string());
        browser.navigate(SiteUrl(tw, site::kNoList));
        return;
    }
    const std::string url = BanListUrl(tw, list_name);
    browser.navigate(url);
    // The wait ends as soon as the browser has moved to another address, so a newer selection is
    // not held up behind this one.
    while (browser.location_url() == url && browser.ready_state() != platform::ReadyComplete) {
        tw.app.do_events();
        if (browser.ready_state() != platform::ReadyComplete) tw.app.host().sleep_ms(kWaitStepMs);
    }
    // A later selection made during the wait has taken over the browser and decides.
    if (browser.location_url() != url) return;
    // On a load error the previous BanList stays.
    if (!browser.last_error().empty()) return;
    tw.editor.BanList = ParseBanListPage(browser.document().document_element().inner_html());
}

namespace win {

// The combo's shown text is the list name passed to SelectBanList.
void DeckMaker::Combo3_Click() { SelectBanList(tw_, WebBrowser1, Combo3.text()); }

}  // namespace win
}  // namespace tw
