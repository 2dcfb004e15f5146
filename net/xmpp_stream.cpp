/*
 * Reads an XMPP byte stream in pieces and yields each top-level stanza with its name, its id, type
 * and from, and the text of its first body child, with XML references decoded. Bytes go in through
 * append. Each call of next runs the one-byte state machine in step over what is buffered and
 * returns one finished stanza at a time, so callers append and then call next until it gives
 * nothing. depth_ counts open elements: 0 before the stream's root, 1 between stanzas, 2 inside a
 * stanza, 3 inside its body. A stanza with an overlong name or kept attribute is dropped while
 * reading goes on; a syntax error, an overlong body, too deep nesting or a stanza left open past
 * max_open_ms sets Broken, and from then on nothing is taken or yielded until clear.
 */
#include "net/xmpp_stream.hpp"

#include <cstdint>

#include "platform/rt/rt.hpp"

namespace tw {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes that may stand in a name: everything but blanks and XML's own signs.
bool IsNameByte(char c) {
    switch (c) {
        case '<':
        case '>':
        case '/':
        case '=':
        case '\'':
        case '"':
        case '&':
        case '?':
        case '!': return false;
        // Bytes of 0x80 and up pass, so UTF-8 names are read whole; control bytes below 0x20 do
        // not.
        default: return !IsSpace(c) && static_cast<unsigned char>(c) >= 0x20;
    }
}

// Encodes a code point as 1 to 4 UTF-8 bytes. XmlUnescape passes only what NumericReference
// accepts, at most 0x10FFFF. Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A numeric reference's character ("#65", "#x41"), when it names one XML allows.
std::optional<std::uint32_t> NumericReference(std::string_view ref) {
    if (ref.size() < 2 || ref[0] != '#') return std::nullopt;
    const bool hex = ref[1] == 'x';
    std::string_view digits = ref.substr(hex ? 2 : 1);
    // At most eight digits; "#" alone or "#x" with no digits gives nullopt.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    const auto value = rt::parse_digits(digits, UINT32_MAX, hex ? 16 : 10);
    if (!value) return std::nullopt;
    const auto cp = static_cast<std::uint32_t>(*value);
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    // A surrogate, 0xFFFE, 0xFFFF or a control other than tab, LF and CR is refused, and the
    // reference stays as literal text.
    if (!allowed) return std::nullopt;
    return cp;
}

}  // namespace

// Decodes the five named entities and numeric references. An '&' that names neither, or that has
// no ';' within the next 12 bytes, is copied as it stands, and scanning resumes at the byte after
// it.
std::string XmlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // Every reference is short; a ';' further on belongs to something else.
        const std::size_t semi = text.substr(i + 1, 12).find(';');
        if (semi == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        // Example: for "&#x41;" at i, semi is 4 and ref is "#x41"; 'A' is appended and i moves on
        // by 6, past the ';'.
        const std::string_view ref = text.substr(i + 1, semi);
        const char* named = ref == "amp"    ? "&"
                            : ref == "lt"   ? "<"
                            : ref == "gt"   ? ">"
                            : ref == "apos" ? "'"
                            : ref == "quot" ? "\""
                                            : nullptr;
        if (named) {
            out += named;
        } else if (auto cp = NumericReference(ref)) {
            AppendUtf8(out, *cp);
        } else {
            out += text[i++];
            continue;
        }
        i += semi + 2;
    }
    return out;
}

void XmppStreamScanner::append(std::string_view bytes, std::int64_t now_ms) {
    // Once the stream is broken or its root has closed, bytes are refused. now_ms is the time
    // next() stamps on a stanza that opens in these bytes.
    if (broken() || ended_) return;
    now_ms_ = now_ms;
    // What has been read is kept by the state, never by the bytes: they can go.
    if (pos_ > 0 && pos_ >= buf_.size() / 2) {
        // Compacts only when at least half the buffer has been read: with 100 bytes and pos_ at
        // 60, the first 60 go.
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    buf_.append(bytes);
}

// Returns at most one stanza per call and leaves pos_ just after the byte that finished it; the
// rest stays buffered for the next call.
std::optional<XmppStanza> XmppStreamScanner::next() {
    while (pos_ < buf_.size() && !broken() && !ended_) {
        const bool done = step(buf_[pos_++]);
        if (between_stanzas())
            open_since_ms_ = -1;
        else if (open_since_ms_ < 0)
            open_since_ms_ = now_ms_;
        if (done) {
            auto out = std::move(done_);
            done_.reset();
            return out;
        }
    }
    // Only when every byte was read; a stop for Broken or an ended stream keeps the unread bytes.
    // The timeout is checked only here, so a stanza still open max_open_ms after it began breaks
    // the stream on a call that ran out of bytes.
    if (pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
        // All that came is read and the stanza it belongs to is still open.
        if (open_since_ms_ >= 0 && now_ms_ - open_since_ms_ >= max_open_ms) state_ = State::Broken;
    }
    return std::nullopt;
}

void XmppStreamScanner::clear() {
    // A fresh scanner, except that max_open_ms is carried over the reset.
    const std::int64_t limit = max_open_ms;
    *this = XmppStreamScanner{};
    max_open_ms = limit;
}

void XmppStreamScanner::reset_stanza() {
    stanza_ = XmppStanza{};
    in_body_ = false;
    dropped_ = false;
}

// A body past kMaxBody breaks the whole stream, not just the stanza. A dropped stanza's text is
// thrown away.
void XmppStreamScanner::add_body(std::string_view text) {
    if (dropped_ || broken()) return;
    if (stanza_.body.size() + text.size() > kMaxBody) {
        state_ = State::Broken;
        stanza_.body.clear();
        return;
    }
    stanza_.body.append(text);
}

// Text is unescaped only at the next '<', so a reference is never split between two append calls.
void XmppStreamScanner::flush_text() {
    if (!text_.empty()) add_body(XmlUnescape(text_));
    text_.clear();
}

// Only a stanza's own start tag has attributes worth keeping.
void XmppStreamScanner::begin_element() {
    // At depth 1 this start tag opens a stanza. name_ holds at most kMaxName + 1 bytes, and that
    // extra byte is what marks a name as too long.
    if (depth_ == 1) {
        reset_stanza();
        if (name_.size() > kMaxName) dropped_ = true;
        stanza_.name = name_;
    }
}

// Keeps only id, type and from, and only from a stanza's own start tag; every other attribute is
// read and forgotten.
void XmppStreamScanner::end_attribute() {
    if (depth_ != 1) return;
    std::string* to = attr_name_ == "id"     ? &stanza_.id
                      : attr_name_ == "type" ? &stanza_.type
                      : attr_name_ == "from" ? &stanza_.from
                                             : nullptr;
    if (!to) return;
    // A kept attribute longer than kMaxValue drops the stanza rather than passing it on cut short.
    if (long_value_) {
        dropped_ = true;
        return;
    }
    *to = XmlUnescape(value_);
}

// Returns true only when a self-closing stanza at depth 1, such as <presence/>, was not dropped.
bool XmppStreamScanner::finish_start(bool empty) {
    state_ = State::Text;
    // The first start tag is the stream's root; a self-closing root ends the stream at once.
    if (depth_ == 0) {
        opened_ = true;
        if (empty)
            ended_ = true;
        else
            depth_ = 1;
        return false;
    }
    if (depth_ == 1) {
        if (empty) {
            if (!dropped_) done_ = std::move(stanza_);
            reset_stanza();
            return done_.has_value();
        }
        depth_ = 2;
        return false;
    }
    // Only the first body directly inside the stanza counts. Text of a second body, or of elements
    // nested in the body at depth 4, is not kept.
    if (depth_ == 2 && !empty && name_ == "body" && !stanza_.has_body) {
        stanza_.has_body = true;
        in_body_ = true;
    }
    // Self-closing elements leave the depth as it is; an open one past kMaxDepth breaks the
    // stream.
    if (!empty && ++depth_ > kMaxDepth) state_ = State::Broken;
    return false;
}

bool XmppStreamScanner::finish_end() {
    state_ = State::Text;
    // An end tag with nothing open cannot close anything and breaks the stream.
    if (depth_ == 0) {
        state_ = State::Broken;
        return false;
    }
    --depth_;
    // The root's end tag: nothing more is read, and append refuses further bytes.
    if (depth_ == 0) {
        ended_ = true;
        return false;
    }
    // Back at depth 2, a child of the stanza has closed, so any body ends here.
    if (depth_ == 2) in_body_ = false;
    if (depth_ == 1) {
        if (!dropped_) done_ = std::move(stanza_);
        reset_stanza();
        return done_.has_value();
    }
    return false;
}

// Feeds one byte to the state machine. Returns true when that byte completed a stanza, which then
// waits in done_.
bool XmppStreamScanner::step(char c) {
    switch (state_) {
        case State::Text:
            if (c == '<') {
                flush_text();
                if (!broken()) state_ = State::Lt;
            } else if (in_body_ && depth_ == 3 && !dropped_) {
                // Text outside a body, and all text of dropped stanzas, is not stored.
                text_ += c;
                if (text_.size() > kMaxBody) {
                    state_ = State::Broken;
                    text_.clear();
                }
            }
            return false;
        case State::Lt:
            name_.clear();
            if (c == '/') {
                state_ = State::EndName;
            } else if (c == '?') {
                tail_.clear();
                state_ = State::Pi;
            } else if (c == '!') {
                tail_.clear();
                state_ = State::Bang;
            } else if (IsNameByte(c)) {
                name_ += c;
                state_ = State::StartName;
            } else {
                state_ = State::Broken;
            }
            return false;
        case State::StartName:
            if (IsNameByte(c)) {
                // Bytes past kMaxName + 1 are skipped, not stored, while the name is still read to
                // its end.
                if (name_.size() <= kMaxName) name_ += c;
                return false;
            }
            begin_element();
            if (IsSpace(c))
                state_ = State::InTag;
            else if (c == '/')
                state_ = State::SelfClose;
            else if (c == '>')
                return finish_start(false);
            else
                state_ = State::Broken;
            return false;
        case State::InTag:
            if (IsSpace(c)) return false;
            if (c == '/')
                state_ = State::SelfClose;
            else if (c == '>')
                return finish_start(false);
            else if (IsNameByte(c)) {
                attr_name_.assign(1, c);
                state_ = State::AttrName;
            } else {
                state_ = State::Broken;
            }
            return false;
        case State::AttrName:
            if (IsNameByte(c)) {
                if (attr_name_.size() <= kMaxName) attr_name_ += c;
            } else if (IsSpace(c)) {
                state_ = State::AfterAttrName;
            } else if (c == '=') {
                state_ = State::BeforeValue;
            } else {
                state_ = State::Broken;
            }
            return false;
        case State::AfterAttrName:
            if (c == '=')
                state_ = State::BeforeValue;
            else if (!IsSpace(c))
                state_ = State::Broken;
            return false;
        case State::BeforeValue:
            if (c == '\'' || c == '"') {
                quote_ = c;
                value_.clear();
                long_value_ = false;
                state_ = State::Value;
            } else if (!IsSpace(c)) {
                state_ = State::Broken;
            }
            return false;
        case State::Value:
            if (c == quote_) {
                end_attribute();
                state_ = State::InTag;
            } else if (c == '<') {
                state_ = State::Broken;
            } else if (depth_ == 1 && !long_value_) {
                // Values are gathered only on a stanza's own start tag. Past kMaxValue the text is
                // discarded and long_value_ marks it for end_attribute.
                value_ += c;
                if (value_.size() > kMaxValue) {
                    long_value_ = true;
                    value_.clear();
                }
            }
            return false;
        case State::SelfClose:
            if (c == '>') return finish_start(true);
            state_ = State::Broken;
            return false;
        case State::EndName:
            // End tags are not matched against their start: only the depth counts.
            if (c == '>') return finish_end();
            if (IsSpace(c))
                state_ = State::AfterEndName;
            else if (!IsNameByte(c))
                state_ = State::Broken;
            return false;
        case State::AfterEndName:
            if (c == '>') return finish_end();
            if (!IsSpace(c)) state_ = State::Broken;
            return false;
        case State::Bang: {
            // "<!--" opens a comment and "<![CDATA[" a section of plain text; nothing else may.
            tail_ += c;
            static constexpr std::string_view kComment = "--";
            static constexpr std::string_view kCData = "[CDATA[";
            if (tail_ == kComment) {
                tail_.clear();
                state_ = State::Comment;
            } else if (tail_ == kCData) {
                tail_.clear();
                state_ = State::CData;
            } else if (!kComment.starts_with(tail_) && !kCData.starts_with(tail_)) {
                // Anything else after "<!", such as a DOCTYPE, breaks the stream as soon as no
                // prefix can still match.
                state_ = State::Broken;
            }
            return false;
        }
        case State::Comment:
        case State::Pi:
        case State::CData: {
            // tail_ keeps only the last bytes, as many as the end marker has, so the end is found
            // however long the section is.
            const std::string_view end = state_ == State::Comment ? "-->" : state_ == State::Pi ? "?>" : "]]>";
            tail_ += c;
            if (tail_.size() > end.size()) tail_.erase(0, 1);
            // CDATA inside a body goes straight into the body byte by byte, not through text_, so
            // it is never unescaped.
            if (state_ == State::CData && in_body_ && depth_ == 3) {
                add_body(std::string_view(&c, 1));
                if (broken()) return false;
            }
            if (tail_ == end) {
                // The section's own "]]>" went into the body with its text.
                if (state_ == State::CData && in_body_ && depth_ == 3 && !dropped_)
                    stanza_.body.resize(stanza_.body.size() - end.size());
                tail_.clear();
                state_ = State::Text;
            }
            return false;
        }
        case State::Broken: return false;
    }
    return false;
}

}  // namespace tw
