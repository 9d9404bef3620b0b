// The quit flag, the program's shut-down handler, and honouring a request at a wait.
#include "platform/session/quit.h"

#include <csignal>

#include "platform/session/host.h"
#include "platform/session/state_reset.h"
#include "platform/session/wake_pipe.h"
#include "platform/session/window_mode.h"
#include "platform/window.h"

namespace platform {
namespace {

volatile std::sig_atomic_t quit_requested = 0;
void (*shutdown_handler)() = nullptr;

// No request pending and no handler set once the back-ends are swapped.
const StateReset kQuitStateReset([] {
  quit_requested = 0;
  shutdown_handler = nullptr;
});

}  // namespace

void note_quit_request() {
  quit_requested = 1;
  wake_pipe::wake();
}

bool quit_pending() {
  return quit_requested != 0;
}

void honour_quit_request() {
  if (quit_requested == 0 || !window_open()) {
    return;
  }
  quit_requested = 0;
  if (shutdown_handler != nullptr && window_mode() != WindowMode::Released) {
    shutdown_handler();
    return;
  }
  // Without a handler, or with graphics closed already, the end is what Quit's would be; the
  // text view sees the switch when the console clears it.
  apply_mode_call(ModeCall::Closegraph);
  host().console->clear_screen();
  host().process_end->exit(0);
}

}  // namespace platform

void set_shutdown_handler(void (*handler)()) {
  platform::shutdown_handler = handler;
}
