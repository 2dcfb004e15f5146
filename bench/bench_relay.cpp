// The relay: frames passed from one client to the other through a real Bridgehall on loopback,
// in both frame kinds, in this process and as a program of its own, and the relay frame's
// encoding and decoding alone beside plain versions of the same.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/plain_relay_frame.hpp"

#include "bench/scratch_folder.hpp"
#include "net/duel_frame.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/scripted_host.hpp"
#include "platform/tcp/net_config.hpp"
#include "platform/tcp/tcp.hpp"
#include "relay/bridgehall.hpp"
#include "relay/form1.hpp"
#include "relay/relay_frame.hpp"

extern char** environ;

#ifndef BH_HEADLESS_PATH
#define BH_HEADLESS_PATH ""
#endif

namespace {

constexpr int kRelayed = 10'000;

// A connection to a port on loopback, read and written without waiting; -1 when none is made.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Everything that can be read now.
std::string ReadAll(int fd) {
    std::string out;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// A client outside the program's socket code; writing and reading pump the relay's loop so that
// neither side waits on a full buffer.
struct Client {
    platform::Reactor& reactor;
    int fd = -1;
    explicit Client(platform::Reactor& r, int port) : reactor(r), fd(Connect(port)) {}
    ~Client() {
        if (fd >= 0) ::close(fd);
    }
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0)
                bytes.remove_prefix(static_cast<std::size_t>(n));
            else if (n < 0 && (errno == EAGAIN || errno == EINTR))
                reactor.pump(0);
            else
                return;
        }
    }
    std::string read() { return ReadAll(fd); }
};

// Counts end markers across reads (a marker may be split between two).
struct EndCounter {
    std::string_view marker;
    char last = 0;
    long count = 0;
    void add(const std::string& bytes) {
        for (char c : bytes) {
            if (last == marker[0] && c == marker[1]) ++count;
            last = c;
        }
    }
};

struct Relay {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    platform::ScriptedHost host{reactor, clock};
    tw::bench::ScratchFolder folder{"tw-bench-relay"};
    platform::App app{reactor, host};
    std::unique_ptr<bh::Bridgehall> relay;

    Relay() {
        app.path = folder.path.string();
        relay = std::make_unique<bh::Bridgehall>(app);
        relay->net_config = platform::NetConfig::ephemeral();
        bh::Main(*relay);
        relay->Form1().Command1.user_click();
    }
    int port(int i) { return relay->Form1().Winsock1[i].bound_port(); }
};

std::string FrameOf(bool relay_kind, const std::string& message, int n) {
    if (relay_kind) return *bh::RelayFrame(message, {33, 34, 35, 36, 37});
    return tw::DuelFrame(10, tw::FrameBody(message, n + 1, n % 256));
}

// kRelayed life-point commands from the host's client to the joining client per iteration;
// timed from the first byte written to the last frame read.
void BM_RelayedFramesPerSecond(benchmark::State& state) {
    const bool relay_kind = state.range(0) == 1;
    Relay r;
    Client a(r.reactor, r.port(0));
    Client b(r.reactor, r.port(1));
    EndCounter at_b{relay_kind ? bh::kRelayFrameEnd : tw::kFrameEnd};
    // Each announces itself, which tells the relay its frame kind; then both hold "pd~c".
    a.write(FrameOf(relay_kind, "mi~Ann:20:1:0:", 0));
    b.write(FrameOf(relay_kind, "mi~Bob:20:2:0:", 0));
    r.reactor.wait_until(
        [&] {
            return r.relay->links[0].kind != bh::FrameKind::Unknown && r.relay->links[1].kind != bh::FrameKind::Unknown;
        },
        5000);
    r.reactor.pump(10);
    at_b.add(b.read());
    const long base = at_b.count;

    std::string batch;
    for (int i = 0; i < kRelayed; ++i) batch += FrameOf(relay_kind, "nl~" + std::to_string(7000 + i % 1000), i + 1);
    long expected = base;
    for (auto _ : state) {
        expected += kRelayed;
        // Written in slices, reading the far end between them, as two live clients would.
        constexpr std::size_t kSlice = 16 * 1024;
        for (std::size_t at = 0; at < batch.size(); at += kSlice) {
            a.write(std::string_view(batch).substr(at, kSlice));
            r.reactor.pump(0);
            at_b.add(b.read());
        }
        while (at_b.count < expected) {
            r.reactor.pump(1);
            at_b.add(b.read());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRelayed);
    state.SetLabel(relay_kind ? "relay frames" : "duel frames");
}
BENCHMARK(BM_RelayedFramesPerSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const std::string kChat = "ch~<Ann> (9:05:01 PM) a chat line of a usual length, with a card name in it";

// The plain versions are measured only once they give the relay's own answers.
bool PlainChecked(benchmark::State& state) {
    static std::string why;
    static const bool same = plain::MatchesRelay(why);
    if (!same) state.SkipWithError(("the plain relay frame differs: " + why).c_str());
    return same;
}

template <auto Encode>
void RelayFrameEncode(benchmark::State& state) {
    bh::Offsets o = {33, 34, 35, 36, 37};
    for (auto _ : state) {
        auto frame = Encode(kChat, o);
        benchmark::DoNotOptimize(frame);
        o[0] = o[0] == 41 ? 33 : o[0] + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kChat.size()));
}

template <auto Decode>
void RelayFrameDecode(benchmark::State& state) {
    const std::string frame = *bh::RelayFrame(kChat, {33, 34, 35, 36, 37});
    for (auto _ : state) {
        auto message = Decode(frame);
        benchmark::DoNotOptimize(message);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kChat.size()));
}

void BM_RelayFrameEncode(benchmark::State& state) { RelayFrameEncode<bh::RelayFrame>(state); }
BENCHMARK(BM_RelayFrameEncode);

void BM_PlainRelayFrameEncode(benchmark::State& state) {
    if (PlainChecked(state)) RelayFrameEncode<plain::RelayFrame>(state);
}
BENCHMARK(BM_PlainRelayFrameEncode);

void BM_RelayFrameDecode(benchmark::State& state) { RelayFrameDecode<bh::OpenRelayFrame>(state); }
BENCHMARK(BM_RelayFrameDecode);

void BM_PlainRelayFrameDecode(benchmark::State& state) {
    if (PlainChecked(state)) RelayFrameDecode<plain::OpenRelayFrame>(state);
}
BENCHMARK(BM_PlainRelayFrameDecode);

// Bridgehall as its own program: the headless runner started as a child process on ports the
// system chooses, two clients outside it on loopback. Its script ends when the joining client
// has gone, and then prints the relay's send counters.
class RelayProcess {
public:
    explicit RelayProcess(const std::string& binary) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> args = {
            binary,  "--port", "host=0", "--port", "client=0", "--timeout", "600", "start", "wait:Client Disconnected",
            "counts"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
        while (auto line = Line()) {
            std::sscanf(line->c_str(), "PORT host %d", &host_port);
            if (std::sscanf(line->c_str(), "PORT client %d", &client_port) == 1) break;
        }
    }
    ~RelayProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    bool ok() const { return pid_ > 0 && host_port > 0 && client_port > 0; }

    // A line of the program's output, without its line break; nullopt at its end.
    std::optional<std::string> Line() {
        if (!out_) return std::nullopt;
        char buf[512];
        if (!std::fgets(buf, sizeof buf, out_)) return std::nullopt;
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    int host_port = 0;
    int client_port = 0;

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

// Writes bytes to `to` while reading `from`, until all is written and `from` has seen `expected`
// end markers; false when nothing moves for ten seconds.
bool Pass(int to, std::string_view bytes, int from, EndCounter& seen, long expected) {
    while (!bytes.empty() || seen.count < expected) {
        pollfd p[2] = {{to, static_cast<short>(bytes.empty() ? 0 : POLLOUT), 0}, {from, POLLIN, 0}};
        if (::poll(p, 2, 10000) <= 0) return false;
        if (p[0].revents & POLLOUT) {
            const ssize_t n = ::send(to, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 16), MSG_NOSIGNAL);
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const std::string got = ReadAll(from);
            if (got.empty() && (p[1].revents & (POLLHUP | POLLERR))) return false;
            seen.add(got);
        }
    }
    return true;
}

// Duel frames from the host's client to the joining client through the relay program, timed
// from the first byte written to the last frame read. The relay's counters tell how many send
// calls it made for each read that it passed frames on from.
void BM_RelayProcessFramesPerSecond(benchmark::State& state) {
    const char* env = std::getenv("TW_BENCH_RELAY_BINARY");
    const std::string binary = env ? env : BH_HEADLESS_PATH;
    if (binary.empty()) {
        state.SkipWithError("no relay program: set TW_BENCH_RELAY_BINARY");
        return;
    }
    RelayProcess relay(binary);
    if (!relay.ok()) {
        state.SkipWithError(("the relay program did not start: " + binary).c_str());
        return;
    }
    constexpr int kFramesPerPass = 100'000;
    const int a = Connect(relay.host_port);
    const int b = Connect(relay.client_port);
    EndCounter at_b{tw::kFrameEnd};
    // Each announces itself, which tells the relay its frame kind; the joining client then
    // holds "pd~c" and the host's announcement.
    const bool started = a >= 0 && b >= 0 && Pass(a, FrameOf(false, "mi~Ann:20:1:0:", 0), b, at_b, 0) &&
                         Pass(b, FrameOf(false, "mi~Bob:20:2:0:", 0), b, at_b, 2);
    if (!started) state.SkipWithError("the clients could not start a duel through the relay");

    std::string batch;
    for (int i = 0; i < kFramesPerPass; ++i) batch += FrameOf(false, "nl~" + std::to_string(7000 + i % 1000), i + 1);
    long expected = at_b.count;
    for (auto _ : state) {
        if (!started) break;
        expected += kFramesPerPass;
        if (!Pass(a, batch, b, at_b, expected)) {
            state.SkipWithError("the relay stopped passing frames on");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerPass);
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
    while (auto line = relay.Line()) {
        unsigned long long reads = 0, sends = 0;
        if (std::sscanf(line->c_str(), "COUNTS forwarded_reads %llu forward_sends %llu", &reads, &sends) == 2) {
            state.counters["forwarded_reads"] = static_cast<double>(reads);
            state.counters["sends_per_read"] = reads ? static_cast<double>(sends) / static_cast<double>(reads) : 0;
            break;
        }
    }
}
BENCHMARK(BM_RelayProcessFramesPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
