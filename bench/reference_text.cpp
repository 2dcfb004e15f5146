/*
 * Holds what the two card references share: byte case tables built from the program's own lcase
 * and ucase, the whole-file read that undoes "&amp;", and the search-box name pattern with its
 * matcher. The tables are filled on the first call to cases() and are read by every case-blind
 * comparison in both references.
 */
#include "bench/reference_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <stdexcept>

#include "platform/rt/rt.hpp"

namespace reference {

// All 256 byte values go through the program's functions in one string, so each table entry is
// what that byte becomes there.
CaseTables::CaseTables() {
    std::string all(256, '\0');
    for (std::size_t b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    const std::string lo = rt::lcase(all), up = rt::ucase(all);
    for (std::size_t b = 0; b < 256; ++b) {
        lower[b] = static_cast<unsigned char>(lo[b]);
        upper[b] = static_cast<unsigned char>(up[b]);
    }
}

const CaseTables& cases() {
    // A function-local static, built once, on first use.
    static const CaseTables t;
    return t;
}

std::string read_set_file(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the set file");
    struct stat st {};
    ::fstat(fd, &st);
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // Reading stops at the end or on an error, and the text is cut to what was read.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);

    const char* at = static_cast<const char*>(std::memchr(text.data(), '&', text.size()));
    if (!at) return text;
    // Compacts in place from the first '&': out never passes in, so "a&amp;b" becomes "a&b" in one
    // pass.
    std::size_t out = static_cast<std::size_t>(at - text.data());
    for (std::size_t in = out; in < text.size();) {
        if (text.compare(in, 5, "&amp;") == 0) {
            text[out++] = '&';
            in += 5;
        } else {
            text[out++] = text[in++];
        }
    }
    text.resize(out);
    return text;
}

Pattern make_pattern(const std::string& box) {
    Pattern p;
    // An empty box or one of spaces only leaves the pattern off.
    if (box.find_first_not_of(' ') == std::string::npos) return p;
    p.on = true;
    const std::string lowered = rt::lcase(rt::trim(box));
    p.pieces_mode = box.find('%') != std::string::npos;
    if (!p.pieces_mode) {
        p.pieces.push_back(lowered);
        return p;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = lowered.find('%', start);
        // "%dragon%" gives the pieces "", "dragon" and "", trimmed and lower-cased.
        p.pieces.push_back(lowered.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return p;
}

std::size_t find_ci(std::string_view text, std::string_view piece, std::size_t from) {
    const auto& lo = cases().lower;
    if (piece.size() > text.size()) return std::string_view::npos;
    // piece[0] is read unchecked, so the piece must not be empty, and it must already be in lower
    // case.
    const unsigned char first = static_cast<unsigned char>(piece[0]);
    for (std::size_t i = from; i + piece.size() <= text.size(); ++i) {
        if (lo[static_cast<unsigned char>(text[i])] != first) continue;
        std::size_t k = 1;
        while (k < piece.size() && lo[static_cast<unsigned char>(text[i + k])] == static_cast<unsigned char>(piece[k]))
            ++k;
        if (k == piece.size()) return i;
    }
    return std::string_view::npos;
}

// Pieces are found in order, each from one past where the previous one began, and are not anchored
// to either end. "%dragon%" on "Red Dragon": "" needs a nonempty text and moves start to 1,
// "dragon" is found at 4, and the last "" passes because start 5 is within the text.
bool matches(std::string_view text, const Pattern& p) {
    if (!p.pieces_mode) return find_ci(text, p.pieces[0], 0) != std::string_view::npos;
    std::size_t start = 0;
    for (const std::string& piece : p.pieces) {
        if (start > text.size()) return false;
        std::size_t at = start;
        if (piece.empty()) {
            if (text.empty()) return false;
        } else {
            at = find_ci(text, piece, start);
            if (at == std::string_view::npos) return false;
        }
        start = at + 1;
    }
    return true;
}

}  // namespace reference
