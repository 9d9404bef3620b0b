// The one registry of the state that goes back to program start between tests: each owner of
// state kept across calls registers, where the state is defined, how it is reset.
#pragma once

namespace platform {

// Registers `reset` when constructed, at static initialisation:
//   const platform::StateReset kFooReset(&reset_foo);
class StateReset {
 public:
  explicit StateReset(void (*reset)());
};

// Runs every registered reset, in the order they were registered.
void reset_registered_state();

}  // namespace platform
