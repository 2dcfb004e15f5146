/*
 * Recounts the deck list in one pass. Main-deck cards are split by lookup into normal and extra,
 * and normal ones further into monsters, spells and traps. Everything after the marker goes into
 * the side count. Lines with a count over 3 are rewritten to 3. ComputeDeckAmount writes those
 * rewrites back to the list, stores the totals the later size check reads, and shows them on the
 * labels.
 */
#include "deckeditor/deck_counts.hpp"

#include <cctype>
#include <string_view>

#include "cards/card_lookup.hpp"
#include "deckeditor/deckmaker.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr std::string_view kMarker = "-SIDE DECK-";

// The count before the first blank: 1 to 4 digits, nothing else.
bool ReadCount(std::string_view line, std::size_t blank, std::int32_t& count) {
    // Example: "12 Abc Foo" has its blank at 2 and reads 12; "12345 Abc Foo" has it at 5 and is
    // skipped as no card line.
    const auto value = blank <= 4 ? rt::parse_digits(line.substr(0, blank)) : std::nullopt;
    if (!value) return false;
    count = static_cast<std::int32_t>(*value);
    return true;
}

}  // namespace

DeckCounts CountDeck(Tablewright& tw, std::vector<std::string>& lines) {
    DeckCounts n;
    for (std::string& line : lines) {
        // Taken before the marker test, so the marker line itself counts nowhere; SideNum stays -1
        // until a marker is seen.
        const bool side = n.SideNum != -1;
        // Matched regardless of letter case, so "-side deck-" is a marker too.
        if (rt::ucase(line) == kMarker) {
            n.SideNum = 0;
            continue;
        }
        if (!line.empty() && line[0] == '/') continue;
        const std::size_t blank = line.find(' ');
        std::int32_t count = 0;
        if (blank == std::string::npos || !ReadCount(line, blank, count)) continue;
        // Example: "5 Abc Foo" becomes "3 Abc Foo" in the caller's vector and counts as 3.
        if (count > 3) {
            line = "3" + line.substr(blank);
            count = 3;
        }
        // Set code: the second blank-separated word; name: what follows it.
        const std::size_t set_start = blank + 1;
        std::size_t set_end = line.find(' ', set_start);
        if (set_end == std::string::npos) set_end = line.size();
        const std::string set = line.substr(set_start, set_end - set_start);
        // The name is trimmed on the left only.
        const std::string name = rt::ltrim(std::string_view(line).substr(set_end));
        const Card card = LookupCard(tw, set, name);

        // Side copies are summed whatever kind of card the lookup found.
        if (side) {
            n.SideNum += count;
        } else if (card.Fusion) {
            n.FusionNum += count;
        } else {
            n.NormalNum += count;
            // Any Group text other than trap or spell counts as a monster.
            if (card.Group == "Trap Card")
                n.Traps += count;
            else if (card.Group == "Spell Card")
                n.Spells += count;
            else
                n.Monsters += count;
        }
    }
    return n;
}

namespace win {

void DeckMaker::ComputeDeckAmount() {
    std::vector<std::string> lines = List1.items();
    const DeckCounts n = CountDeck(tw_, lines);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i] != List1.list(i)) List1.set_list(i, lines[i]);
    NormalNum = n.NormalNum;
    FusionNum = n.FusionNum;
    SideNum = n.SideNum;
    Label1.set_caption(rt::cstr(n.NormalNum));
    Label5.set_caption(rt::cstr(n.FusionNum));
    // -1 means no marker and is shown as 0.
    Label6.set_caption(rt::cstr(n.SideNum == -1 ? 0 : n.SideNum));
    Monsters.set_caption(rt::cstr(n.Monsters));
    Spells.set_caption(rt::cstr(n.Spells));
    Traps.set_caption(rt::cstr(n.Traps));
}

}  // namespace win
}  // namespace tw
