// Where a seek during playback lands, a pure rule.
#pragma once

#include <optional>

namespace vplay::app {

// The position `step_seconds` away from `position_seconds` (negative: back), clamped to the
// start and, where the length is known, to the end. nullopt where it would go back on an input
// that cannot go back (a stream), or when it would not move.
std::optional<double> seek_target(double position_seconds, double step_seconds,
                                  std::optional<double> length_seconds, bool can_go_back);

}  // namespace vplay::app
