// The terminal during playback: key-at-a-time input without echo, restored on every way out
// and while the job is suspended, and key waits that a signal ends.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "terminal/keys.h"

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
  // Waits up to `timeout_ms` for keys or a signal; the keys typed, none after a timeout or a
  // signal. Each key's whole sequence (an arrow or function key sends several bytes) is read.
  // After a stopping key whatever else the terminal holds is dropped, so nothing reaches the
  // program that runs next.
  std::vector<Key> wait_keys(int timeout_ms);

 private:
  // Reads what the terminal holds, waiting briefly for the rest of a sequence cut short.
  std::string read_keys();
  void swallow_rest();

  bool active_ = false;
  termios saved_{};
  termios raw_{};
};

}  // namespace vplay::terminal
