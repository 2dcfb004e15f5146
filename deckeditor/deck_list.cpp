/*
 * Holds the deck list's line format and the edits the editor makes to it. A card line is count,
 * blank, set code, blank, name; a line starting with "/" is a comment, and the marker line splits
 * deck from side deck. PlanAdd and PlanTakeOff work on a copy of the list and return what should
 * change. AddHit and TakeOff then apply only the touched row to List1 and call ComputeDeckAmount
 * so the stored counts follow. Clearing and adding comments edit List1 directly.
 */
#include "deckeditor/deck_list.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cards/errors.hpp"
#include "cards/patterns.hpp"
#include "deckeditor/deck_moves.hpp"
#include "deckeditor/deckmaker.hpp"
#include "deckeditor/preview.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

// Key code that the grid and list handlers treat as Enter.
constexpr int kEnter = 13;

// A deck line's count: one to four digits.
std::optional<std::uint64_t> DeckLineCount(std::string_view s) {
    // Longer text is refused before parsing, so a count is at most 9999.
    return s.size() <= 4 ? rt::parse_digits(s) : std::nullopt;
}

// Text after the count's blank: the set code, a blank and the name.
std::string SetAndName(const DeckLine& d) { return d.set + " " + d.name; }

}  // namespace

bool IsCommentLine(const std::string& line) { return !line.empty() && line[0] == '/'; }

std::optional<DeckLine> ParseDeckLine(const std::string& line) {
    // Example: "2 Abc Foo Bar" gives count 2, set "Abc" and name "Foo Bar"; comments and the
    // marker are never card lines.
    if (IsCommentLine(line) || line == kSideDeck) return std::nullopt;
    const auto b1 = line.find(' ');
    const auto count = b1 == std::string::npos ? std::nullopt : DeckLineCount(std::string_view(line).substr(0, b1));
    if (!count) return std::nullopt;
    const auto b2 = line.find(' ', b1 + 1);
    // Two blanks in a row would mean an empty set code, which is refused.
    if (b2 == std::string::npos || b2 == b1 + 1) return std::nullopt;
    DeckLine d;
    d.count = static_cast<int>(*count);
    d.set = line.substr(b1 + 1, b2 - b1 - 1);
    // The name is trimmed, so a line whose name is only blanks is refused.
    d.name = rt::trim(line.substr(b2 + 1));
    if (d.name.empty()) return std::nullopt;
    return d;
}

std::optional<int> MarkerIndex(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == kSideDeck) return static_cast<int>(i);
    return std::nullopt;
}

// Returns 0 both for no marker and for a marker on the first row.
std::int32_t FindSideDeck(const std::vector<std::string>& lines) { return MarkerIndex(lines).value_or(0); }

int DeckPartEnd(const std::vector<std::string>& lines) {
    // The marker's index, else the list size; deck lines lie before it, side lines after.
    return MarkerIndex(lines).value_or(static_cast<int>(lines.size()));
}

std::string NewDeckLine(const std::string& set, const std::string& name) {
    std::string code = rt::lcase(set);
    // Example: set "aBC" and name "Foo" give "1 Abc Foo".
    if (!code.empty()) code = rt::ucase(code.substr(0, 1)) + code.substr(1);
    return "1 " + code + " " + name;
}

namespace {

// Copies of one printing (set code and name, letter case aside) in deck and side deck together.
int PrintingCopies(const std::vector<std::string>& lines, const std::string& key) {
    int total = 0;
    for (const std::string& line : lines) {
        const auto d = ParseDeckLine(line);
        // Counts lines in both regions, comparing letter case aside.
        if (d && rt::equals_ci(SetAndName(*d), key)) total += d->count;
    }
    return total;
}

}  // namespace

AddPlan PlanAdd(const std::vector<std::string>& lines, const std::string& set, const std::string& name, int limit,
                DeckRegion region) {
    AddPlan plan;
    const int end = DeckPartEnd(lines);
    const std::string key = set + " " + name;
    const auto three = [&](const std::string& shown_set) {
        plan.message = "You already have 3 " + shown_set + " " + name + " in your deck and Side Deck";
    };
    const auto restricted = [&] {
        plan.message = name + " is restricted to " + std::to_string(limit) +
                       (region == DeckRegion::Deck ? " per deck." : " per deck");
    };
    // The printing that gets the copy may hold no more than the ban check lets through.
    const int most = std::min(limit, 3);
    const auto over_limit = [&](const std::string& printing_set, const std::string& printing_key) {
        if (PrintingCopies(lines, printing_key) + 1 <= most) return false;
        if (limit >= 3)
            three(rt::equals_ci(printing_set, set) ? set : printing_set);
        else
            restricted();
        return true;
    };

    // Copies of this printing in deck and side deck together.
    for (int i = 0; i < end; ++i) {
        // For each deck line of this printing, its count plus every side line of it; three or more
        // refuses the add whichever region was asked.
        const auto d = ParseDeckLine(lines[i]);
        if (!d || !rt::equals_ci(SetAndName(*d), key)) continue;
        int total = d->count;
        for (int j = end + 1; j < static_cast<int>(lines.size()); ++j) {
            const auto s = ParseDeckLine(lines[j]);
            if (s && rt::equals_ci(SetAndName(*s), key)) total += s->count;
        }
        if (total >= 3) {
            three(set);
            return plan;
        }
    }

    // Each line of this name against the ban-list limit; the first in the region is raised.
    const std::string wanted = rt::trim(name);
    // Lines are matched by name alone, letter case aside, across both regions and in list order.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const auto d = ParseDeckLine(lines[i]);
        if (!d || !rt::equals_ci(d->name, wanted)) continue;
        // Any line of the name already at the limit stops the add, even one outside the chosen
        // region.
        if (d->count >= limit) {
            if (limit >= 3) {
                three(set);
            } else if (limit < 1) {
                plan.message = name + " is banned in this format";
                // A banned card gets a plain message box when added to the deck, and the direct
                // message when added to the side.
                plan.notice = region == DeckRegion::Deck ? Notice::Plain : Notice::Direct;
            } else {
                restricted();
            }
            return plan;
        }
        // Deck lines lie before the marker and side lines after it; the marker row is in neither.
        const bool in_region = region == DeckRegion::Deck ? i < end : i > end;
        if (!in_region) continue;
        // The line raised may be another printing of the name than the one picked.
        if (over_limit(d->set, SetAndName(*d))) return plan;
        plan.lines = lines;
        const std::string& text = lines[i];
        // The count is rewritten and everything from the first blank is kept: "2 Abc Foo" becomes
        // "3 Abc Foo".
        plan.lines[i] = std::to_string(d->count + 1) + text.substr(text.find(' '));
        plan.index = i;
        plan.changed = true;
        return plan;
    }

    // No line of the name lies in the region; a banned name is refused here, since the loop
    // refused it only on an existing line.
    if (limit < 1) {
        plan.message = name + " is banned in this format";
        plan.notice = region == DeckRegion::Deck ? Notice::Plain : Notice::Direct;
        return plan;
    }
    if (over_limit(set, key)) return plan;
    plan.lines = lines;
    const auto marker = MarkerIndex(lines);
    if (region == DeckRegion::Deck) {
        // A deck line goes just above the marker, or at the end of a list without one.
        plan.index = end;
    } else {
        // A list that lost its marker gets it back at the end, above the new side line.
        plan.append_marker = !marker;
        if (plan.append_marker) plan.lines.emplace_back(kSideDeck);
        // Example: {"1 Abc Foo", marker} with a side add gives index 2, the row after the marker.
        plan.index = marker ? *marker + 1 : static_cast<int>(plan.lines.size());
    }
    plan.lines.insert(plan.lines.begin() + plan.index, NewDeckLine(set, name));
    plan.insert = true;
    plan.changed = true;
    return plan;
}

std::optional<std::vector<std::string>> PlanTakeOff(const std::vector<std::string>& lines, int index) {
    // Out-of-range rows, the marker, and lines that are neither comment nor card line give no
    // plan.
    if (index < 0 || index >= static_cast<int>(lines.size())) return std::nullopt;
    const std::string& text = lines[index];
    if (text == kSideDeck) return std::nullopt;
    std::vector<std::string> out = lines;
    if (IsCommentLine(text)) {
        out.erase(out.begin() + index);
        return out;
    }
    const auto d = ParseDeckLine(text);
    if (!d) return std::nullopt;
    // With one copy the line goes; with more, "3 Abc Foo" becomes "2 Abc Foo".
    if (d->count < 2)
        out.erase(out.begin() + index);
    else
        out[index] = std::to_string(d->count - 1) + text.substr(text.find(' '));
    return out;
}

namespace {

void Apply(platform::ListBox& list, const AddPlan& plan) {
    // The marker is appended first, because the plan's index was computed on the list with the
    // marker in it.
    if (plan.append_marker) list.add_item(std::string(kSideDeck));
    // Only the planned row touches List1; the rest of plan.lines is just read.
    if (plan.insert)
        list.add_item(plan.lines[plan.index], plan.index);
    else
        list.set_list(plan.index, plan.lines[plan.index]);
}

void AddHit(Tablewright& tw, win::DeckMaker& dm, DeckRegion region) {
    if (!dm.TurnOffOnlineDeck()) return;
    const int row = dm.Grid.row();
    // Rows below 1 or past the last are refused.
    if (row < 1 || row >= dm.Grid.rows()) return;
    // Column 2 holds the card's name and column 1 its set.
    const std::string name = dm.Grid.text_matrix(row, 2);
    if (name.empty()) {
        ShowMessageDirect(tw, "Pick a card from a set before you place it in your deck");
        return;
    }
    const std::string set = dm.Grid.text_matrix(row, 1);
    if (set.empty()) {
        ShowMessageDirect(tw, "Select a set");
        return;
    }
    const int limit = GetBanStatus(tw, name);
    const AddPlan plan = PlanAdd(dm.List1.items(), set, name, limit, region);
    if (plan.changed) Apply(dm.List1, plan);
    if (!plan.message.empty()) {
        if (plan.notice == Notice::Plain)
            tw.app.msg_box(plan.message, platform::MsgButtons::OK, platform::MsgIcon::None, "Tablewright");
        else
            ShowMessageDirect(tw, plan.message);
    }
    // The labels and stored counts are refreshed only when the list changed.
    if (plan.changed) dm.ComputeDeckAmount();
}

void TakeOff(win::DeckMaker& dm) {
    if (!dm.TurnOffOnlineDeck()) return;
    const int index = dm.List1.list_index();
    if (index < 0) return;
    const auto out = PlanTakeOff(dm.List1.items(), index);
    if (!out) return;
    const bool comment = IsCommentLine(dm.List1.list(index));
    // An unchanged size means the line was decremented in place; a shorter plan means it was
    // removed.
    const bool line_stays = out->size() == dm.List1.items().size();
    if (line_stays)
        dm.List1.set_list(index, (*out)[index]);
    else
        dm.List1.remove_item(index);
    // Comments hold no cards, so removing one needs no recount.
    if (!comment) dm.ComputeDeckAmount();
}

}  // namespace

namespace win {

// Always true, so every gate that asks it lets the edit through.
bool DeckMaker::TurnOffOnlineDeck() { return true; }

std::int32_t DeckMaker::FindSideDeck() const { return tw::FindSideDeck(List1.items()); }

void DeckMaker::Command3_Click() { AddHit(tw_, *this, DeckRegion::Deck); }
void DeckMaker::Command6_Click() { AddHit(tw_, *this, DeckRegion::Side); }
void DeckMaker::Grid_DblClick() {
    // Double-clicks on the grid's header add nothing.
    if (!ClickedOnHeader(Grid)) AddHit(tw_, *this, DeckRegion::Deck);
}
void DeckMaker::Grid_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode == kEnter) AddHit(tw_, *this, DeckRegion::Deck);
}

void DeckMaker::Command4_Click() { TakeOff(*this); }
void DeckMaker::Command8_Click() { TakeOff(*this); }
// Not while a soft reset has locked the editor for side-deck changes only.
void DeckMaker::List1_DblClick() {
    if (Combo1.enabled()) TakeOff(*this);
}
void DeckMaker::List1_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode == kEnter && Combo1.enabled()) TakeOff(*this);
}

void DeckMaker::Command7_Click() {
    if (!TurnOffOnlineDeck()) return;
    const auto answer = tw_.app.msg_box("Are you sure you want to clear your deck?", platform::MsgButtons::YesNo,
                                        platform::MsgIcon::None, "Tablewright " + tw_.duel.VersionText);
    if (answer != platform::MsgResult::Yes) return;
    NormalNum = 0;
    FusionNum = 0;
    SideNum = 0;
    List1.clear();
    // The labels are reset to "000" directly rather than through a recount.
    for (platform::Label* l : {&Label1, &Label5, &Label6, &Monsters, &Spells, &Traps}) l->set_caption("000");
    // The marker goes back so the cleared list still splits deck from side.
    List1.add_item(std::string(kSideDeck));
}

void DeckMaker::Command12_Click() {
    // With no selection, the new comment goes above the first row.
    if (List1.list_index() < 0 && List1.list_count() > 0) List1.set_list_index(0);
    const std::string answer = tw_.app.input_box("Add your comment here", "ZQM", "");
    if (rt::trim(answer).empty()) return;
    const int at = List1.list_index() < 0 ? 0 : List1.list_index();
    // No longer than a line dropped from outside, so that every line of the list can be dragged
    // and dropped back as it is.
    std::string line = "//" + answer;
    if (line.size() > kMaxDroppedLine) line.resize(kMaxDroppedLine);
    // Inserted above the selected row; the "//" prefix makes it a comment line, which every count
    // skips.
    List1.add_item(line, at);
}

bool DeckMaker::WireDeckList() {
    Command3.Click = [this] { Command3_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command12.Click = [this] { Command12_Click(); };
    Grid.DblClick = [this] { Grid_DblClick(); };
    Grid.KeyDown = [this](int k, int s) { Grid_KeyDown(k, s); };
    List1.DblClick = [this] { List1_DblClick(); };
    List1.KeyDown = [this](int k, int s) { List1_KeyDown(k, s); };
    Command5.Click = [this] { Command5_Click(); };
    Label34.DblClick = [this] { Label34_DblClick(); };
    // The browser used for the deck report to the site stays hidden.
    WebBrowser2.set_visible(false);
    return true;
}

}  // namespace win
}  // namespace tw
