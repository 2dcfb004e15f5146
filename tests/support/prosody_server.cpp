/*
 * Runs a Prosody chat server for tests on a free loopback port, from a config written into the
 * object's own folder, and stops its whole process group when the object goes away. The
 * constructor picks a port, writes the config, forks and execs prosody (as the user "prosody" when
 * run as root), then polls until the server either exits or answers an opened stream with its
 * features. Up to five attempts are made, each with a new port. RefusingPort holds a bound socket
 * that never listens, so connections to its port are refused while it lives; FreeLoopbackPort uses
 * one only to learn a number.
 */
#include "tests/support/prosody_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tw::test {

namespace {

// Port 0 lets bind pick any free port.
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port that takes connections is not yet a server that answers: a stream is opened and the
// server's features waited for, so that the first test login meets a server ready for it.
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Send and receive give up after 2 seconds, so a silent server cannot hold the constructor's
    // polling loop beyond its deadline for long.
    const timeval patience{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const sockaddr_in a = Loopback(port);
    bool ready = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        const std::string hello =
            std::string("<?xml version='1.0'?><stream:stream to='") + ProsodyServer::kHost +
            "' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
        std::string heard;
        char buf[4096];
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, which would end the
        // test process.
        if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size())) {
            // Stops at the features, after 64 KiB, on close, on error or on the receive timeout.
            for (ssize_t got; !ready && heard.size() < 65536 && (got = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
                heard.append(buf, static_cast<std::size_t>(got));
                ready = heard.find("</stream:features>") != std::string::npos;
            }
        }
    }
    ::close(fd);
    return ready;
}

std::string Config(const std::filesystem::path& dir, int port) {
    const std::string d = dir.string();
    std::string c;
    // Not daemonized, so the forked pid stays the server's and waitpid sees its exit.
    c += "daemonize = false\n";
    c += "pidfile = \"" + d + "/prosody.pid\"\n";
    c += "data_path = \"" + d + "/data\"\n";
    c += "certificates = \"" + d + "\"\n";
    c += "plugin_paths = {}\n";
    // The legacy login and in-band registration are what the program speaks; offline storage
    // carries the first side's messages to a peer who logs in later.
    c += "modules_enabled = { \"roster\"; \"saslauth\"; \"legacyauth\"; \"register\"; \"offline\"; \"disco\"; "
         "\"ping\"; \"posix\" }\n";
    // With TLS gone and the two settings below, logins travel as plain text.
    c += "modules_disabled = { \"s2s\"; \"tls\" }\n";
    c += "allow_registration = true\n";
    // Accounts registered in quick succession are not throttled.
    c += "min_seconds_between_registrations = 0\n";
    c += "c2s_require_encryption = false\n";
    c += "allow_unencrypted_plain_auth = true\n";
    c += "authentication = \"internal_hashed\"\n";
    c += "interfaces = { \"127.0.0.1\" }\n";
    c += "c2s_ports = { " + std::to_string(port) + " }\n";
    // Every other listener list is emptied, so the server takes only the one client port and
    // cannot collide with other servers.
    c += "s2s_ports = {}\nc2s_direct_tls_ports = {}\nlegacy_ssl_ports = {}\ncomponent_ports = {}\n";
    c += "http_ports = {}\nhttps_ports = {}\n";
    // Each duel message is small and answered at once: held back for the peer's
    // acknowledgement, every exchange would wait for the delayed one.
    c += "network_settings = { nagle = false }\n";
    // Console output lands in console.log through the child's redirection, which log() reads for
    // error messages.
    c += "log = { { levels = { min = \"info\" }, to = \"console\" } }\n";
    c += "VirtualHost \"localhost\"\n";
    return c;
}

}  // namespace

// Binding to port 0 and asking getsockname gives the chosen port; without listen, connections to
// it are refused.
RefusingPort::RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("no socket for a free port");
    sockaddr_in a = Loopback(0);
    socklen_t n = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(fd_);
        throw std::runtime_error("no free loopback port");
    }
    port_ = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

// The temporary socket closes at once, so the port is only likely to be free when used.
int FreeLoopbackPort() { return RefusingPort().port(); }

ProsodyServer::ProsodyServer() {
    const auto cfg = dir_ / "prosody.cfg.lua";
    std::filesystem::create_directories(dir_ / "data");
    // A port that was free a moment ago may be taken by another test in between: try a few.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = FreeLoopbackPort();
        dir_.write("prosody.cfg.lua", Config(dir_.path(), port_));

        uid_t uid = 0;
        gid_t gid = 0;
        // As root, the folder and all its contents are handed to prosody's user before the server
        // drops to it, so it can write its pid file, data and log.
        const bool root = ::geteuid() == 0;
        if (root) {
            const passwd* pw = ::getpwnam("prosody");
            if (!pw) throw std::runtime_error("prosody is run as its own user, and there is no user \"prosody\"");
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
                if (::chown(e.path().c_str(), uid, gid) != 0)
                    throw std::runtime_error("cannot hand the folder to prosody");
            if (::chown(dir_.path().c_str(), uid, gid) != 0)
                throw std::runtime_error("cannot hand the folder to prosody");
        }
        const std::string out = (dir_ / "console.log").string();
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot start prosody");
        // Its own process group lets kill(-pid) reach any process the server starts; stdin comes
        // from /dev/null and both outputs go to console.log.
        if (pid == 0) {
            ::setpgid(0, 0);
            const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0) ::dup2(null, 0);
            // 126 means the identity change failed and 127 that exec did, for instance with
            // prosody not on PATH; the check below stops retrying on both.
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
            ::execlp("prosody", "prosody", "--config", cfg.c_str(), "-F", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // A generous limit: on a busy machine the server's start takes what the machine gives it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        bool up = false;
        int status = 0;
        bool exited = false;
        // Each round checks for an exit first, then whether the server answers, then sleeps 20 ms.
        while (std::chrono::steady_clock::now() < give_up) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            if (Answers(port_)) {
                up = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (up) {
            pid_ = pid;
            break;
        }
        // A server still running at the deadline without answering is killed with its group and
        // reaped before the next attempt.
        if (!exited) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        // Other exit statuses, such as a failure to bind, lead to another attempt with a new port.
        if (exited && WIFEXITED(status) && WEXITSTATUS(status) >= 126)
            throw std::runtime_error("prosody cannot be run (is it installed?): " + log());
    }
    if (pid_ < 0) throw std::runtime_error("prosody did not start: " + log());
}

ProsodyServer::~ProsodyServer() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    // SIGTERM gets 250 rounds of 20 ms, 5 seconds, before the group is killed.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

std::string ProsodyServer::log() const { return TempDir::read(dir_ / "console.log"); }

}  // namespace tw::test
