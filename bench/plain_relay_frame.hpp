#pragma once
// The reference the relay frame benchmarks are measured against: the frame written plainly from
// its description, as a careful programmer would without the relay around it. Encoding takes the
// MD5 digest in one call, then writes the markers, the tag, the offsets and both layers into one
// string; decoding checks the markers, then undoes both layers into one string. Markers inside a
// piece are removed again and again until none is left, by repeated search and erase.
#include <optional>
#include <string>
#include <string_view>

#include "relay/relay_frame.hpp"

namespace plain {

std::optional<std::string> RelayFrame(std::string_view message, const bh::Offsets& o);
std::string OpenRelayFrame(std::string_view piece);

// Whether these give the relay's own answers on a set of messages and pieces that includes the
// edge cases (markers inside, bytes that fail either layer, too short, empty); the first
// difference found is described in why.
bool MatchesRelay(std::string& why);

}  // namespace plain
