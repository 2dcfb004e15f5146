// Network play: one command from one table's sender to the other table's dispatcher over
// loopback, and the receiver working through a buffer of many frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/table_pair.hpp"
#include "cards/settings.hpp"
#include "duel/forma.hpp"
#include "net/duel_frame.hpp"
#include "net/receiver.hpp"
#include "net/send_command.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/scripted_host.hpp"
#include "platform/tcp/net_config.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace {

constexpr int kFrames = 10'000;

using Pair = tw::bench::TablePair;

// From SendCommand on one table to DetermineInfo on the other, one command at a time; each
// trip is timed on its own, so the median and the slow tail are reported.
void BM_CommandRoundTrip(benchmark::State& state) {
    Pair pair;
    auto& ann = *pair.ann.table;
    auto& bob = *pair.bob.table;
    std::vector<double> trips;
    trips.reserve(1 << 20);
    std::int32_t lp = 0;
    for (auto _ : state) {
        lp = lp >= 100000 ? 1 : lp + 1;
        const auto start = std::chrono::steady_clock::now();
        std::int32_t cls = 0;
        tw::SendCommand(ann, "nl~" + std::to_string(lp), cls);
        while (bob.duel.OppLP != lp) pair.reactor.pump(1);
        trips.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(trips.begin(), trips.end());
    if (!trips.empty()) {
        state.counters["median_us"] = trips[trips.size() / 2];
        state.counters["p99_us"] = trips[trips.size() * 99 / 100];
    }
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A buffer of frames as the peer writes them, numbered on around the ring: "us" commands (pile
// counts, checked and shown in the grid; the counts change from frame to frame so that every
// frame writes), or "pong" commands (counted, metered and closed like any command).
std::string FrameBuffer(bool pile_counts = true) {
    std::string buffer;
    for (int i = 0; i < kFrames; ++i) {
        const std::string command = pile_counts
                                        ? "us~" + std::to_string(40 - i % 40) + ":33:1:0:" + std::to_string(i % 7)
                                        : "pong~" + std::to_string(i);
        buffer += tw::DuelFrame(20, tw::FrameBody(command, i + 1, i % 256));
    }
    return buffer;
}

// The receiver of the duel window: cut, open, number and dispatch every frame in the buffer.
void BM_ReceiverThroughput(benchmark::State& state) {
    const bool pile_counts = state.range(0) == 1;
    Pair pair;
    auto& bob = *pair.bob.table;
    const std::string buffer = FrameBuffer(pile_counts);
    for (auto _ : state) {
        state.PauseTiming();
        tw::ResetFrameNumbers(bob);
        bob.net.counts.ReceivedCount = 0;
        state.ResumeTiming();
        bob.net.conn.ReceiveBuffer.append(buffer);
        bob.FormA().Connection.Winsock1_DataArrival(0);
        if (bob.net.counts.ReceivedCount != kFrames) state.SkipWithError("not every frame was dispatched");
    }
    if (pile_counts && bob.FormA().Counts.Stats.text_matrix(1, 2) != std::to_string(40 - (kFrames - 1) % 40))
        state.SkipWithError("the pile counts were not shown");
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
    state.SetLabel(pile_counts ? "us" : "pong");
}
BENCHMARK(BM_ReceiverThroughput)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The cut and the opening alone, without the dispatcher.
void BM_FrameCut(benchmark::State& state) {
    const std::string buffer = FrameBuffer();
    for (auto _ : state) {
        tw::DuelFrameReader reader;
        reader.append(buffer);
        int frames = 0;
        std::string scratch;
        while (auto piece = reader.next_view())
            if (auto f = tw::OpenFrameView(piece->text, false, scratch)) frames += f->number ? 1 : 0;
        if (frames != kFrames) state.SkipWithError("a frame was lost");
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameCut)->Unit(benchmark::kMillisecond);

// The floor under both: a tight cutter that finds each frame's end with memchr and takes its
// number, with no bounds, no marker rules and no dispatch.
void BM_PlainFrameCut(benchmark::State& state) {
    const std::string buffer = FrameBuffer();
    for (auto _ : state) {
        int frames = 0;
        const char* p = buffer.data();
        const char* const end = p + buffer.size();
        while (p < end) {
            const char* tilde = static_cast<const char*>(std::memchr(p, '^', static_cast<std::size_t>(end - p)));
            if (!tilde) break;
            const char* close = tilde + 1;
            while ((close = static_cast<const char*>(std::memchr(close, '~', static_cast<std::size_t>(end - close)))) &&
                   close + 1 < end && close[1] != '^')
                ++close;
            if (!close || close + 1 >= end) break;
            const char* number = close;
            while (number > tilde && number[-1] != '~') --number;
            frames += number < close && std::isdigit(static_cast<unsigned char>(*number)) ? 1 : 0;
            p = close + 2;
        }
        if (frames != kFrames) state.SkipWithError("a frame was lost");
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlainFrameCut)->Unit(benchmark::kMillisecond);

}  // namespace
