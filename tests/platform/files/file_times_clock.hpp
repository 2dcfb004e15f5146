#pragma once
// File and folder times held against a FakeClock for one test, so that a test which needs a file
// to have stood still moves that clock instead of waiting.
#include <cstdint>

#include "platform/core/clock.hpp"
#include "platform/files/files.hpp"

namespace tw::test {

struct FileTimesClock {
    platform::FakeClock clock;

    FileTimesClock() {
        clock.set_wall_ms(platform::SystemClock().wall_ms());
        platform::file_times_clock = &clock;
    }
    ~FileTimesClock() { platform::file_times_clock = nullptr; }
    FileTimesClock(const FileTimesClock&) = delete;
    FileTimesClock& operator=(const FileTimesClock&) = delete;

    // Everything changed so far has stood still for at least ms.
    void StillFor(std::int64_t ms) { clock.set_wall_ms(platform::SystemClock().wall_ms() + ms); }
};

}  // namespace tw::test
