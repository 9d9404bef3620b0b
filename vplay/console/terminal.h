// The terminal during playback: key-at-a-time input without echo, restored on every way out,
// and SIGINT/SIGTERM turned into a stop request.
#pragma once

#include <termios.h>

namespace vplay::console {

// SIGINT and SIGTERM only set a flag, so playback can stop and clean up itself.
class StopSignals {
 public:
  static void install();
  static bool requested();
  // The signal that asked to stop, 0 if none.
  static int signal_number();
  // Ends the process by the signal that stopped it, as if it had not been caught.
  [[noreturn]] static void reraise();
};

class Terminal {
 public:
  Terminal() = default;
  ~Terminal() { restore(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // True when standard input is a terminal and this process may read it (it runs in the
  // foreground; a background job that changed the terminal would be stopped).
  static bool keys_available();
  // When keys are available: turns off line buffering and echo; false otherwise.
  bool enter_key_mode();
  void restore();
  // Waits up to `timeout_ms` for a key; true when one was pressed (and read). Returns early
  // on a stop signal.
  bool wait_key(int timeout_ms);

 private:
  bool key_mode_ = false;
  termios saved_{};
};

}  // namespace vplay::console
