// The real clock: its pause is the mouse driver's, which keeps taking the window's input.
#include "platform/backends/backends.h"
#include "platform/mousedrv/pausing.h"

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  void sleep_ms(int milliseconds) override { pause_taking_input(milliseconds); }
};

}  // namespace

Clock& real_clock() {
  static RealClock clock;
  return clock;
}

}  // namespace platform
