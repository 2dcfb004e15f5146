// Runs every file of a corpus folder (or the files named) through the fuzz target named first, once
// each, so the normal test build, with its sanitizers, replays what the fuzzer found worth keeping.
//   fuzz_replay <target> <folder or file>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/replay_targets.hpp"

namespace {

using tw::fuzz::ReplayTarget;

int run_file(const ReplayTarget& target, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that a read past its end is caught.
    std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
    target.one(exact.empty() ? nullptr : exact.data(), exact.size());
    return 0;
}

const ReplayTarget* find_target(std::string_view name) {
    for (const auto& t : tw::fuzz::ReplayTargets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const ReplayTarget* target = argc > 1 ? find_target(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...\ntargets:", argc > 0 ? argv[0] : "fuzz_replay");
        for (const auto& t : tw::fuzz::ReplayTargets()) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The target sees its inputs as a fuzzer of its own would: the program's name, then them.
    std::vector<char*> args(argv + 2, argv + argc);
    args.insert(args.begin(), argv[0]);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    if (target->init) target->init(&argc, &argv);
    int failures = 0;
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        // A target's LLVMFuzzerInitialize may add fuzzer flags; they name no input.
        if (argv[i][0] == '-') continue;
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                failures += run_file(*target, f);
                ++count;
            }
        } else {
            failures += run_file(*target, arg);
            ++count;
        }
    }
    // The empty input is always worth a run.
    target->one(nullptr, 0);
    std::printf("replayed %zu inputs\n", count);
    return failures == 0 && count > 0 ? 0 : 1;
}
