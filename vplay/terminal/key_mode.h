// The terminal during playback: key-at-a-time input without echo, restored on every way out
// and while the job is suspended, and key waits that a signal ends.
#pragma once

#include <termios.h>

namespace vplay::terminal {

class KeyMode {
 public:
  KeyMode() = default;
  ~KeyMode() { restore(); }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  // True when standard input is a terminal and this process may read it (it runs in the
  // foreground; a background job that changed the terminal would be stopped).
  static bool keys_available();
  // When keys are available: turns off line buffering and echo (again, when already in key
  // mode); false otherwise.
  bool enter();
  void restore();
  bool active() const { return active_; }
  // Waits up to `timeout_ms` for a key or a signal; true when a key was pressed. The key's
  // whole sequence (an arrow or function key sends several bytes) is read and whatever else
  // the terminal holds is dropped, so nothing reaches the program that runs next.
  bool wait_key(int timeout_ms);

 private:
  void swallow_key();

  bool active_ = false;
  termios saved_{};
  termios raw_{};
};

}  // namespace vplay::terminal
