// The fuzz targets the replay program holds, each under its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::fuzz {

struct ReplayTarget {
    const char* name;
    int (*one)(const std::uint8_t* data, std::size_t size);
    // Null for a target without an initialisation of its own.
    int (*init)(int* argc, char*** argv);
};

const std::vector<ReplayTarget>& ReplayTargets();

}  // namespace tw::fuzz
