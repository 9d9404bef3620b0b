// The seek rule (clamped to the file, refused backwards on a stream) and where in a chunk the
// frames of the target start.
#include "app/seek.h"

#include <algorithm>
#include <cmath>

namespace vplay::app {

std::optional<double> seek_target(double position_seconds, double step_seconds,
                                  std::optional<double> length_seconds, bool can_go_back) {
  if (step_seconds < 0 && !can_go_back) {
    return std::nullopt;
  }
  double target = std::max(0.0, position_seconds + step_seconds);
  if (length_seconds) {
    target = std::min(target, *length_seconds);
  }
  if (target == position_seconds) {
    return std::nullopt;
  }
  return target;
}

std::size_t frames_before(voc::FrameClock& clock, std::size_t count, std::uint32_t rate_hz,
                          std::uint64_t target_frames, std::uint32_t device_rate_hz) {
  const std::uint64_t before = clock.frames();
  clock.advance(count, rate_hz);
  if (clock.frames() <= target_frames) {
    return count;
  }
  if (target_frames <= before) {
    return 0;
  }
  // Frame k of the chunk starts at output frame before + k * device rate / rate.
  const double first = std::ceil(double(target_frames - before) * rate_hz / device_rate_hz);
  return std::min(count, static_cast<std::size_t>(first));
}

}  // namespace vplay::app
