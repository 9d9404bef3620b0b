// The registry of resets: filled at static initialisation, run when the back-ends are swapped.
#include "platform/session/state_reset.h"

#include <vector>

namespace platform {
namespace {

// Made on first use, so a registration from any file's static initialisation finds it.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> registered;
  return registered;
}

}  // namespace

StateReset::StateReset(void (*reset)()) {
  resets().push_back(reset);
}

void reset_registered_state() {
  for (void (*reset)() : resets()) {
    reset();
  }
}

}  // namespace platform
