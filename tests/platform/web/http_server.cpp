/*
 * Serves canned HTTP/1.0 replies on a loopback port that the kernel picks, and all of its work
 * runs in reactor callbacks. The constructor binds, listens and watches the listening socket.
 * accept_all takes each pending connection and watches it. on_conn reads until the socket would
 * block, answers once when a blank line ends the headers, then flushes the reply and asks for
 * writable events only while bytes remain. drop is the only place entries leave conns_: it
 * unwatches the connection, closes it and erases it.
 */
#include "http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tw::test {
namespace {

// Route::kind holds one of these. Never leaves the connection open with no reply; Cut declares
// more body than it sends.
enum Kind { Page, Never, Cut, Redirect };

// Port 0 lets the kernel choose a free loopback port, which getsockname then reads back into port.
// The socket is nonblocking and close-on-exec.
int bound_socket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

struct HttpServer::Conn {
    int fd;
    platform::Reactor::WatchId watch = 0;
    std::string in, out;
    // Set on the first complete request head, so later bytes on the same connection are still read
    // but never answered.
    bool answered = false;
    // Each reply sets this so the connection is dropped once out is fully sent; a Never route
    // leaves it false and the connection stays until the peer closes.
    bool close_when_sent = false;
};

HttpServer::HttpServer(platform::Reactor& reactor) : reactor_(reactor) {
    listen_fd_ = bound_socket(port_);
    if (::listen(listen_fd_, 16) != 0) throw std::runtime_error("listen");
    // The callback captures this, so the watch must be removed before the server goes, which the
    // destructor does.
    listen_watch_ = reactor_.watch(listen_fd_, platform::IoReadable, [this](unsigned) { accept_all(); });
}

HttpServer::~HttpServer() {
    while (!conns_.empty()) drop(conns_.begin()->first);
    reactor_.unwatch(listen_watch_);
    ::close(listen_fd_);
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Assigning through routes_[path] replaces any earlier route for the same path, so a page can be
// changed between requests.
void HttpServer::page(const std::string& path, std::string body) { routes_[path] = {Page, std::move(body)}; }
void HttpServer::never_answer(const std::string& path) { routes_[path] = {Never, {}}; }
void HttpServer::cut_short(const std::string& path, std::string partial) { routes_[path] = {Cut, std::move(partial)}; }
void HttpServer::redirect(const std::string& path, std::string location) {
    routes_[path] = {Redirect, std::move(location)};
}

void HttpServer::accept_all() {
    for (;;) {
        // The listening socket is nonblocking, so the loop ends when accept4 fails, normally
        // because nothing more is pending.
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        // The callback captures fd rather than the Conn, and on_conn looks it up again, so an
        // event arriving after drop finds nothing and returns.
        c->watch = reactor_.watch(fd, platform::IoReadable, [this, fd](unsigned ready) { on_conn(fd, ready); });
        conns_[fd] = std::move(c);
    }
}

void HttpServer::on_conn(int fd, unsigned ready) {
    auto it = conns_.find(fd);
    if (it == conns_.end()) return;
    Conn& c = *it->second;
    if (ready & (platform::IoReadable | platform::IoError)) {
        char buf[4096];
        for (;;) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.in.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // n == 0 means the peer closed. Any error other than would-block also drops. The
            // return is needed because c no longer exists after drop.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                drop(fd);
                return;
            }
            break;
        }
        std::size_t eoh = c.in.find("\r\n\r\n");
        if (!c.answered && eoh != std::string::npos) {
            c.answered = true;
            // The request line is everything before the first CRLF. It is recorded even for paths
            // that have no route.
            std::string line = c.in.substr(0, c.in.find("\r\n"));
            requests_.push_back(line);
            // The target lies between the first and last space: for "GET /a HTTP/1.1", sp1 = 3 and
            // sp2 = 6, so substr(4, 2) gives "/a".
            std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
            answer(c, line.substr(sp1 + 1, sp2 - sp1 - 1));
        }
    }
    while (!c.out.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error rather than raise SIGPIPE.
        ssize_t n = ::send(fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        drop(fd);
        return;
    }
    if (c.out.empty() && c.close_when_sent) {
        drop(fd);
        return;
    }
    // Reading stays on. Writable is added only while output remains, since an idle socket is
    // nearly always writable and would wake the reactor for nothing.
    reactor_.modify(c.watch, platform::IoReadable | (c.out.empty() ? 0u : platform::IoWritable));
}

void HttpServer::answer(Conn& c, const std::string& target) {
    auto r = routes_.find(target);
    // Content-Length is the declared value, not body.size(). Each extra header must end in its own
    // CRLF.
    auto reply = [&](const std::string& status, const std::string& headers, const std::string& body,
                     std::size_t declared) {
        c.out = "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(declared) +
                "\r\n" + headers + "Connection: close\r\n\r\n" + body;
        c.close_when_sent = true;
    };
    if (r == routes_.end()) {
        const std::string body = "<html><body>No such page</body></html>";
        // The 404 has a nonempty body, so a client that took it as the page would show content.
        reply("404 Not Found", "", body, body.size());
        return;
    }
    switch (r->second.kind) {
        case Page: reply("200 OK", "", r->second.data, r->second.data.size()); break;
        case Never: break;
        // For example, a 21-byte partial declares 1021 bytes; the server closes after sending 21,
        // so the client sees a short body.
        case Cut: reply("200 OK", "", r->second.data, r->second.data.size() + 1000); break;
        case Redirect: reply("302 Found", "Location: " + r->second.data + "\r\n", "", 0); break;
    }
}

void HttpServer::drop(int fd) {
    auto it = conns_.find(fd);
    if (it == conns_.end()) return;
    reactor_.unwatch(it->second->watch);
    ::close(fd);
    conns_.erase(it);
}

// Closing the socket frees the port, so nothing listens on it unless another socket binds it
// later.
int closed_port() {
    int port = 0;
    int fd = bound_socket(port);
    ::close(fd);
    return port;
}

}  // namespace tw::test
