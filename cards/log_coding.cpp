#include "cards/log_coding.hpp"

#include "platform/rt/rt.hpp"

namespace tw {

std::string LogScramble(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^
                                   static_cast<unsigned char>(kLogKey[i % kLogKey.size()]));
    return out;
}

std::string ToDottedDecimal(std::string_view text) {
    std::string out;
    // Each byte takes at most three digits plus one dot.
    out.reserve(text.size() * 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += '.';
        out += std::to_string(static_cast<unsigned char>(text[i]));
    }
    return out;
}

std::optional<std::string> FromDottedDecimal(std::string_view dotted) {
    std::string out;
    // Without this, an empty text would split into one empty piece and be refused; instead it
    // decodes to the empty text.
    if (dotted.empty()) return out;
    out.reserve(dotted.size() / 2 + 1);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = dotted.find('.', start);
        // With no dot left, the piece runs to the end of the text.
        std::string_view piece = dotted.substr(start,
                                               end == std::string_view::npos ? std::string_view::npos : end - start);
        if (piece.empty()) return std::nullopt;
        // A piece past 255 or holding a non-digit refuses the whole text.
        const auto value = rt::parse_digits(piece, 255);
        if (!value) return std::nullopt;
        out += static_cast<char>(*value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string ScrambleLog(std::string_view text) { return ToDottedDecimal(LogScramble(text)); }

}  // namespace tw
