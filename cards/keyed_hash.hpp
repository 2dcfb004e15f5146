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

// SipHash-1-3 of the text under key, each byte read as byte(b) (as it is, or lower-cased).
template <class Byte>
std::uint64_t KeyedHash(const HashKey& key, std::string_view text, Byte byte) {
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
    // Eight bytes at a time, the first the lowest.
    auto word = [&](std::size_t from, std::size_t count) {
        std::uint64_t w = 0;
        for (std::size_t k = 0; k < count; ++k)
            w |= std::uint64_t{byte(static_cast<unsigned char>(text[from + k]))} << (8 * k);
        return w;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) absorb(word(i, 8));
    absorb(word(i, text.size() - i) | std::uint64_t{text.size()} << 56);
    v2 ^= 0xFF;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// The text's own bytes.
inline std::uint64_t KeyedHash(const HashKey& key, std::string_view text) {
    return KeyedHash(key, text, [](unsigned char b) { return b; });
}

}  // namespace tw
