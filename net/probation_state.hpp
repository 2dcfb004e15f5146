#pragma once
// The listening probation's state apart from its procedures (net/probation.hpp), which act on the
// duel window: the network state holds it without taking in a window.
#include <cstdint>

namespace tw {

struct ListenProbation {
    std::int64_t came_and_went_ms = -1;  // when a line for a candidate that failed was last written
};

}  // namespace tw
