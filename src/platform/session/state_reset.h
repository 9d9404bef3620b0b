// The one registry of the state that goes back to program start between tests: each owner of
// state kept across calls registers, where the state is defined, how it is reset. The registry
// runs whenever the back-ends are swapped (install_host, restore_real_host), and whenever a test
// asks for the program's start state (dulm_test::reset_program_state). State made for the
// back-ends in use and only on first use (the framebuffer, the mouse driver, the text view, the
// held window event) is not in it: it is made afresh at its first use after a swap
// (host_generation), so that no back-end is asked for before a test uses one.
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
