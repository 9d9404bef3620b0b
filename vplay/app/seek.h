// Where a seek during playback lands, a pure rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "voc/stream_format.h"

namespace vplay::app {

// The position `step_seconds` away from `position_seconds` (negative: back), clamped to the
// start and, where the length is known, to the end. nullopt where it would go back on an input
// that cannot go back (a stream), or when it would not move.
std::optional<double> seek_target(double position_seconds, double step_seconds,
                                  std::optional<double> length_seconds, bool can_go_back);

// Moves `clock`, which counts at `device_rate_hz`, over a chunk of `count` frames at `rate_hz`;
// returns how many of them come before the output frame `target_frames` (all of them when the
// chunk ends before it), so that a seek plays on from the first frame at or after it.
std::size_t frames_before(voc::FrameClock& clock, std::size_t count, std::uint32_t rate_hz,
                          std::uint64_t target_frames, std::uint32_t device_rate_hz);

}  // namespace vplay::app
