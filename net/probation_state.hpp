#pragma once
// The listening probation's state apart from its procedures (net/probation.hpp), which act on the
// duel window: the network state holds it without taking in a window.
#include <cstdint>
#include <string>

#include "platform/core/reactor.hpp"
#include "platform/picture/picture.hpp"

namespace tw {

// What taking a connection changes and a failed probation puts back.
struct ListenProbation {
    bool on = false;
    std::uint64_t connection = 0;  // which taken connection the timer belongs to
    platform::Reactor::TimerId timer = 0;
    int port = 0;                        // the port that was listened on
    std::int64_t came_and_went_ms = -1;  // when that line was last written

    // The panel and the dialog as the listen left them.
    std::string status;
    bool address_shown = false;
    bool connect_shown = false;
    bool connect_enabled = false;
    bool listen_enabled = false;
    int listen_left = 0;
    platform::PicturePtr listen_picture;
    bool log_box_enabled = false;
    bool gameplay_enabled = false;
    bool dialog_shown = false;
    std::string dialog_status;
    // The counts the greeting raised; the real opponent must find them as they were.
    std::int32_t sent = 0;
    std::int32_t received = 0;
    std::int32_t garbled = 0;
};

}  // namespace tw
