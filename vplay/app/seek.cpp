// The seek rule: clamped to the file, refused backwards on a stream.
#include "app/seek.h"

#include <algorithm>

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

}  // namespace vplay::app
