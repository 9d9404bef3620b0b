// The real clock: steady time, and the window's wait for an event or the deadline.
#include <chrono>

#include "platform/backends/backends.h"

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  SteadyClock::time_point now() override { return SteadyClock::now(); }

  // A signal that wakes nothing (it only cut the wait short) waits on for the rest.
  bool wait_until(SteadyClock::time_point deadline) override {
    for (;;) {
      const auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
      if (left_ms <= 0) {
        return false;
      }
      if (sdl_await_event(static_cast<int>(left_ms))) {
        return true;
      }
    }
  }
};

}  // namespace

Clock& real_clock() {
  static RealClock clock;
  return clock;
}

}  // namespace platform
