#pragma once
// The hash of the tables built over a set file's texts (the card index's names, the card store's
// set codes). A set file is anyone's text: under a hash known in advance, texts can be chosen to
// share one slot, and a table probing past all of them at each entry makes the start grow with
// the square of their number. So the hash is keyed (SipHash-1-3), with a key each table draws
// afresh when it is built.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>

namespace tw {

using HashKey = std::array<std::uint64_t, 2>;

// A key no set file can know: the system's entropy, or failing that the clocks.
inline HashKey FreshHashKey() {
    HashKey key{};
    try {
        std::random_device dev;
        for (auto& k : key) k = (static_cast<std::uint64_t>(dev()) << 32) ^ dev();
    } catch (...) {
        key[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key[1] = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    return key;
}

// SipHash-1-3 of the text under key, read eight bytes at a time (the first the lowest, a short
// last word padded with zeros) and each word as word(w): as it is, or lower-cased.
template <class Word>
std::uint64_t KeyedHash(const HashKey& key, std::string_view text, Word word) {
    auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    std::uint64_t v0 = key[0] ^ 0x736f6d6570736575ull, v1 = key[1] ^ 0x646f72616e646f6dull,
                  v2 = key[0] ^ 0x6c7967656e657261ull, v3 = key[1] ^ 0x7465646279746573ull;
    auto round = [&] {
        v0 += v1;
        v1 = rotl(v1, 13) ^ v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotl(v1, 17) ^ v2;
        v2 = rotl(v2, 32);
    };
    auto absorb = [&](std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data() + i, 8);
        absorb(word(w));
    }
    std::uint64_t last = 0;
    for (std::size_t k = 0; i + k < text.size(); ++k)
        last |= std::uint64_t{static_cast<unsigned char>(text[i + k])} << (8 * k);
    absorb(word(last) | std::uint64_t{text.size()} << 56);
    v2 ^= 0xFF;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// The text's own bytes.
inline std::uint64_t KeyedHash(const HashKey& key, std::string_view text) {
    return KeyedHash(key, text, [](std::uint64_t w) { return w; });
}

// Eight bytes with their ASCII capitals lower-cased, all at once; the other bytes as they are.
// Only for bytes below 0x80 (the additions carry into the next byte otherwise).
inline std::uint64_t LowerAsciiWord(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t from_a = w + (0x80 - 'A') * kOnes;      // top bit: at least 'A'
    const std::uint64_t past_z = w + (0x80 - 'Z' - 1) * kOnes;  // top bit: past 'Z'
    return w | ((from_a & ~past_z & 0x80 * kOnes) >> 2);        // 0x80 >> 2 is the case bit
}

}  // namespace tw
