/*
 * Builds and checks the duel protocol's command texts. FindCommand finds a code's row in
 * kCommandRows whatever its ASCII letter case. ArgsFit then checks the arguments against that
 * row's shape before a handler sees them. Whole numbers go through ParseWhole, and note places go
 * through rt's general number rule. The cmd builders join a code, "~" and their arguments, writing
 * numbers with rt::cstr and note places in single precision.
 */
#include "net/commands.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "platform/rt/rt.hpp"

namespace tw {

namespace {

// Both bounds are inclusive, and only plain text passes: ParseWhole keeps its plain default, so a
// blank, a "+" or a fraction fails.
bool InRange(std::string_view s, std::int32_t low, std::int32_t high) { return ParseWhole(s, low, high).has_value(); }

bool IsSlot(std::string_view s) { return InRange(s, 1, 24); }
bool IsNote(std::string_view s) { return InRange(s, 1, kLastNoteNumber); }

// A number as the table reads one from the user (a note's place among them): not blank, and a
// number by the general rule.
bool IsGeneralNumber(std::string_view s) {
    // Any exception from the rt calls counts as not a number.
    try {
        return !rt::trim(s).empty() && rt::is_number(s);
    } catch (const std::exception&) {
        return false;
    }
}

// The fields of s split at sep, as views.
std::vector<std::string_view> Fields(std::string_view s, char sep) {
    // An empty s gives one empty field, and a trailing sep gives an empty last field: "a:b:" gives
    // "a", "b" and "".
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// A whole number from 0 up as ParseWhole reads it: digits, or a minus before nothing but zeros.
// The digits alone first, as five of them are read in every frame of pile counts.
bool IsCount(std::string_view s) {
    // parse_digits takes bare digits only, so "5" passes at once. InRange(s, 0, 0) then admits
    // "-0" or "-00", which ParseWhole reads as zero, while "-5" fails both.
    return rt::parse_digits(s, std::numeric_limits<std::int32_t>::max()).has_value() || InRange(s, 0, 0);
}

// A missing sep fails. "3~" passes with an empty rest, and "25~x" fails on the slot.
bool SlotBefore(std::string_view args, char sep) {
    const std::size_t at = args.find(sep);
    return at != std::string_view::npos && IsSlot(args.substr(0, at));
}

// FindCommand lowers only ASCII capitals, so every code is written in lower-case ASCII.
static_assert([] {
    // A row with a capital or a non-ASCII byte could never match a lowered code, so it stops the
    // build instead.
    for (const CommandRow& row : kCommandRows)
        for (char c : row.code)
            if (static_cast<unsigned char>(c) > 127 || (c >= 'A' && c <= 'Z')) return false;
    return true;
}());

// code "~" and the arguments, joined by sep.
template <class... Parts>
std::string Command(std::string_view code, char sep, const Parts&... parts) {
    // The first separator is always "~" and each later one is sep, so Command("ri", ':', "3",
    // "1800", "1200") gives "ri~3:1800:1200". With no parts the result is the bare code.
    std::string out(code);
    char between = '~';
    ((out += between, out += parts, between = sep), ...);
    return out;
}

std::string Number(long long n) { return rt::cstr(n); }

}  // namespace

std::span<const CommandRow> CommandTable() { return kCommandRows; }

const CommandRow* FindCommand(std::string_view code) {
    // The codes are ASCII, and no byte outside ASCII lowers into it, so lowering the ASCII
    // capitals in place finds the same rows as lowering the whole code first.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const CommandRow& row : kCommandRows) {
        // The lengths are compared first, so code[i] and row.code[i] stay in range; "PING" then
        // matches the "ping" row.
        if (row.code.size() != code.size()) continue;
        std::size_t i = 0;
        while (i < code.size() && lower(code[i]) == row.code[i]) ++i;
        if (i == code.size()) return &row;
    }
    return nullptr;
}

// Reached only after the plain reading has failed. The text must pass the general number rule
// before rt::to_long reads it, and the result must still lie within low..high.
std::optional<std::int32_t> detail::RoundedWhole(std::string_view s, std::int32_t low, std::int32_t high) {
    if (!IsGeneralNumber(s)) return std::nullopt;
    const std::int32_t n = rt::to_long(s);
    if (n < low || n > high) return std::nullopt;
    return n;
}

// Only the form is checked, not the meaning; Any passes everything, an empty text included.
bool ArgsFit(ArgShape shape, std::string_view args) {
    switch (shape) {
        case ArgShape::Any: return true;
        case ArgShape::WholeNumber: return ParseWhole(args).has_value();
        case ArgShape::FiveCounts: {
            // Every pile count there is passes here, so the fields are checked where they stand.
            int fields = 0;
            std::size_t from = 0;
            // i runs one past the end, so the last field is closed there. "5:33:1:0:2" makes five
            // fields, "5:33:1:0" only four, and a sixth field fails before the rest is scanned.
            for (std::size_t i = 0; i <= args.size(); ++i) {
                if (i < args.size() && args[i] != ':') continue;
                if (++fields > 5 || !IsCount(args.substr(from, i - from))) return false;
                from = i + 1;
            }
            return fields == 5;
        }
        case ArgShape::NoteIndex: return IsNote(args);
        case ArgShape::NotePosition: {
            // Exactly three fields: the note must be 1 to kLastNoteNumber, and the two places need
            // only be numbers by the general rule, as in "1:2985:4005".
            const auto f = SplitFields<3>(args, ':');
            return f && IsNote((*f)[0]) && IsGeneralNumber((*f)[1]) && IsGeneralNumber((*f)[2]);
        }
        case ArgShape::NoteText: {
            // rfind lets the text hold colons: "a:b:1" is the text "a:b" on note 1, and ":1" is an
            // empty text.
            const std::size_t at = args.rfind(':');
            return at != std::string_view::npos && IsNote(args.substr(at + 1));
        }
        case ArgShape::Challenge: {
            // Between 15 and 64 characters, each an ASCII digit.
            if (args.size() < 15 || args.size() > 64) return false;
            for (char c : args)
                if (c < '0' || c > '9') return false;
            return true;
        }
        case ArgShape::PlayerInfo: {
            const auto f = Fields(args, ':');
            // The seat is counted from the right so that a name may hold colons. "Ann:20:1:0:"
            // gives five fields with f[2] = "1", and "A:nn:20:1:0:" gives six with f[3] = "1".
            return f.size() >= 5 && InRange(f[f.size() - 3], 1, 4);
        }
        case ArgShape::ChatLine: {
            // Only the first "<" and the first ">" are compared: "<Ann> hi" passes, and "> <x>"
            // fails.
            const std::size_t p = args.find('<');
            const std::size_t q = args.find('>');
            return p != std::string_view::npos && q != std::string_view::npos && q > p;
        }
        case ArgShape::Slot: return IsSlot(args);
        case ArgShape::SlotTilde: return SlotBefore(args, '~');
        case ArgShape::SlotColon: return SlotBefore(args, ':');
    }
    return false;
}

std::string TwipsText(double v) {
    // A whole value below 1e15 in size fits a long long, so 2070.0 goes out as "2070". A value
    // like 2070.5, an infinity or a NaN falls to cstr_single.
    if (std::floor(v) == v && std::fabs(v) < 1e15) return rt::cstr(static_cast<long long>(v));
    return rt::cstr_single(v);
}

namespace cmd {

std::string Pong(std::int32_t count) { return Command("pong", ':', Number(count)); }
std::string Ok(std::string_view action) { return Command("ok", ':', action); }

std::string PileCounts(int hand, int deck, int graveyard, int removed, int extra) {
    // For example PileCounts(5, 33, 1, 0, 2) gives "us~5:33:1:0:2", the shape FiveCounts accepts.
    return Command("us", ':', Number(hand), Number(deck), Number(graveyard), Number(removed), Number(extra));
}

// The peer reads a note's place as top, then left, in single precision.
std::string MoveNote(int note, double top, double left) {
    return Command("sl", ':', Number(note), rt::cstr_single(top), rt::cstr_single(left));
}
std::string NewNote(int note) { return Command("mn", ':', Number(note)); }
std::string DropNote(int note) { return Command("dn", ':', Number(note)); }
// The text comes before the note, so the peer's rfind of ":" still finds the note when the text
// holds colons.
std::string EditNote(std::string_view text, int note) { return Command("en", ':', text, Number(note)); }

std::string Answer(std::string_view answer) { return Command("dh", ':', answer); }
std::string Challenge(std::string_view digits) { return Command("hs", ':', digits); }
std::string PlayerInfo(std::string_view info) { return Command("mi", ':', info); }
std::string ErrorNotice(std::string_view user_name) { return Command("sc", ':', user_name); }
std::string Phase(int phase) { return Command("cp", ':', Number(phase)); }
std::string LifePoints(std::int32_t lp) { return Command("nl", ':', Number(lp)); }

std::string DeckList(std::string_view list) { return Command("rd", ':', list); }
std::string GraveyardList(std::string_view list) { return Command("rg", ':', list); }
std::string RemovedList(std::string_view list) { return Command("rr", ':', list); }

std::string AskForPile(Pile pile) {
    // Deck is "D", Graveyard is "x", and any other pile is "R".
    return Command("sg", ':', pile == Pile::Deck ? "D" : pile == Pile::Graveyard ? "x" : "R");
}

std::string AtkDef(int slot, std::string_view atk, std::string_view def) {
    return Command("ri", ':', Number(slot), atk, def);
}
std::string GridPlace(int slot, int row, int col) {
    // The "~" after the slot and the ":" inside the place give "m2~3~1:2".
    return Command("m2", '~', Number(slot), Number(row) + ":" + Number(col));
}
std::string Sideways(int slot, bool sideways) { return Command("vh", '~', Number(slot), sideways ? "1" : "0"); }
std::string FaceDown(int slot, bool face_down) { return Command("fc", '~', Number(slot), face_down ? "1" : "0"); }
std::string Identity(int slot, std::string_view name, std::string_view set) {
    return Command("ii", '~', Number(slot), std::string(name) + ":" + std::string(set));
}
std::string AskIdentity(int slot) { return Command("si", ':', Number(slot)); }
std::string AddCounter(int slot) { return Command("ac", ':', Number(slot)); }
std::string RemoveCounter(int slot) { return Command("r2", ':', Number(slot)); }
std::string OffField(int slot) { return Command("rc", ':', Number(slot)); }
std::string GiveControl(int slot, int seat) { return Command("co", ':', Number(slot), Number(seat)); }
std::string Move(int slot, double left, double top) {
    // Left comes before top here, the reverse of MoveNote: "mv~3~2070:505".
    return Command("mv", '~', Number(slot), TwipsText(left) + ":" + TwipsText(top));
}
std::string Chat(std::string_view speaker, std::string_view text) {
    // "ch~<Ann> hello", the shape ChatLine accepts.
    return Command("ch", ':', "<" + std::string(speaker) + "> " + std::string(text));
}
std::string PutDown(int slot, std::string_view name, std::string_view set) {
    return Command("lc", '~', Number(slot), std::string(name) + ":" + std::string(set));
}
// The fixed name "back" and set "extras" stand in for the card's own, which the peer never gets.
std::string PutDownFaceDown(int slot) { return PutDown(slot, "back", "extras"); }
std::string Resend(int frame) { return Command("rp", ':', Number(frame)); }

}  // namespace cmd

}  // namespace tw
