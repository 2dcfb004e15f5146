/*
 * Codes game log text by XORing each byte with kLogKey at that byte's position in the whole text,
 * then writing each result as decimal digits with dots between them and CR LF at the end. Code
 * keeps the plain text and coding it made last. When a later head plus tail begins with that text,
 * only the added characters are coded, and Unchanged tells the file writer how many leading bytes
 * it may keep.
 */
#include "cards/game_log_writer.hpp"

#include <algorithm>

#include "cards/log_coding.hpp"

namespace tw {

namespace {

// The decimal digits of every byte code, for the coding's inner loop.
struct ByteDigits {
    // Each code's digits without a terminator; size holds how many of the up to three are used.
    char text[256][4];
    unsigned char size[256];
    ByteDigits() {
        for (unsigned code = 0; code < 256; ++code) {
            const std::string digits = std::to_string(code);
            size[code] = static_cast<unsigned char>(digits.size());
            digits.copy(text[code], digits.size());
        }
    }
};
const ByteDigits kByteDigits;

}  // namespace

const std::string& GameLogWriter::Code(std::string_view head, std::string_view tail) {
    const std::size_t total = head.size() + tail.size();
    const std::size_t in_head = std::min(plain_.size(), head.size());
    // Checks that head + tail begins with plain_ without joining them: with plain_ "abc", head
    // "ab" and tail "cd", in_head is 2, and tail's first byte "c" is compared with plain_'s last.
    const bool extends = !coded_.empty() && total >= plain_.size() &&
                         head.compare(0, in_head, std::string_view(plain_).substr(0, in_head)) == 0 &&
                         tail.compare(0, plain_.size() - in_head, std::string_view(plain_).substr(in_head)) == 0;
    if (!extends) {
        plain_.clear();
        coded_ = "\r\n";
    }
    // Nothing new keeps the whole coding; else it is the same up to its closing line end.
    same_ = !extends ? 0 : total == plain_.size() ? coded_.size() : coded_.size() - 2;
    // At most a dot and three digits a character, written in place.
    const std::size_t start = coded_.size() - 2;
    // Room for a dot and three digits per new character plus CR LF, starting where the old closing
    // CR LF was, so that line end is written over; the resize after the loop trims unused room.
    coded_.resize(start + (total - plain_.size()) * 4 + 2);
    char* out = coded_.data() + start;
    // i starts at the old text's length, so the key position carries on from where the last coding
    // stopped.
    std::size_t i = plain_.size(), part_start = 0;
    for (std::string_view part : {head, tail}) {
        for (; i < part_start + part.size(); ++i) {
            if (i > 0) *out++ = '.';
            const unsigned code = static_cast<unsigned char>(part[i - part_start]) ^
                                  static_cast<unsigned char>(kLogKey[i % kLogKey.size()]);
            for (unsigned d = 0; d < kByteDigits.size[code]; ++d) *out++ = kByteDigits.text[code][d];
        }
        part_start += part.size();
    }
    *out++ = '\r';
    *out++ = '\n';
    coded_.resize(static_cast<std::size_t>(out - coded_.data()));
    if (plain_.size() < head.size()) plain_.append(head.substr(plain_.size()));
    plain_.append(tail.substr(plain_.size() - head.size()));
    return coded_;
}

void GameLogWriter::Forget() {
    // Swapping with empty strings frees their storage, which clear would keep.
    std::string().swap(plain_);
    std::string().swap(coded_);
    same_ = 0;
}

void GameLogWriter::CancelPending() {
    if (timer_ && reactor_) reactor_->cancel_timer(timer_);
    timer_ = 0;
}

}  // namespace tw
