#include "net/duel_frame.hpp"

#include <cstring>

#include "cards/log_coding.hpp"
#include "platform/rt/ansi.hpp"
#include "platform/rt/rt.hpp"

namespace tw {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits at s[at..], between min and max of them; the value, and at moved past them.
std::optional<int> digits(std::string_view s, std::size_t& at, std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (at + n < s.size() && n < max && is_digit(s[at + n])) ++n;
    if (n < min) return std::nullopt;
    const auto value = n == 0 ? 0 : rt::parse_digits(s.substr(at, n)).value();
    at += n;
    return static_cast<int>(value);
}

bool expect(std::string_view s, std::size_t& at, std::string_view what) {
    if (s.substr(at, what.size()) != what) return false;
    at += what.size();
    return true;
}

// The length of a stamp "(h:mm:ss AM) " at s[at..], 0 when there is none.
std::size_t stamp_length(std::string_view s, std::size_t at) {
    const std::size_t from = at;
    if (!expect(s, at, "(")) return 0;
    const auto h = digits(s, at, 1, 2);
    if (!h || *h < 1 || *h > 12 || !expect(s, at, ":")) return 0;
    const auto m = digits(s, at, 2, 2);
    if (!m || *m > 59 || !expect(s, at, ":")) return 0;
    const auto sec = digits(s, at, 2, 2);
    if (!sec || *sec > 59) return 0;
    if (!expect(s, at, " AM) ") && !expect(s, at, " PM) ")) return 0;
    return at - from;
}

// The frame number: decimal digits only, 0 to 255.
std::optional<int> frame_number(std::string_view s) {
    const auto value = rt::parse_digits(s, 255);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::string EncodeWire(std::string_view text) { return std::string(text); }
std::string DecodeWire(std::string_view text) {
    std::string scratch;
    return std::string(DecodeWire(text, scratch));
}
std::string_view DecodeWire(std::string_view text, std::string&) { return text; }

// The two markers are "^" and "~" side by side in either order, so removing them until none is
// left cancels neighbouring "^" and "~" like brackets: one pass with a stack gives the same text
// as repeated passes, in linear time. The same holds for any two distinct bytes.
std::string RemoveFrameMarkers(std::string_view text, std::string_view start, std::string_view end) {
    if (!HasFrameMarker(text, start, end)) return std::string(text);
    const bool mirrored = start.size() == 2 && end.size() == 2 && start[0] != start[1] && start[0] == end[1] &&
                          start[1] == end[0];
    if (!mirrored) {
        std::string s(text);
        for (;;) {
            const std::string t = rt::replace_all(rt::replace_all(s, start, ""), end, "");
            if (t == s) return s;
            s = t;
        }
    }
    const char a = start[0];
    const char b = start[1];
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!out.empty() && ((out.back() == a && c == b) || (out.back() == b && c == a))) {
            out.pop_back();
        } else {
            out += c;
        }
    }
    return out;
}

bool HasFrameMarker(std::string_view text, std::string_view start, std::string_view end) {
    const bool mirrored = start.size() == 2 && end.size() == 2 && start[0] != start[1] && start[0] == end[1] &&
                          start[1] == end[0];
    if (!mirrored) return text.find(start) != std::string_view::npos || text.find(end) != std::string_view::npos;
    // Either marker holds the byte a, so one search for it, looking at its neighbours, finds both.
    const char a = start[0];
    const char b = start[1];
    const char* const begin = text.data();
    const char* const last = begin + text.size();
    for (const char* p = begin; p < last;) {
        p = static_cast<const char*>(std::memchr(p, a, static_cast<std::size_t>(last - p)));
        if (!p) return false;
        if ((p + 1 < last && p[1] == b) || (p > begin && p[-1] == b)) return true;
        ++p;
    }
    return false;
}

std::string CutChatTimestamp(std::string_view command) {
    const std::size_t p = command.find("> ");
    if (p == std::string_view::npos) return std::string(command);
    const std::size_t n = stamp_length(command, p + 2);
    std::string out(command);
    if (n > 0) out.erase(p + 2, n);
    return out;
}

std::string FrameBody(std::string_view command, std::int32_t count, std::int32_t seq) {
    std::string body(command);
    body += "|$|";
    body += rt::cstr(count);
    body += '~';
    body += rt::cstr(seq);
    return body;
}

std::int32_t FrameTag(std::int32_t seat, std::int32_t cls) { return static_cast<std::int32_t>(10LL * seat + cls); }

std::string DuelFrame(std::int32_t tag, std::string_view encoded_body) {
    std::string frame(kFrameStart);
    frame += rt::chr(tag);
    frame += encoded_body;
    frame += kFrameEnd;
    return frame;
}

std::string XmlValue(std::string_view cp1252) {
    const std::string utf8 = rt::cp1252_to_utf8(cp1252);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string JabberDuelMessage(std::string_view peer, std::string_view server, std::string_view encoded_body) {
    return "<message id='zqm_1' to='" + XmlValue(peer) + ".plimvale@" + XmlValue(server) + "'><body>" +
           std::string(kFrameStart) + ToDottedDecimal(encoded_body) + std::string(kFrameEnd) + "</body></message>";
}

std::string ExtractFrames(std::string_view text) {
    std::string out;
    bool outside = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view two = text.substr(i, 2);
        if (two == kFrameStart) outside = false;
        if (two == kFrameEnd) {
            outside = true;
            out += kFrameEnd;
        }
        if (text[i] == '<') outside = true;
        if (!outside) out += text[i];
    }
    return out;
}

std::optional<FrameView> OpenFrameView(std::string_view piece, bool server_duel, std::string& scratch) {
    std::string_view text;
    bool clean = false;
    if (server_duel) {
        std::string frames = ExtractFrames(piece);
        if (frames.empty()) return std::nullopt;
        // A server duel's frame has no tag byte.
        auto decoded = FromDottedDecimal(RemoveFrameMarkers(frames));
        if (!decoded) return std::nullopt;  // not a body this program writes
        scratch = std::move(*decoded);
        text = DecodeWire(scratch, scratch);
    } else {
        // Taking the outer markers off first changes nothing: the removal cancels neighbouring
        // markers like brackets, and these two cancel each other whatever stands between them.
        const bool framed = piece.size() >= kFrameStart.size() + kFrameEnd.size() && piece.starts_with(kFrameStart) &&
                            piece.ends_with(kFrameEnd);
        const std::string_view body = framed ? piece.substr(kFrameStart.size(),
                                                            piece.size() - kFrameStart.size() - kFrameEnd.size())
                                             : piece;
        if (!framed || HasFrameMarker(body)) {
            scratch = RemoveFrameMarkers(body);
            text = scratch;
        } else {
            text = body;
        }
        if (text.empty()) return std::nullopt;
        text.remove_prefix(1);  // the tag byte: nothing depends on its value
        // No marker is left in text, nor in any part of it: unless decoding changed it, there is
        // nothing to look for again.
        const std::string_view decoded = DecodeWire(text, scratch);
        clean = decoded.data() == text.data() && decoded.size() == text.size();
        text = decoded;
    }
    if (!clean && HasFrameMarker(text)) {
        scratch = RemoveFrameMarkers(text);
        text = scratch;
    }
    if (text.find("&apos;") != std::string_view::npos) {
        scratch = rt::replace_all(text, "&apos;", "'");
        text = scratch;
    }
    if (text.empty()) return std::nullopt;

    // Written in place in what is returned: a frame view assembled aside and copied over cost
    // as much as the rest of the opening.
    std::optional<FrameView> out(std::in_place);
    const std::size_t tilde = text.rfind('~');
    if (tilde != std::string_view::npos) {
        out->number = frame_number(text.substr(tilde + 1));
        text = text.substr(0, tilde);
    }
    out->text = text;
    return out;
}

std::optional<FrameText> OpenFrame(std::string_view piece, bool server_duel) {
    std::string scratch;
    const auto view = OpenFrameView(piece, server_duel, scratch);
    if (!view) return std::nullopt;
    return FrameText{std::string(view->text), view->number};
}

std::size_t DuelFrameReader::first(Finder& f, std::string_view marker) {
    if (f.found != std::string::npos && f.found >= start_) return f.found;
    const std::size_t from = std::max(f.scanned, start_);
    const std::size_t at = find_marker(marker, from);
    if (at == std::string::npos) {
        // The last byte may begin a marker that the next bytes complete.
        f.scanned = buf_.size() > from ? buf_.size() - 1 : from;
        f.found = std::string::npos;
    } else {
        f.scanned = at;
        f.found = at;
    }
    return f.found;
}

// Both of a mirrored pair's markers hold the start marker's first byte, which is rare in what a
// frame carries, so searching for that byte alone passes over a frame's body in one search
// instead of stopping at each of its "~".
std::size_t DuelFrameReader::find_marker(std::string_view marker, std::size_t from) const {
    const char key = start_marker_.empty() ? '\0' : start_marker_[0];
    if (marker.size() != 2 || (marker[0] == key) == (marker[1] == key)) return buf_.find(marker, from);
    const bool key_first = marker[0] == key;
    const char other = key_first ? marker[1] : marker[0];
    const char* const data = buf_.data();
    const std::size_t size = buf_.size();
    for (std::size_t p = key_first ? from : from + 1; p < size; ++p) {
        const void* hit = std::memchr(data + p, key, size - p);
        if (!hit) break;
        p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (key_first) {
            if (p + 1 < size && data[p + 1] == other) return p;
        } else if (data[p - 1] == other) {
            return p - 1;
        }
    }
    return std::string::npos;
}

void DuelFrameReader::append(std::string_view bytes) {
    total_ += bytes.size();
    // What was taken is dropped once it is the larger part, so the buffer moves each byte a
    // bounded number of times.
    if (start_ > 0 && start_ >= buf_.size() / 2) {
        buf_.erase(0, start_);
        auto shift = [this](Finder& f) {
            f.scanned = f.scanned > start_ ? f.scanned - start_ : 0;
            f.found = f.found != std::string::npos && f.found >= start_ ? f.found - start_ : std::string::npos;
        };
        shift(open_);
        shift(close_);
        start_ = 0;
    }
    buf_.append(bytes);
}

void DuelFrameReader::settle() {
    if (start_ > 0 && start_ == buf_.size()) {
        buf_.clear();
        start_ = 0;
        open_ = Finder{};
        close_ = Finder{};
    }
}

void DuelFrameReader::clear() {
    buf_.clear();
    start_ = 0;
    open_ = Finder{};
    close_ = Finder{};
    unmarked_ = 0;
    skipping_ = false;
}

std::optional<DuelFrameReader::Piece> DuelFrameReader::next() {
    const auto view = next_view();
    if (!view) return std::nullopt;
    return Piece{view->kind, std::string(view->text)};
}

// Each cut falls at a place that the bytes alone decide (a marker, or a fixed distance from one
// or from the last piece), so a stream split anywhere is cut as the same stream in one piece.
std::optional<DuelFrameReader::PieceView> DuelFrameReader::next_view() {
    constexpr std::size_t npos = std::string::npos;
    settle();
    const std::size_t end_size = end_marker_.size();
    for (;;) {
        const std::size_t z = first(close_, end_marker_);
        const std::size_t y = first(open_, start_marker_);
        // The last byte may begin a marker that the next bytes complete; the rest can go.
        const std::size_t held_from = buf_.size() > start_ ? buf_.size() - 1 : start_;
        if (skipping_) {
            if (y == npos && z == npos) {
                consume(held_from - start_);
                return std::nullopt;
            }
            skipping_ = false;
            if (y < z)
                consume(y - start_);
            else
                consume(z + end_size - start_);
            continue;
        }
        const std::size_t marker = std::min(y, z);
        const std::size_t unmarked_end = marker == npos ? held_from : marker;
        if (unmarked_ + (unmarked_end - start_) > kMaxUnended) {
            consume(kMaxUnended + 1 - unmarked_);
            unmarked_ = 0;
            return PieceView{Piece::Garbled, {}};
        }
        if (marker == npos) {
            unmarked_ += unmarked_end - start_;
            consume(unmarked_end - start_);
            return std::nullopt;
        }
        unmarked_ = 0;
        if (y < z) {
            // A frame has begun at y; what stood before it goes with it.
            consume(y - start_);
            const std::size_t held = z == npos ? buf_.size() - y : z - y;
            if (held > kMaxUnended || (z != npos && held == kMaxUnended)) {
                consume(kMaxUnended);
                skipping_ = true;
                return PieceView{Piece::Garbled, {}};
            }
            if (z == npos) return std::nullopt;
            consume(z + end_size - start_);
            return PieceView{Piece::Frame, std::string_view(buf_).substr(y, z + end_size - y)};
        }
        // An end marker before any start: counted when no start marker is held at all.
        consume(z + end_size - start_);
        return PieceView{y == npos ? Piece::Garbled : Piece::Frame, {}};
    }
}

}  // namespace tw
