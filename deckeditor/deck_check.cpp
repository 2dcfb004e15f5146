/*
 * Turns the editor's deck list into the duel's piles. Command5_Click is the entry point. It
 * reports the list text to the site when asked and tests the size rules on the counts
 * ComputeDeckAmount last stored. It then runs DeckCheck on the ban-list report, and LoadDeckIntoQ
 * builds piles with BuildDeckPiles and hands them to the table before the duel window is shown.
 * Each step returns early on failure, and the table only receives piles after the list has been
 * read and looked up without error.
 */
#include "deckeditor/deck_check.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_lookup.hpp"
#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "cards/patterns.hpp"
#include "cards/settings.hpp"
#include "cards/settings_window.hpp"
#include "cards/site.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/piles.hpp"

namespace tw {

namespace {

// The most copies handed to the table in one go.
constexpr int kMaxHandedOver = 150;
// The fixed height the duel window is given when a deck is taken; see the move at the end of
// Command5_Click.
constexpr double kDuelHeight = 10065;
constexpr const char* kCrLf = "\r\n";

// The name rule keeps made-up names out of the duel log and the peer's commands; a card of
// the set file itself ("Salt & Cinder Wyrm") is no such name, as long as it is spelt exactly.
bool DatabaseHoldsName(Tablewright& tw, const std::string& set, const std::string& name) {
    // The set code is trimmed and lower-cased, the same way BuildDeckPiles looks cards up.
    const std::string code = rt::lcase(rt::trim(set));
    // A name in the token set never counts as a database name, whatever a lookup would return.
    if (rt::equals_ci(code, kTokenSet)) return false;
    // Only an exact byte-for-byte match with the found card's Name counts; a lookup that finds
    // nothing cannot match, since a parsed name is never empty.
    return LookupCard(tw, code, name).Name == name;
}

}  // namespace

// Example: {"2 Abc Foo", "//x"} gives "2 Abc Foo|//x|"; an empty list gives an empty string.
std::string DeckReportPayload(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "|";
    return out;
}

// The rules run in this order and the first broken one wins: empty list, side over 15, main under
// 40, extra over 15, main plus extra over 150. A side of -1 (no marker) passes the side rule.
// Example: main 39 with side 16 reports the side rule. Only the extra-deck rule asks for a plain
// message box.
std::optional<SizeRuleFailure> CheckDeckSize(bool list_empty, std::int32_t normal, std::int32_t fusion,
                                             std::int32_t side) {
    if (list_empty) return SizeRuleFailure{"Please load or create a deck"};
    if (side > 15) return SizeRuleFailure{"A Side Deck must have 15 or less cards."};
    if (normal < 40)
        return SizeRuleFailure{"A legal deck must have more then 40 non extra cards, you have " +
                               std::to_string(normal) + " cards."};
    if (fusion > 15) return SizeRuleFailure{"Sorry, Your extra deck cannot have more than 15 cards", Notice::Plain};
    // Example: 140 main and 15 extra pass every earlier rule but total 155.
    if (normal + fusion > 150) return SizeRuleFailure{"Thats too many cards, 150 or under please."};
    return std::nullopt;
}

std::string BanCheckReport(Tablewright& tw, const std::vector<std::string>& lines) {
    // One tally per printing: two printings of one name are limited separately, each against the
    // name's limit.
    struct Entry {
        std::string key;  // set code and name, lower-cased
        std::string name;
        int count = 0;
    };
    std::vector<Entry> entries;
    const auto find = [&](const std::string& key) -> Entry* {
        for (auto& e : entries)
            if (e.key == key) return &e;
        return nullptr;
    };
    // Main-deck lines are those before the marker, or the whole list when there is none.
    const int end = DeckPartEnd(lines);
    for (int i = 0; i < end; ++i) {
        const auto d = ParseDeckLine(lines[i]);
        if (!d) continue;
        const std::string key = rt::lcase(d->set + " " + d->name);
        // Repeated lines of one printing add up, letter case aside; the first line's spelling of
        // the name is kept for the ban lookup and the report.
        if (Entry* e = find(key))
            e->count += d->count;
        else
            entries.push_back({key, d->name, d->count});
    }
    // Side-deck copies of a deck printing count with it; side-only printings are not checked.
    for (int i = end + 1; i < static_cast<int>(lines.size()); ++i) {
        // Without a marker, end equals the list size and this loop reads nothing. Example: "2 Abc
        // Foo" in the deck and "1 ABC foo" in the side make a tally of 3.
        const auto d = ParseDeckLine(lines[i]);
        if (!d) continue;
        if (Entry* e = find(rt::lcase(d->set + " " + d->name))) e->count += d->count;
    }
    std::string report;
    for (const auto& e : entries) {
        // A tally equal to the limit passes; one above it adds a report line ended by CR LF.
        const int limit = GetBanStatus(tw, e.name);
        if (e.count > limit)
            report += "* You currently have " + std::to_string(e.count) + " " + e.name + " , Reduce it to " +
                      std::to_string(limit) + kCrLf;
    }
    return report;
}

DeckPiles BuildDeckPiles(Tablewright& tw, const std::vector<std::string>& lines) {
    DeckPiles piles;
    // Empties both piles, records the reason and returns a copy, so no card numbered before the
    // failure is handed over.
    const auto fail = [&](std::string why) {
        piles.deck.clear();
        piles.extra.clear();
        piles.error = std::move(why);
        return piles;
    };
    const int end = DeckPartEnd(lines);
    // Every line is read before any card is taken, so a bad line costs no half-filled pile.
    std::vector<DeckLine> cards;
    for (int i = 0; i < end; ++i) {
        // Comments and blank lines are skipped; any other line that does not parse fails the whole
        // deck.
        if (IsCommentLine(lines[i]) || rt::trim(lines[i]).empty()) continue;
        const auto d = ParseDeckLine(lines[i]);
        if (!d) return fail("The deck line '" + lines[i] + "' is not a card line.");
        // A name must pass IsValidName, or else be spelt exactly as a card of its own set in the
        // database.
        if (!IsValidName(d->name) && !DatabaseHoldsName(tw, d->set, d->name))
            return fail("The deck line '" + lines[i] + "' names a card with characters that cannot be used.");
        cards.push_back(*d);
    }
    // Instance numbers start at 1 and run on across deck and extra in list order, one per copy.
    int instance = 1;
    for (const auto& d : cards) {
        const std::string set = rt::lcase(rt::trim(d.set));
        for (int k = 0; k < d.count; ++k) {
            // The 151st copy ends the build: the piles keep the first 150 copies and error stays
            // empty.
            if (instance > kMaxHandedOver) return piles;
            Card c = LookupCard(tw, set, d.name);
            // An empty Name means the set holds no such card; the whole deck is refused, including
            // cards already numbered.
            if (c.Name.empty())
                return fail("'" + d.name + "' from the set '" + rt::ucase(set) + "' is not a valid card.");
            c.Slot = instance++;
            (c.Fusion ? piles.extra : piles.deck).push_back(std::move(c));
        }
    }
    return piles;
}

namespace win {

bool DeckMaker::DeckCheck() {
    // The ban-list report covers the whole list, side deck included.
    const std::string report = BanCheckReport(tw_, List1.items());
    if (report.empty()) return true;
    ShowMessageDirect(tw_, std::string("There is an error in loading your deck, please fix the "
                                       "following: ") +
                               kCrLf + report);
    return false;
}

void DeckMaker::LoadDeckIntoQ() {
    DeckLoadError.clear();
    DeckPiles piles = BuildDeckPiles(tw_, List1.items());
    if (!piles.error.empty()) {
        DeckLoadError = piles.error;
        return;
    }
    const int deck = static_cast<int>(piles.deck.size());
    const int extra = static_cast<int>(piles.extra.size());
    // Extra-deck search is switched on only for a deck with extra cards; nothing here switches it
    // off.
    if (extra > 0) rt::try_step([&] { tw_.FormA().EnableExtraDeckSearch(true); });
    // Reached only when BuildDeckPiles reported no error, so the table never gets partly built
    // piles.
    tw_.piles.TakeDeck(std::move(piles.deck), std::move(piles.extra));
    WriteSetting(tw_, std::string(setting_key::lastdeck), tw_.editor.LastDeckPath);
    AddChat(tw_,
            tw_.prefs.UserName + " loaded their deck (" + std::to_string(deck) + " in Deck, " + std::to_string(extra) +
                " in extra)",
            "Game", true);

    // The editor is hidden before the username check, which may open the settings window.
    rt::try_step([&] { hide(); });
    rt::try_step([&] {
        if (!tw_.prefs.UserName.empty()) return;
        ShowMessageDirect(tw_, "You dont have a username! Let me help you with that.");
        tw_.settings().show();
    });
}

void DeckMaker::Label34_DblClick() { Command5_Click(); }

void DeckMaker::Command5_Click() {
    // Built from the list as it stands, before any check, for the optional site report below.
    const std::string payload = DeckReportPayload(List1.items());
    tw_.piles.DeckFaceUp = false;
    win::FormA& duel = tw_.FormA();
    duel.Life.SetFontName("LCD");
    duel.Turn.SetFontName("LCD");

    // Uses the counts ComputeDeckAmount stored last; the list is not recounted here.
    if (const auto failed = CheckDeckSize(List1.list_count() == 0, NormalNum, FusionNum, SideNum)) {
        if (failed->notice == Notice::Plain)
            tw_.app.msg_box(failed->message, platform::MsgButtons::OK, platform::MsgIcon::None, "Tablewright");
        else
            ShowMessageDirect(tw_, failed->message);
        return;
    }

    // A soft reset disables Command1: the deck then goes back to the table unasked.
    if (Command1.enabled()) {
        const auto answer = tw_.app.msg_box("Are you sure you want to use this deck?", platform::MsgButtons::YesNo,
                                            platform::MsgIcon::None, "Tablewright " + tw_.duel.VersionText);
        if (answer != platform::MsgResult::Yes) return;
        // The site gets the report only after a Yes and only when SiteIsWebHost holds.
        if (SiteIsWebHost(tw_)) WebBrowser2.navigate(DeckReportUrl(tw_, payload));
    }

    set_caption("Deck Shop");
    // A ban-list failure stops the hand-over after the caption has already changed.
    if (!DeckCheck()) return;
    LoadDeckIntoQ();
    if (!DeckLoadError.empty()) {
        ShowMessageDirect(tw_, DeckLoadError);
        return;
    }
    // Shuffled after the table took the piles; the drawn count restarts at zero for the new deck.
    ShuffleDeck(tw_);
    tw_.piles.DrawnCount = 0;
    hide();
    duel.EnableGameplay(true);
    duel.EnableLifePoints(false);
    // The window grows by the connection panel's rows about its middle: one that opened in the
    // middle of the screen stays there.
    const double grown = kDuelHeight - duel.height();
    // The top moves up by half the growth, never above 0. Example: height 8065 and top 3000 give
    // growth 2000 and a new top of 2000; a top of 500 gives 0.
    duel.move(duel.left(), std::max(0.0, duel.top() - grown / 2), duel.width(), kDuelHeight);
    rt::try_step([&] {
        // An empty wallpaper setting leaves the playfield as it was; otherwise the path is
        // resolved against tw_.folder() and loaded only if the file exists.
        const std::string wallpaper = ReadSetting(tw_, std::string(setting_key::wallpaper));
        if (wallpaper.empty()) return;
        const auto file = platform::resolve(tw_.folder(), std::filesystem::path(wallpaper));
        if (FileExists(file)) duel.LoadPlayfieldIfExists(file);
    });
    duel.set_visible(true);
}

}  // namespace win
}  // namespace tw
