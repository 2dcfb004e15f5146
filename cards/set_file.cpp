#include "cards/set_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/rt/rt.hpp"

namespace tw {

namespace {

using Span = CardStore::Span;

// Where a record ends (its closing "|") and the next one begins. The line end after the "|" is
// CR LF as written, or a lone LF or CR, as an editor or a transfer may leave it.
struct RecordEnd {
    std::uint32_t at = 0, next = 0;
};

std::vector<RecordEnd> record_ends(std::string_view text) {
    std::vector<RecordEnd> ends;
    const char* const base = text.data();
    const std::size_t size = text.size();
    // The next LF and the next CR at or after from, found with memchr (the text's size for none).
    auto next_of = [&](char c, std::size_t from) {
        const void* at = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) : size;
    };
    std::size_t lf = next_of('\n', 0), cr = next_of('\r', 0);
    // A record end never overlaps the one before (a record may be empty: "|" CR LF "|" CR LF).
    std::size_t earliest = 0;
    for (std::size_t i; (i = std::min(lf, cr)) < size;) {
        std::size_t next = i + 1;
        if (base[i] == '\r' && next < size && base[next] == '\n') ++next;  // CR LF: one line end
        if (i > earliest && base[i - 1] == '|') {
            ends.push_back({static_cast<std::uint32_t>(i - 1), static_cast<std::uint32_t>(next)});
            earliest = next;
        }
        if (lf < next) lf = next_of('\n', next);
        if (cr < next) cr = next_of('\r', next);
    }
    return ends;
}

// Plain digits, as nearly every set number is; anything else by the general number rule.
std::optional<std::int16_t> set_number(std::string_view text) {
    if (const auto v = text.size() <= 5 ? rt::parse_digits(text) : std::nullopt) {
        if (*v <= 32767) return static_cast<std::int16_t>(*v);
        return std::nullopt;
    }
    if (!rt::is_number(text)) return std::nullopt;  // cheap refusal before the throwing parse
    std::optional<std::int16_t> n;
    rt::try_step([&] { n = rt::to_int16(text); });
    return n;
}

// Every `from` in the piece of text becomes `to`, of the same length, in place.
void rewrite(std::string& text, Span s, std::string_view from, std::string_view to) {
    const std::string_view piece(text.data() + s.at, s.size);
    for (std::size_t at = piece.find(from); at != std::string_view::npos; at = piece.find(from, at + from.size()))
        text.replace(s.at + at, to.size(), to);
}

class RecordReader {
public:
    RecordReader(std::string& text, std::vector<CardStore::Entry>& out) : text_(text), out_(out) {}

    // Appends the record's entries: one per set code, or one empty entry.
    void read(std::size_t begin, std::size_t end) {
        const std::size_t first = out_.size();
        out_.emplace_back();
        if (begin == end) return;
        cut(begin, end, '|', fields_, kFieldsRead);
        if (fields_.size() < 4 || fields_[3].size == 0) return;
        cut(fields_[3].at, fields_[3].at + fields_[3].size, ';', codes_, SIZE_MAX);
        numbers_.clear();
        // Numbers past the last set code are ignored: they stay together in one piece after it.
        if (fields_[2].size > 0) cut(fields_[2].at, fields_[2].at + fields_[2].size, ';', numbers_, codes_.size() + 1);
        if (fields_.size() > 4) rewrite(text_, fields_[4], "Magic Card", "Spell Card");
        if (fields_.size() > 5) rewrite(text_, fields_[5], "Magic", "Spell");
        const bool extra_deck = fields_.size() > kLastField && IsExtraDeckGroup(piece(fields_[4]));
        const CardKind kind = fields_.size() > 4 ? KindOf(piece(fields_[4])) : CardKind::Monster;
        for (std::size_t j = 0; j < codes_.size(); ++j) {
            if (j > 0) out_.emplace_back();
            fill(out_[first + j], j, extra_deck, kind);
        }
    }

private:
    static constexpr std::size_t kLastField = 10;   // the card text; later fields are ignored
    static constexpr std::size_t kFieldsRead = 12;  // enough to tell that field 10 is there

    std::string_view piece(Span s) const { return {text_.data() + s.at, s.size}; }

    // The pieces of text[begin, end) between separators, at most `most` of them (the last one
    // then runs to the end).
    void cut(std::size_t begin, std::size_t end, char sep, std::vector<Span>& out, std::size_t most) const {
        out.clear();
        const char* const base = text_.data();
        std::size_t start = begin;
        while (out.size() + 1 < most) {
            const void* at = std::memchr(base + start, sep, end - start);
            if (!at) break;
            const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(at) - base);
            out.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(p - start)});
            start = p + 1;
        }
        out.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
    }

    // Fills in field order and stops at the first missing piece; what was stored stays.
    void fill(CardStore::Entry& e, std::size_t j, bool extra_deck, CardKind kind) const {
        e.name = fields_[1];
        const auto n = j < numbers_.size() ? set_number(piece(numbers_[j])) : std::nullopt;
        if (!n) return;
        e.set_number = *n;
        e.set_code = codes_[j];
        if (fields_.size() > 4) e.kind = kind;  // with the type line
        Span* in_order[] = {&e.group, &e.attribute, &e.level, &e.icon, &e.atk, &e.def, &e.desc};
        for (std::size_t f = 4; f <= kLastField; ++f) {
            if (fields_.size() <= f) return;
            *in_order[f - 4] = fields_[f];
        }
        e.fusion = extra_deck;
    }

    std::string& text_;
    std::vector<CardStore::Entry>& out_;
    std::vector<Span> fields_, codes_, numbers_;
};

}  // namespace

std::string_view SetFileName(std::string_view command_line) {
    return command_line == "-ocg" ? kOcgSetFileName : kSetFileName;
}

CardStore ParseSetFile(std::string text, const SetFileProgress& progress) {
    if (text.empty()) return {};
    if (text.size() > UINT32_MAX) return {};  // never so: whole-file reads stop at 64 MiB

    const std::vector<RecordEnd> ends = record_ends(text);
    const std::size_t separators = ends.size();
    auto record = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1].next;
        const std::size_t end = i < separators ? ends[i].at : text.size();
        return std::pair{begin, end};
    };

    // Every record gives an entry, and about one in four is printed in more than one set (so in
    // the shipped sets): the records are read once, into room for that many entries.
    const std::size_t records = separators + 1;
    std::vector<CardStore::Entry> out;
    out.reserve(records + records / 4 + 16);

    RecordReader reader(text, out);
    int shown = 0;
    for (std::size_t i = 0; i <= separators; ++i) {
        if (i > 0 && progress) {
            const double ratio = static_cast<double>(i) / static_cast<double>(separators);
            const int percent = static_cast<int>(rt::round_half_even(ratio * 100));
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
        const auto [begin, end] = record(i);
        reader.read(begin, end);
    }
    // A set of many more printings than that grew its room by doubling: what it does not use is
    // given back.
    if (out.capacity() - out.size() > out.size() / 4) out.shrink_to_fit();
    return CardStore(std::move(text), std::move(out));
}

bool HoldsACard(const CardStore& cards) {
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (!cards.name(i).empty() && !cards.set_code(i).empty()) return true;
    return false;
}

}  // namespace tw
