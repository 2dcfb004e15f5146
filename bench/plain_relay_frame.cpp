/*
 * Encodes messages into relay frames and decodes pieces back, then checks both against bh's own
 * versions. RelayFrame takes the MD5 digest of the message through OpenSSL and writes it as 32
 * lower-case hex characters used as a key. It shifts each message byte by the key's first
 * character, then passes the key and the shifted bytes through an outer layer that adds the five
 * offsets in turn. The frame is the start marker, a zero tag byte, the first four offsets, that
 * layered text, the fifth offset and the end marker. OpenRelayFrame undoes the layers in reverse
 * order.
 */
#include "bench/plain_relay_frame.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace plain {

namespace {

constexpr std::string_view kStart = bh::kRelayFrameStart;
constexpr std::string_view kEnd = bh::kRelayFrameEnd;

// Byte values are handled as 0 to 255, so signed chars never give negative arithmetic.
int code(char c) { return static_cast<unsigned char>(c); }
char byte(int v) { return static_cast<char>(static_cast<unsigned char>(v)); }

bool HasMarker(std::string_view s) {
    return s.find(kStart) != std::string_view::npos || s.find(kEnd) != std::string_view::npos;
}

// Erasing one marker can join the bytes around it into a new marker, so passes repeat until one of
// them removes nothing.
std::string RemoveMarkers(std::string_view piece) {
    std::string s(piece);
    for (bool removed = true; removed;) {
        removed = false;
        for (std::string_view m : {kStart, kEnd})
            for (std::size_t at; (at = s.find(m)) != std::string::npos; removed = true) s.erase(at, m.size());
    }
    return s;
}

}  // namespace

std::optional<std::string> RelayFrame(std::string_view message, const bh::Offsets& o) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    char key[32];
    // High nibble first: a digest byte 0x3c becomes "3c".
    for (unsigned int i = 0; i < 16; ++i) {
        key[2 * i] = kHex[digest[i] >> 4];
        key[2 * i + 1] = kHex[digest[i] & 15];
    }
    // The inner shift k is the code of a hex character, so 48 to 57 or 97 to 102.
    const int k = code(key[0]);

    std::string frame(kStart);
    frame.reserve(2 + 1 + 4 + 32 + message.size() + 1 + 2);
    frame += '\0';
    for (int i = 0; i < 4; ++i) frame += byte(o[i]);
    std::size_t n = 0;  // bytes through the outer layer so far
    // The counter runs on across key and message, so byte n gets offset n mod 5, and any sum over
    // 255 makes the whole frame fail. With offsets 33 to 37, a key starting with '0' (48) gives
    // 81.
    auto wrap = [&](int b) {
        const int v = b + o[n++ % 5];
        if (v > 255) return false;
        frame += byte(v);
        return true;
    };
    for (char c : key)
        if (!wrap(code(c))) return std::nullopt;
    for (char c : message) {
        // Inner layer: with k = 99 ('c'), 'a' (97) gives 196, which is over 126 and so becomes
        // 101. A shifted value of 256 or more is left out of the frame and does not fail it.
        int v = code(c) + k;
        if (v > 126) v -= 95;
        if (v < 256 && !wrap(v)) return std::nullopt;
    }
    frame += byte(o[4]);
    // A marker anywhere past the first three bytes of the encoded text means no frame is produced.
    if (HasMarker(std::string_view(frame).substr(3))) return std::nullopt;
    frame += kEnd;
    return frame;
}

std::string OpenRelayFrame(std::string_view piece) {
    std::string cleaned;
    std::string_view text;
    const bool framed = piece.size() >= 4 && piece.substr(0, 2) == kStart && piece.substr(piece.size() - 2) == kEnd;
    // If the piece is not framed as a whole, or holds markers inside, every marker is removed from
    // the whole piece, and what remains is read from its first byte as the tag.
    if (framed && !HasMarker(piece.substr(2, piece.size() - 4))) {
        text = piece.substr(2, piece.size() - 4);
    } else {
        cleaned = RemoveMarkers(piece);
        text = cleaned;
    }
    if (text.empty()) return {};
    // The tag byte is dropped whatever its value.
    const std::string_view payload = text.substr(1);  // the tag
    if (payload.size() < 5) return {};
    // Four offsets lead the payload and the fifth ends it; the body lies between them.
    const bh::Offsets o = {code(payload[0]), code(payload[1]), code(payload[2]), code(payload[3]),
                           code(payload.back())};
    const std::string_view body = payload.substr(4, payload.size() - 5);
    // The body must hold the 32-byte key and at least one message byte. Otherwise, as on every
    // failure below, the result is empty, the same as for an empty message.
    if (body.size() <= 32) return {};
    std::string out;
    out.reserve(body.size() - 32);
    int k = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // i restarts at 0 for the body, as the encoder's counter did; a byte below its offset
        // fails the piece.
        int v = code(body[i]) - o[i % 5];
        if (v < 0) return {};
        if (i == 0) k = v;
        if (i < 32) continue;
        // The inner shift is taken off with k from the first key byte, and the value is brought
        // back into range by these two folds.
        v -= k;
        if (v > 126) v -= 126;
        if (v < 32) v += 95;
        if (v < 0) return {};
        out += byte(v);
    }
    return out;
}

// Every message is encoded under every offset set, and the results, absent or not, must be equal.
// The frames produced, plus malformed pieces, must then decode equally.
bool MatchesRelay(std::string& why) {
    auto bytes = [](std::initializer_list<int> codes) {
        std::string s;
        for (int c : codes) s += byte(c);
        return s;
    };
    std::vector<std::string> messages = {"",
                                         "x",
                                         "pd~c",
                                         "mi~Ann:20:1:0:",
                                         "ch~<Ann> it&apos;s a ~^ and a ^~",
                                         "ch~ \xda\xd8",
                                         "ch~%\xda\xda",
                                         "ch~(\xd6\xd4",
                                         bytes({214, 215, 255, 0, 1}),
                                         std::string(300, 'z')};
    std::string every;
    for (int b = 0; b < 256; ++b) every += byte(b);
    messages.push_back(every);
    for (int b = 0; b < 256; ++b) messages.push_back("ch~" + std::string(1, byte(b)) + "a");
    const std::vector<bh::Offsets> offsets = {
        {33, 34, 35, 36, 37}, {41, 41, 41, 41, 41}, {33, 33, 33, 33, 33}, {0, 0, 0, 0, 0}, {41, 39, 37, 35, 33}};

    std::vector<std::string> pieces;
    for (const auto& m : messages) {
        for (const auto& o : offsets) {
            const auto mine = RelayFrame(m, o);
            const auto theirs = bh::RelayFrame(m, o);
            if (mine != theirs) {
                why = "encoding differs for a message of " + std::to_string(m.size()) + " bytes";
                return false;
            }
            if (mine) pieces.push_back(*mine);
        }
    }
    // One of the encoded frames, and its inside without the end markers, seed pieces with markers
    // moved, nested, missing or added and bytes below their offsets.
    const std::string frame = pieces[2];
    const std::string_view inner = std::string_view(frame).substr(2, frame.size() - 4);
    for (const std::string& extra : {
             std::string(),
             std::string(kStart),
             std::string(kEnd),
             std::string(kStart) + std::string(kEnd),
             std::string(kStart) + std::string(1, '\0') + std::string(kEnd),
             frame.substr(0, 8) + std::string(kEnd),
             // Markers inside the body, nested and split, and a marker standing for the tag.
             std::string(kStart) + std::string(inner.substr(0, 10)) + std::string(kStart) + std::string(kEnd) +
                 std::string(inner.substr(10)) + std::string(kEnd),
             std::string(kStart) + std::string(inner.substr(0, 10)) + "\xFE\xFE\xFF\xFF" +
                 std::string(inner.substr(10)) + std::string(kEnd),
             std::string(kStart) + std::string(kEnd) + std::string(kStart) + std::string(inner) + std::string(kEnd),
             std::string(inner),
             "x" + frame,
             frame + "x",
             frame.substr(0, frame.size() - 1),
             // Bytes below their offsets, in the key and in the message.
             std::string(kStart) + bytes({0, 33, 34, 35, 36, 0}) + std::string(40, '\x50') + std::string(kEnd),
             std::string(kStart) + bytes({0, 1, 1, 1, 1}) + std::string(33, '\x30') + "\x02\x01" + std::string(kEnd),
             std::string(kStart) + bytes({0, 1, 1, 1, 1}) + std::string(33, '\x66') + "\x10\x01" + std::string(kEnd),
         })
        pieces.push_back(extra);
    for (const auto& p : pieces) {
        if (OpenRelayFrame(p) != bh::OpenRelayFrame(p)) {
            why = "decoding differs for a piece of " + std::to_string(p.size()) + " bytes";
            return false;
        }
    }
    return true;
}

}  // namespace plain
