#include "platform/web/web.hpp"

#include <curl/curl.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

namespace platform {
namespace {

// The page loader and what it brings (TLS, Kerberos, compression) cost megabytes and
// milliseconds at every start, yet most sessions never load a page: the library is opened on
// the first load instead of being linked. Its handles and constants still come from its header.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

template <typename F>
bool resolve(void* lib, const char* name, F& to) {
    to = reinterpret_cast<F>(::dlsym(lib, name));
    return to != nullptr;
}

std::optional<CurlApi> open_curl() {
    // Never closed: the library's global state lives until the process ends.
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    CurlApi a{};
    const bool all = resolve(lib, "curl_global_init", a.global_init) && resolve(lib, "curl_easy_init", a.easy_init) &&
                     resolve(lib, "curl_easy_setopt", a.easy_setopt) &&
                     resolve(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                     resolve(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                     resolve(lib, "curl_easy_strerror", a.easy_strerror) &&
                     resolve(lib, "curl_multi_init", a.multi_init) &&
                     resolve(lib, "curl_multi_setopt", a.multi_setopt) &&
                     resolve(lib, "curl_multi_add_handle", a.multi_add_handle) &&
                     resolve(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
                     resolve(lib, "curl_multi_socket_action", a.multi_socket_action) &&
                     resolve(lib, "curl_multi_info_read", a.multi_info_read) &&
                     resolve(lib, "curl_multi_cleanup", a.multi_cleanup);
    if (!all || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
    return a;
}

// The loader's functions once the library is open and set up; null when it cannot be.
const CurlApi* curl_api() {
    static const std::optional<CurlApi> api = open_curl();
    return api ? &*api : nullptr;
}

// Loopback never goes through a proxy, whatever the environment names.
std::string no_proxy_list() {
    std::string list = "127.0.0.1,localhost,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    }
    return list;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bundled pages, which the program loads at every start, are read without opening the page
// loader. Only the plain case is taken here: an address the loader would read as the very same
// path, naming a regular file that opens and fits. Anything else (a host, dot segments, a bad
// escape, a missing or unreadable file) goes to the loader, which reports it as it always has.
std::optional<std::string> read_plain_file(const std::string& target, std::size_t max_bytes) {
    constexpr std::string_view kPrefix = "file:///";
    if (target.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    const std::string_view encoded = std::string_view(target).substr(kPrefix.size() - 1,
                                                                     target.find_first_of("?#") - (kPrefix.size() - 1));
    std::string path;
    path.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        const int hi = i + 2 < encoded.size() ? hex_digit(encoded[i + 1]) : -1;
        const int lo = hi >= 0 ? hex_digit(encoded[i + 2]) : -1;
        if (lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    const std::string with_end = path + "/";
    if (with_end.find("/./") != std::string::npos || with_end.find("/../") != std::string::npos) return std::nullopt;

    // A page address may name a terminal or a pipe: opening it must neither block nor take it over.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> page;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= max_bytes) {
        std::string body(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < body.size()) {
            const ssize_t n = ::read(fd, body.data() + got, body.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that changed size while read is left to the loader.
        char extra;
        if (got == body.size() && ::read(fd, &extra, 1) == 0) page = std::move(body);
    }
    ::close(fd);
    return page;
}

}  // namespace

std::string encode_request_url(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// One CURLM per browser, its sockets and timers registered with the reactor. Nothing here may
// touch the browser after calling complete(): the browser's handler may have destroyed it.
struct WebBrowser::Loader {
    WebBrowser& owner;
    Reactor& reactor;
    const CurlApi* curl = nullptr;  // set by the first load that could open the library
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::string body;
    bool too_big = false;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::map<curl_socket_t, Reactor::WatchId> watches;
    std::optional<Reactor::TimerId> curl_timer;
    std::optional<Reactor::TimerId> deadline;
    std::uint64_t generation = 0;  // loads started; a posted failure of an older one is dropped

    explicit Loader(WebBrowser& o) : owner(o), reactor(o.reactor_) {}

    ~Loader() {
        abandon();
        if (multi) curl->multi_cleanup(multi);
        for (auto& [fd, id] : watches) reactor.unwatch(id);
        if (curl_timer) reactor.cancel_timer(*curl_timer);
    }

    void abandon() {
        ++generation;
        if (deadline) reactor.cancel_timer(*deadline);
        deadline.reset();
        if (easy) {
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
            easy = nullptr;
        }
        body.clear();
        too_big = false;
    }

    void start(const std::string& url) {
        abandon();
        const std::uint64_t gen = generation;
        if (std::optional<std::string> page = read_plain_file(encode_request_url(url), owner.max_page_bytes_)) {
            finish_later(gen, std::move(*page), {});
            return;
        }
        std::string error = begin(url);
        if (!error.empty()) {
            abandon();
            generation = gen;  // the posted failure belongs to this load
            finish_later(gen, {}, std::move(error));
            return;
        }
        deadline = reactor.add_timer(owner.time_limit_ms_, [this] {
            deadline.reset();
            abandon();
            owner.complete({}, "the page did not load within the time limit", true);
        });
    }

    // Completes load gen from the loop, unless it has been abandoned or the browser is gone by then.
    void finish_later(std::uint64_t gen, std::string page, std::string error) {
        std::weak_ptr<bool> alive = owner.alive_;
        WebBrowser* b = &owner;
        reactor.post([alive, b, gen, page = std::move(page), error = std::move(error)]() mutable {
            if (alive.expired() || b->loader_->generation != gen || !b->busy_) return;
            b->complete(std::move(page), std::move(error), true);
        });
    }

    // Sets up the transfer; returns why it cannot start.
    std::string begin(const std::string& url) {
        if (!curl) curl = curl_api();
        if (!curl) return "the page loader is not available";
        if (!multi) {
            multi = curl->multi_init();
            if (!multi) return "the page loader is not available";
            curl->multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Loader::on_socket);
            curl->multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
            curl->multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Loader::on_timer);
            curl->multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        }
        // A file address is read as an address: its query and fragment are set apart by the
        // URL parser, and a "#", "?" or "%" that a folder name holds comes percent-encoded.
        const std::string target = encode_request_url(url);

        easy = curl->easy_init();
        if (!easy) return "the page loader is not available";
        errbuf[0] = '\0';
        curl->easy_setopt(easy, CURLOPT_URL, target.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server must not send us to a local file.
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl->easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        const std::string no_proxy = no_proxy_list();
        curl->easy_setopt(easy, CURLOPT_NOPROXY, no_proxy.c_str());
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Loader::on_write);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
        if (curl->multi_add_handle(multi, easy) != CURLM_OK) return "the page loader is not available";
        return {};
    }

    void drive(curl_socket_t s, int flags) {
        int running = 0;
        curl->multi_socket_action(multi, s, flags, &running);
        check_done();
    }

    void check_done() {
        int left = 0;
        while (CURLMsg* m = curl->multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE || m->easy_handle != easy) continue;
            const CURLcode rc = m->data.result;
            long status = 0;
            curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            std::string error;
            if (too_big) {
                error = "the page is too large";
            } else if (rc != CURLE_OK) {
                error = curl->easy_strerror(rc);
                if (errbuf[0]) error += std::string(": ") + errbuf;
            } else if (status >= 400) {
                error = "the server answered " + std::to_string(status);
            }
            std::string page = std::move(body);
            abandon();
            owner.complete(error.empty() ? std::move(page) : std::string(), error, true);
            return;
        }
    }

    static size_t on_write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Loader*>(user);
        const size_t n = size * count;
        if (self->body.size() + n > self->owner.max_page_bytes_) {
            self->too_big = true;
            return 0;  // aborts the transfer
        }
        self->body.append(data, n);
        if (n > 0) self->owner.ready_state_ = ReadyInteractive;
        return n;
    }

    static int on_socket(CURL*, curl_socket_t s, int what, void* user, void*) {
        auto* self = static_cast<Loader*>(user);
        auto it = self->watches.find(s);
        if (what == CURL_POLL_REMOVE) {
            if (it != self->watches.end()) {
                self->reactor.unwatch(it->second);
                self->watches.erase(it);
            }
            return 0;
        }
        unsigned events = 0;
        if (what & CURL_POLL_IN) events |= IoReadable;
        if (what & CURL_POLL_OUT) events |= IoWritable;
        if (it != self->watches.end()) {
            self->reactor.modify(it->second, events);
        } else {
            self->watches[s] = self->reactor.watch(s, events, [self, s](unsigned ready) {
                int flags = 0;
                if (ready & IoReadable) flags |= CURL_CSELECT_IN;
                if (ready & IoWritable) flags |= CURL_CSELECT_OUT;
                if (ready & IoError) flags |= CURL_CSELECT_ERR;
                self->drive(s, flags);
            });
        }
        return 0;
    }

    static int on_timer(CURLM*, long ms, void* user) {
        auto* self = static_cast<Loader*>(user);
        if (self->curl_timer) self->reactor.cancel_timer(*self->curl_timer);
        self->curl_timer.reset();
        if (ms >= 0) {
            self->curl_timer = self->reactor.add_timer(ms, [self] {
                self->curl_timer.reset();
                self->drive(CURL_SOCKET_TIMEOUT, 0);
            });
        }
        return 0;
    }
};

WebBrowser::WebBrowser(Reactor& reactor)
    : reactor_(reactor), loader_(std::make_unique<Loader>(*this)), alive_(std::make_shared<bool>(true)) {}

WebBrowser::~WebBrowser() = default;

void WebBrowser::navigate(const std::string& url) {
    location_url_ = url;
    busy_ = true;
    ready_state_ = ReadyLoading;
    loader_->start(url);
}

void WebBrowser::stop() {
    if (!busy_) return;
    loader_->abandon();
    complete({}, "stopped", false);
}

void WebBrowser::refresh() {
    if (location_url_.empty()) return;
    const std::string url = location_url_;
    navigate(url);
}

void WebBrowser::complete(std::string body, std::string error, bool raise) {
    document_ = error.empty() ? HtmlDocument(std::move(body)) : HtmlDocument();
    last_error_ = std::move(error);
    ready_state_ = ReadyComplete;
    busy_ = false;
    if (!raise) return;
    // Raised from a copy, so that the handler may destroy the browser.
    auto event = DocumentComplete;
    event();
}

}  // namespace platform
