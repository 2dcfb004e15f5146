#include "relay/relay_frame.hpp"

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

#include "net/duel_frame.hpp"

namespace bh {

namespace {

int code(char c) { return static_cast<unsigned char>(c); }
char byte(int v) { return static_cast<char>(static_cast<unsigned char>(v)); }

constexpr std::size_t kKeyLength = 32;
// The tag byte and the four offsets before the layers, the fifth offset after them.
constexpr std::size_t kHead = 1 + 4;

// The 32 hex digits of the MD5 digest. The digest's context and the algorithm are made once
// per thread and reused: making and freeing them cost more than the digest of a short message.
void Md5Hex(std::string_view text, char* hex) {
    struct Md5 {
        EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        ~Md5() {
            EVP_MD_CTX_free(ctx);
            EVP_MD_free(md);
        }
    };
    thread_local Md5 m;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m.md || !m.ctx || EVP_DigestInit_ex(m.ctx, m.md, nullptr) != 1 ||
        EVP_DigestUpdate(m.ctx, text.data(), text.size()) != 1 || EVP_DigestFinal_ex(m.ctx, digest, &length) != 1 ||
        2 * length != kKeyLength)
        throw std::runtime_error("MD5 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 15];
    }
}

// The offsets' first four bytes, then the key and the message through both layers, then the
// fifth offset, written at out in one pass; the end of what was written, or nullptr when a byte
// passes 255 in the outer layer. out has room for 4 + 32 + message.size() + 1 bytes.
char* WritePayload(std::string_view message, const Offsets& o, char* out) {
    char key[kKeyLength];
    Md5Hex(message, key);
    for (int i = 0; i < 4; ++i) *out++ = byte(o[i]);
    std::size_t at = 0;  // the outer offset of the next byte
    int over = 0;        // any byte past 255
    auto wrap = [&](int b) {
        const int v = b + o[at];
        at = at == 4 ? 0 : at + 1;
        over |= v > 255;
        *out++ = byte(v);
    };
    for (char c : key) wrap(code(c));
    const int k = code(key[0]);
    for (char c : message) {
        int v = code(c) + k;
        if (v > 126) v -= 95;
        if (v < 256) wrap(v);  // a byte that would still pass 255 is left out
    }
    *out++ = byte(o[4]);
    return over ? nullptr : out;
}

// The message a payload carries, undone in one pass into out; false for a payload no sender
// makes. What out holds then is of no use.
bool ReadPayload(std::string_view payload, std::string& out) {
    if (payload.size() < 5) return false;
    const int o[5] = {code(payload[0]), code(payload[1]), code(payload[2]), code(payload[3]), code(payload.back())};
    const std::string_view body = payload.substr(4, payload.size() - 5);
    if (body.size() <= kKeyLength) return false;
    int low = 0;  // any byte below 0 in either layer
    std::size_t at = 0;
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        low |= code(body[i]) - o[at];
        at = at == 4 ? 0 : at + 1;
    }
    const int k = code(body[0]) - o[0];
    out.resize(body.size() - kKeyLength);
    char* w = out.data();
    for (std::size_t i = kKeyLength; i < body.size(); ++i) {
        const int u = code(body[i]) - o[at];
        at = at == 4 ? 0 : at + 1;
        int v = u - k;
        if (v > 126) v -= 126;
        if (v < 32) v += 95;
        low |= u | v;
        *w++ = byte(v);
    }
    return low >= 0;
}

}  // namespace

std::string MD5String(std::string_view text) {
    std::string out(kKeyLength, '\0');
    Md5Hex(text, out.data());
    return out;
}

std::string InnerShift(std::string_view text, int k) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        int v = code(c) + k;
        if (v > 126) v -= 95;
        if (v < 256) out += byte(v);
    }
    return out;
}

std::optional<std::string> OuterWrap(std::string_view s, const Offsets& o) {
    std::string out;
    out.reserve(s.size() + 5);
    for (int i = 0; i < 4; ++i) out += byte(o[i]);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int v = code(s[i]) + o[i % 5];
        if (v > 255) return std::nullopt;
        out += byte(v);
    }
    out += byte(o[4]);
    return out;
}

std::string OuterUnwrap(std::string_view w) {
    if (w.size() < 5) return {};
    const Offsets o = {code(w[0]), code(w[1]), code(w[2]), code(w[3]), code(w.back())};
    const std::string_view body = w.substr(4, w.size() - 5);
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const int v = code(body[i]) - o[i % 5];
        if (v < 0) return {};
        out += byte(v);
    }
    return out;
}

std::optional<std::string> EncodeMessage(std::string_view message, const Offsets& o) {
    std::string payload(4 + kKeyLength + message.size() + 1, '\0');
    char* end = WritePayload(message, o, payload.data());
    if (!end) return std::nullopt;
    payload.resize(static_cast<std::size_t>(end - payload.data()));
    return payload;
}

std::string DecodeMessage(std::string_view payload) {
    std::string out;
    if (!ReadPayload(payload, out)) return {};
    return out;
}

std::optional<std::string> RelayFrame(std::string_view message, const Offsets& o) {
    std::string frame(kRelayFrameStart.size() + kHead + kKeyLength + message.size() + 1 + kRelayFrameEnd.size(), '\0');
    char* p = frame.data();
    std::memcpy(p, kRelayFrameStart.data(), kRelayFrameStart.size());
    p += kRelayFrameStart.size();
    *p++ = '\0';
    char* const payload = p;
    p = WritePayload(message, o, p);
    if (!p) return std::nullopt;
    // Bytes above 126 can shift onto FE and FF; a marker inside the payload would end the frame
    // early at the receiver and garble what follows.
    if (tw::HasFrameMarker(std::string_view(payload, static_cast<std::size_t>(p - payload)), kRelayFrameStart,
                           kRelayFrameEnd))
        return std::nullopt;
    std::memcpy(p, kRelayFrameEnd.data(), kRelayFrameEnd.size());
    p += kRelayFrameEnd.size();
    frame.resize(static_cast<std::size_t>(p - frame.data()));
    return frame;
}

std::string OpenRelayFrame(std::string_view piece) {
    // As with the duel frame, the outer markers cancel each other whatever stands between
    // them, so only a marker inside the body calls for the whole removal.
    const bool framed = piece.size() >= kRelayFrameStart.size() + kRelayFrameEnd.size() &&
                        piece.starts_with(kRelayFrameStart) && piece.ends_with(kRelayFrameEnd);
    const std::string_view body = framed ? piece.substr(kRelayFrameStart.size(),
                                                        piece.size() - kRelayFrameStart.size() - kRelayFrameEnd.size())
                                         : piece;
    std::string cleaned;
    std::string_view text = body;
    if (!framed || tw::HasFrameMarker(body, kRelayFrameStart, kRelayFrameEnd)) {
        cleaned = tw::RemoveFrameMarkers(body, kRelayFrameStart, kRelayFrameEnd);
        text = cleaned;
    }
    if (text.empty()) return {};
    std::string out;
    if (!ReadPayload(text.substr(1), out)) return {};  // the tag: nothing depends on it
    return out;
}

}  // namespace bh
