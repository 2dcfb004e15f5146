/*
 * Reads and writes the two token files. The token list is split into distinct names, and the token
 * file's sections are read into Cards. Both are written back as CR LF text, with OneLine keeping
 * every value on one line. Look-ups by name go through TokenSection, which keeps the file's bytes
 * and a section index in a cache held by tw.prefs and rebuilds the index whenever the file's copy
 * changes generation. TokenValue and HasToken then read values from the section it returns.
 */
#include "cards/token_files.hpp"

#include <algorithm>

#include "cards/helpers.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr std::size_t kMaxTokenValue = 749;  // what the profile reader gives of a value

// Lines ended by LF (a CR before it belongs to the line end); the text after the last line end
// is a line only when it is not empty.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Empty text gives no lines, and "a\n" gives only "a", because the loop ends when start
    // reaches the end of the text.
    while (start < text.size()) {
        std::size_t at = text.find('\n', start);
        std::size_t end = at == std::string_view::npos ? text.size() : at;
        std::string_view line = text.substr(start, end - start);
        // Only one CR is dropped, so "a\r\r\n" reads as "a\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return lines;
}

std::string* field_for_key(Card& c, std::string_view key) {
    // The key is lower-cased but not trimmed, so "NAME=x" fills Name while "NAME =x" matches no
    // field and is passed over.
    const std::string k = rt::lcase(key);
    if (k == "name") return &c.Name;
    if (k == "group") return &c.Group;
    if (k == "type") return &c.Attribute;
    if (k == "level") return &c.Level;
    if (k == "atk") return &c.Atk;
    if (k == "def") return &c.Def;
    if (k == "desc") return &c.Desc;
    return nullptr;
}

// A section line as the profile reader sees one: "[" first and "]" last, blanks aside. A value
// line always starts with its key, so a value ending in "]" is not taken for one.
bool IsSectionLine(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // A lone "[" is no section, but "[]" is one, with an empty name.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string OneLine(std::string text) {
    // Each break character becomes its own blank, so "a\r\nb" becomes "a  b".
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

std::filesystem::path TokenFilePath(const Tablewright& tw) { return tw.path_of(kTokenFileName); }
std::filesystem::path TokenListPath(const Tablewright& tw) { return tw.path_of(kTokenListFileName); }

std::vector<std::string> ParseTokenList(std::string_view text) {
    std::vector<std::string> names;
    // Line by line rather than through lines_of, so that reading stops with the last name taken.
    for (std::size_t start = 0; start < text.size() && names.size() < kMaxTokenListNames;) {
        const std::size_t at = text.find('\n', start);
        // Without a further LF, the rest of the text is the last line.
        std::string_view line = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The duplicate test is exact and case-sensitive, and it scans at most kMaxTokenListNames
        // names.
        if (!line.empty() && std::find(names.begin(), names.end(), line) == names.end()) names.emplace_back(line);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return names;
}

std::optional<std::vector<std::string>> ReadTokenList(Tablewright& tw) {
    const auto file = TokenListPath(tw);
    // The missing file is caught before any read, and an empty read result also gives nullopt.
    if (!FileExists(file)) return std::nullopt;
    const auto text = ReadFileTextIfReadable(file, kMaxTokenFileBytes);
    if (!text) return std::nullopt;
    return ParseTokenList(*text);
}

std::vector<Card> ParseTokenFile(std::string_view text, std::size_t max_tokens) {
    std::vector<Card> tokens;
    for (auto line : lines_of(text)) {
        if (IsSectionLine(line)) {
            // The limit is tested only when the next section starts, so the last token kept gets
            // all its value lines. With max_tokens 2, the third "[" ends reading; with 0, the
            // first one does.
            if (tokens.size() >= max_tokens) break;
            tokens.emplace_back();
            continue;
        }
        if (tokens.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // A repeated key overwrites the earlier value, and everything after the first "=" is kept,
        // so "DESC=a=b" gives "a=b".
        if (std::string* field = field_for_key(tokens.back(), line.substr(0, eq)))
            *field = std::string(line.substr(eq + 1));
    }
    return tokens;
}

std::optional<std::vector<Card>> ReadTokenFile(Tablewright& tw, std::size_t max_tokens) {
    auto bytes = platform::read_file(TokenFilePath(tw), kMaxTokenFileBytes);
    if (!bytes) return std::nullopt;
    return ParseTokenFile(*bytes, max_tokens);
}

std::optional<std::string_view> TokenSection(Tablewright& tw, const std::filesystem::path& file,
                                             const std::string& name) {
    // The cache is made on the first look-up and then lives in prefs for later ones.
    if (!tw.prefs.TokenCache) tw.prefs.TokenCache = std::make_shared<TokenFileCache>();
    TokenFileCache& cache = *tw.prefs.TokenCache;
    const auto& bytes = cache.file.read(file);
    if (!bytes) return std::nullopt;
    // The index points into the copy: a new copy needs a new index.
    if (!cache.index || cache.indexed != cache.file.generation()) {
        cache.index.emplace(*bytes);
        cache.indexed = cache.file.generation();
    }
    return cache.index->body(name);
}

std::string TokenValue(std::string_view section, const char* key) {
    // A missing key gives "", and the value is trimmed after the reader's cut at kMaxTokenValue
    // characters.
    return rt::trim(platform::ini_value(section, key, "", kMaxTokenValue));
}

bool HasToken(Tablewright& tw, const std::string& name) {
    const auto file = TokenFilePath(tw);
    if (!FileExists(file)) return false;
    const auto section = TokenSection(tw, file, name);
    // A section whose group is empty or missing counts as no token.
    return section && !TokenValue(*section, "group").empty();
}

std::string TokenFileText(const std::vector<Card>& tokens) {
    std::string out;
    auto line = [&out](std::string_view key, const std::string& value) {
        out.append(key);
        out += OneLine(value);
        out += "\r\n";
    };
    for (const Card& t : tokens) {
        out += "[" + OneLine(t.Name) + "]\r\n";
        // CARDNO and ICON are written empty and FUSION always as "0". ParseTokenFile maps none of
        // these keys, so reading the file back ignores them.
        line("CARDNO=", {});
        line("NAME=", t.Name);
        line("GROUP=", t.Group);
        line("TYPE=", t.Attribute);
        line("LEVEL=", t.Level);
        line("ICON=", {});
        line("ATK=", t.Atk);
        line("DEF=", t.Def);
        line("DESC=", t.Desc);
        line("FUSION=", "0");
        // The empty line separates tokens; no tokens give an empty text.
        out += "\r\n";
    }
    return out;
}

std::string TokenListText(const std::vector<std::string>& names) {
    std::string out;
    // Names go out as given. Duplicates and blank names are dropped only when ParseTokenList reads
    // them back.
    for (const std::string& n : names) out += OneLine(n) + "\r\n";
    return out;
}

}  // namespace tw
