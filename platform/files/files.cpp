#include "platform/files/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unordered_map>

#include "platform/core/clock.hpp"
#include "platform/rt/rt_error.hpp"

namespace platform {

BeforeRenameHook before_rename_hook = nullptr;
const Clock* file_times_clock = nullptr;

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iless(const std::string& a, const std::string& b) {
    auto cmp = [](char x, char y) { return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y)); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cmp)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), cmp)) return false;
    return a < b;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Calls step with each component of rel, between separators, until it returns false; whether
// every call returned true.
template <class Step>
bool each_component(std::string_view rel, Step step) {
    size_t start = 0;
    for (size_t i = 0; i <= rel.size(); ++i) {
        if (i == rel.size() || is_separator(rel[i])) {
            if (i > start && !step(rel.substr(start, i - start))) return false;
            start = i + 1;
        }
    }
    return true;
}

// Orders names by their ASCII-folded bytes, so that every name equal to one ignoring case lies in
// one run; within a run byte-wise, so that the run starts with its smallest name.
int compare_folded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(fold(a[i])), y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool folded_before(const std::string& a, const std::string& b) {
    const int c = compare_folded(a, b);
    return c != 0 ? c < 0 : a < b;
}

// Glues name to path as fs::path's "/=" does.
void append_name(std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
}

// A folder's entries as they were listed, sorted by folded_before.
struct Listing {
    bool searchable = true;  // entries can be looked at by name; without that no name matches exactly
    std::vector<std::string> names;

    // The name under which component exists: the exact name when it does, otherwise the
    // byte-wise smallest name equal to it ignoring case; nullptr when none matches.
    const std::string* match(std::string_view component) const {
        auto before = [](const std::string& name, std::string_view c) { return compare_folded(name, c) < 0; };
        auto it = std::lower_bound(names.begin(), names.end(), component, before);
        const auto first = it;
        for (; it != names.end() && compare_folded(*it, component) == 0; ++it)
            if (searchable && *it == component) return &*it;
        return first != it ? &*first : nullptr;
    }
};

// A folder's identity and times. Creating, removing or renaming an entry changes the folder's
// modification and change times, so a listing taken under the same stamp still holds, provided
// the times tick finely enough to tell the change from the listing (see still_past_a_tick()).
struct FolderStamp {
    std::uint64_t dev = 0, ino = 0, size = 0;
    std::int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FolderStamp&) const = default;
};

std::int64_t ns_of(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// Whether what last changed at ctime_ns has stood still long enough that a further change must
// show in its times: they tick coarsely (on some file systems by whole seconds), and a change
// within the tick of the one before could leave them as they were.
bool still_past_a_tick(std::int64_t ctime_ns) {
    constexpr std::int64_t kTickNs = std::int64_t{2} * 1'000'000'000;
    const std::int64_t now_ms = file_times_clock ? file_times_clock->wall_ms() : SystemClock().wall_ms();
    return now_ms * 1'000'000 - ctime_ns > kTickNs;
}

FolderStamp stamp_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), ns_of(st.st_mtim), ns_of(st.st_ctim)};
}

// The folder's entries; nullopt when it cannot be listed. complete is false when the listing
// broke off part way.
std::optional<Listing> list_folder(const std::string& folder, bool& complete) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec), end;
    if (ec) return std::nullopt;
    Listing out;
    for (; !ec && it != end; it.increment(ec)) out.names.push_back(it->path().filename().string());
    complete = !ec;
    std::sort(out.names.begin(), out.names.end(), folded_before);
    out.searchable = ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) == 0;
    return out;
}

// The listings of the folders that lookups went through, each kept while the folder's stamp is
// unchanged. Picture paths are looked up many times a second, each through the same few folders,
// and listing a folder costs far more than a stat of it.
// Kept per thread rather than per program: it holds nothing but what the file system says, is
// checked against the folder on every use, and so gives each table of a process the answer a
// fresh listing would; the lookups are free functions called from all three programs.
class FolderListings {
public:
    // Appends to folder, whose stat is st, the name under which component exists in it (or the
    // component as written); true when nothing in it matches, so that nothing below exists either.
    bool append_match(std::string& folder, const struct stat& st, std::string_view component) {
        const FolderStamp stamp = stamp_of(st);
        if (auto it = kept_.find(folder); it != kept_.end()) {
            if (it->second.stamp == stamp) return append(folder, it->second.listing.match(component), component);
            names_ -= it->second.listing.names.size();
            kept_.erase(it);
        }
        bool complete = false;
        ++taken_;
        auto listing = list_folder(folder, complete);
        // A folder that cannot be listed shows no entry: the name stays as written, and whether
        // it exists is unknown.
        if (!listing) {
            append_name(folder, component);
            return false;
        }
        if (!complete) {
            // What the listing did not reach may still be there under the exact name.
            std::string exact = folder;
            append_name(exact, component);
            struct stat entry {};
            const std::string* name = ::lstat(exact.c_str(), &entry) == 0 ? nullptr : listing->match(component);
            append(folder, name, component);
            return false;
        }
        if (!still_past_a_tick(stamp.ctime_ns) || listing->names.size() > kMaxKeptNamesPerFolder)
            return append(folder, listing->match(component), component);
        const Listing& kept = keep(folder, stamp, std::move(*listing));
        return append(folder, kept.match(component), component);
    }

    FolderListingStats stats() const { return {kept_.size(), names_, taken_}; }

private:
    struct Kept {
        FolderStamp stamp;
        Listing listing;
    };

    // Appends the matched name, or the component as written; true when none matched.
    static bool append(std::string& folder, const std::string* name, std::string_view component) {
        append_name(folder, name ? std::string_view(*name) : component);
        return name == nullptr;
    }

    // The names looked up come from peers and files: past the bound everything kept is let go.
    const Listing& keep(const std::string& folder, const FolderStamp& stamp, Listing listing) {
        if (kept_.size() >= kMaxKeptFolders) {
            kept_.clear();
            names_ = 0;
        }
        names_ += listing.names.size();
        return kept_.emplace(folder, Kept{stamp, std::move(listing)}).first->second.listing;
    }

    std::unordered_map<std::string, Kept> kept_;
    std::size_t names_ = 0;
    std::uint64_t taken_ = 0;
};

FolderListings& folder_listings() {
    thread_local FolderListings listings;
    return listings;
}

// Appends to path, a folder, the name under which component exists in it, matched ignoring case
// (or the component as written); true when nothing below that name can exist.
bool append_match(std::string& path, std::string_view component) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The empty path is no folder, yet what is below it is: the working folder's entries.
        const bool missing = !path.empty();
        append_name(path, component);
        return missing;
    }
    return folder_listings().append_match(path, st, component);
}

// A path walked from base one component at a time, each matched in the folder reached so far.
class Walk {
public:
    // more: the length of what is to be walked, so that the path is allocated once (a matched
    // name only differs from its component in letter case, never in length).
    Walk(const fs::path& base, std::size_t more) : path_(base.native()), base_size_(path_.size()) {
        path_.reserve(base_size_ + more + 2);
    }

    // False, with strict, for a ".." that would climb above base; otherwise it stays at base.
    bool step(std::string_view part, bool strict) {
        if (part == ".") return true;
        if (part == "..") {
            if (depth_ == 0) return !strict;
            // Every component but the first was glued on with a separator, and holds none.
            --depth_;
            path_.resize(depth_ == 0 ? base_size_ : path_.rfind('/'));
            if (depth_ <= missing_from_) missing_from_ = kNone;
            return true;
        }
        if (missing_from_ != kNone)
            append_name(path_, part);
        else if (append_match(path_, part))
            missing_from_ = depth_;
        ++depth_;
        return true;
    }

    fs::path end(bool trailing_separator) && {
        if (trailing_separator && depth_ > 0) path_ += '/';
        return fs::path(std::move(path_));
    }

private:
    static constexpr std::size_t kNone = std::string::npos;
    std::string path_;
    std::size_t base_size_;
    std::size_t depth_ = 0;
    // The depth of a name that does not exist, while the walk is at or below it: nothing below it
    // needs a look.
    std::size_t missing_from_ = kNone;
};

bool ends_in_separator(std::string_view s) { return !s.empty() && is_separator(s.back()); }

bool is_hidden_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

bool is_ordinary_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && !is_hidden_name(p.filename().string());
}

// Reads the whole file; on failure returns nullopt and sets err to the errno. Only a regular file
// is read, so a FIFO or device under a data file's name can neither hang nor flood the program;
// the open does not block for the same reason.
std::optional<std::string> read_all(const fs::path& file, int& err, std::size_t max_bytes) {
    err = 0;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    auto fail = [&](int e) -> std::optional<std::string> {
        err = e;
        ::close(fd);
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) return fail(EFBIG);
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > max_bytes) return fail(EFBIG);
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

mode_t default_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A write past a file-size limit (ulimit -f) must fail like a full disk, so that the caller
// reports it, instead of ending the program with SIGXFSZ.
void ignore_file_size_signal() {
    static const bool done = (::signal(SIGXFSZ, SIG_IGN), true);
    (void)done;
}

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // mkstemp's XXXXXX
constexpr size_t kTempNameBytes = 100;  // of the target's name

// The hidden name prefix of a target's temporary files: "." + the first 100 bytes of its name,
// cut so that a long target name still leaves room for the suffix.
std::string temp_prefix(const fs::path& file) {
    return "." + file.filename().string().substr(0, kTempNameBytes) + std::string(kTempMarker);
}

bool is_temp_suffix(std::string_view random) {
    return random.size() == kTempRandomChars && std::all_of(random.begin(), random.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool is_temp_of(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + kTempRandomChars && name.compare(0, prefix.size(), prefix) == 0 &&
           is_temp_suffix(std::string_view(name).substr(prefix.size()));
}

// A temporary file of any target: "." + 1 to 100 bytes of a name + ".tmp-" + six letters or digits.
bool is_any_temp(std::string_view name) {
    constexpr size_t tail = kTempMarker.size() + kTempRandomChars;
    if (name.size() < 1 + 1 + tail || name.size() > 1 + kTempNameBytes + tail || name[0] != '.') return false;
    return name.substr(name.size() - tail, kTempMarker.size()) == kTempMarker &&
           is_temp_suffix(name.substr(name.size() - kTempRandomChars));
}

// Removes the temporary files in folder that is_temp says are ours: old copies of a file (the
// settings hold a password) would otherwise pile up. A save in progress holds a lock on its
// temporary file until it is renamed, so only abandoned ones are taken.
template <class IsTemp>
std::size_t remove_stale_temps(const fs::path& folder, IsTemp is_temp) {
    std::size_t removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (!is_temp(p.filename().string())) continue;
        std::error_code sec;
        if (!fs::is_regular_file(fs::symlink_status(p, sec))) continue;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(p.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

// A new temporary file for prefix, locked. Between its creation and the lock another process's
// sweep may take it for abandoned and remove it; such a file is given up for a fresh one.
int create_locked_temp(const fs::path& folder, const std::string& prefix, std::string& temp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = (folder / (prefix + std::string(kTempRandomChars, 'X'))).string();
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Locked by the sweep that is about to remove it; a system without locks has no sweep
            // to fear.
            if (errno == EWOULDBLOCK) {
                ::close(fd);
                continue;
            }
            return fd;
        }
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

FolderListingStats folder_listing_stats() { return folder_listings().stats(); }

fs::path resolve(const fs::path& base, std::string_view rel) {
    Walk walk(base, rel.size());
    each_component(rel, [&](std::string_view part) { return walk.step(part, false); });
    return std::move(walk).end(ends_in_separator(rel));
}

fs::path resolve(const fs::path& root, const fs::path& path) {
    if (path.is_relative()) return resolve(root, std::string_view(path.native()));
    fs::path norm = path.lexically_normal();
    fs::path r = root.lexically_normal();
    std::vector<std::string> below;
    auto ri = r.begin(), pi = norm.begin();
    for (; ri != r.end(); ++ri) {
        if (ri->empty() && std::next(ri) == r.end()) break;  // root given with a trailing "/"
        if (pi == norm.end() || *pi != *ri) return norm;
        ++pi;
    }
    bool trailing = false;
    for (; pi != norm.end(); ++pi) {
        if (pi->empty())
            trailing = true;
        else
            below.push_back(pi->string());
    }
    Walk walk(root, norm.native().size());
    for (const auto& part : below) walk.step(part, false);
    return std::move(walk).end(trailing);
}

std::optional<fs::path> resolve_inside(const fs::path& base, std::string_view rel) {
    if (std::any_of(rel.begin(), rel.end(), is_control)) return std::nullopt;
    if (!rel.empty() && is_separator(rel.front())) return std::nullopt;
    if (rel.size() >= 2 && rel[1] == ':' && ((rel[0] >= 'A' && rel[0] <= 'Z') || (rel[0] >= 'a' && rel[0] <= 'z')))
        return std::nullopt;
    Walk walk(base, rel.size());
    if (!each_component(rel, [&](std::string_view part) { return walk.step(part, true); })) return std::nullopt;
    return std::move(walk).end(ends_in_separator(rel));
}

std::string safe_component(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (is_separator(c) || is_control(c)) c = '_';
    for (char& c : out) {
        if (c != '.') break;
        c = '_';
    }
    if (out.empty()) out = "_";
    return out;
}

std::optional<std::string> read_file(const fs::path& file, std::size_t max_bytes) {
    int err = 0;
    return read_all(file, err, max_bytes);
}

std::string read_file_or_throw(const fs::path& file) {
    int err = 0;
    auto bytes = read_all(file, err, kMaxReadBytes);
    if (bytes) return std::move(*bytes);
    if (err == ENOENT || err == ENOTDIR) throw rt::RuntimeError(rt::ErrFileNotFound);
    throw rt::RuntimeError(rt::ErrPathFileAccess);
}

std::optional<TempFile> open_temp_beside(const fs::path& file, std::optional<fs::perms> mode) {
    if (file.empty() || !file.has_filename()) return std::nullopt;
    ignore_file_size_signal();
    const fs::path folder = file.parent_path();
    // Hidden, so that a left-over from a real crash never shows up as a data file.
    const std::string prefix = temp_prefix(file);
    remove_stale_temps(folder, [&prefix](const std::string& name) { return is_temp_of(name, prefix); });
    std::string temp;
    const int fd = create_locked_temp(folder, prefix, temp);
    if (fd < 0) return std::nullopt;

    mode_t perms = 0;
    struct stat st {};
    if (mode)
        perms = static_cast<mode_t>(*mode) & 07777;
    else if (::stat(file.c_str(), &st) == 0)
        perms = st.st_mode & 07777;
    else
        perms = default_file_mode();
    if (::fchmod(fd, perms) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return TempFile{fd, fs::path(temp)};
}

bool sync_folder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

bool write_file_atomic(const fs::path& file, std::string_view bytes, std::optional<fs::perms> mode) {
    auto temp = open_temp_beside(file, mode);
    if (!temp) return false;
    bool ok = write_all(temp->fd, bytes) && ::fsync(temp->fd) == 0;
    if (ok && before_rename_hook) ok = before_rename_hook(temp->path, file);
    // The descriptor, and with it the lock, is kept until the temporary name is gone, so that no
    // sweep takes a file still being saved for one left by a crash.
    if (ok) ok = ::rename(temp->path.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp->path.c_str());
        ::close(temp->fd);
        return false;
    }
    // The data was synced before the rename: a failing close loses nothing.
    ::close(temp->fd);
    // Makes the rename itself durable; the data is already safe, so a failure here is not one.
    sync_folder(file.parent_path());
    return true;
}

std::size_t remove_stale_temp_files(const fs::path& folder) {
    return remove_stale_temps(folder, [](const std::string& name) { return is_any_temp(name); });
}

std::optional<FileCache::Stamp> FileCache::stamp_of(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // A dangling link is something, not nothing: it is not to be written over as a new file.
        struct stat link {};
        if ((errno == ENOENT || errno == ENOTDIR) && ::lstat(file.c_str(), &link) != 0) return Stamp{};
        return std::nullopt;
    }
    auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return Stamp{false,
                 static_cast<std::uint64_t>(st.st_dev),
                 static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::uint64_t>(st.st_size),
                 ns(st.st_mtim),
                 ns(st.st_ctim)};
}

void FileCache::keep(const fs::path& file, std::optional<std::string> bytes, const Stamp& stamp, bool sure) {
    path_ = file;
    bytes_ = std::move(bytes);
    stamp_ = stamp;
    sure_ = sure;
    valid_ = true;
    ++generation_;
}

const std::optional<std::string>& FileCache::read(const fs::path& file) {
    // Taken before the bytes: a change during the read then shows as a new stamp next time.
    const std::optional<Stamp> stamp = stamp_of(file);
    if (valid_ && sure_ && stamp && *stamp == stamp_ && file == path_) return bytes_;
    bool sure = stamp.has_value();
    // A change made within the tick of the one just read may leave every stamp as it was. The
    // change time is the one no program can set back.
    if (stamp && !stamp->missing) sure = still_past_a_tick(stamp->ctime_ns);
    // A path that cannot even be looked at is something that cannot be read.
    keep(file, read_file(file, max_bytes_), stamp.value_or(Stamp{.missing = false}), sure);
    return bytes_;
}

void FileCache::wrote(const fs::path& file, std::string bytes) {
    // The program's own write needs no margin: another program that replaces the file makes a
    // new inode, and one that rewrites it in place, at the same size, within the same clock tick
    // as this write races it, so that one of the two writes is lost whatever is kept here.
    const std::optional<Stamp> stamp = stamp_of(file);
    keep(file, std::move(bytes), stamp.value_or(Stamp{.missing = false}), stamp && !stamp->missing);
}

bool file_exists(const fs::path& path) {
    const std::string& s = path.native();
    if (s.empty()) return false;
    if (ends_in_separator(s)) {
        std::string folder = s;
        while (folder.size() > 1 && ends_in_separator(folder)) folder.pop_back();
        return folder_has_file(folder);
    }
    return is_ordinary_file(path);
}

bool folder_has_file(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (is_ordinary_file(it->path())) return true;
    return false;
}

bool folder_exists(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

bool folder_writable(const fs::path& folder) {
    return folder_exists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool make_folder_one_level(const fs::path& folder) {
    if (folder.empty()) return false;
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    return errno == EEXIST && folder_exists(folder);
}

std::vector<std::string> list_files(const fs::path& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (is_ordinary_file(it->path()) && wildcard_match_ci(pattern, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), iless);
    return names;
}

bool wildcard_match_ci(std::string_view pat, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || fold(pat[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

}  // namespace platform
