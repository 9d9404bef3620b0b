// The terminal during playback: key-at-a-time input without echo, restored on every way out
// and while the job is suspended; the signals that end or suspend the player.
#pragma once

#include <termios.h>

namespace vplay::console {

// SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGTERM only set a flag, so the player can stop and clean
// up itself, then end by the same signal. With job control, SIGTSTP and SIGCONT are noted too.
// Each of them also wakes a wait on `wake_fd()`.
class StopSignals {
 public:
  // `job_control`: also catch SIGTSTP and SIGCONT (during playback on a terminal).
  static void install(bool job_control);
  static bool requested();
  // Ends the process by the signal that stopped it, as if it had not been caught.
  [[noreturn]] static void reraise();
  // Readable after any of the signals; drained by take_wake().
  static int wake_fd();
  static void take_wake();
  // True once for each SIGTSTP received.
  static bool take_suspend();
  // True once for each SIGCONT received.
  static bool take_continue();
  // Stops the process as SIGTSTP would have; returns when it is continued.
  static void suspend_now();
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
  // When keys are available: turns off line buffering and echo (again, when already in key
  // mode); false otherwise.
  bool enter_key_mode();
  void restore();
  bool in_key_mode() const { return key_mode_; }
  // Waits up to `timeout_ms` for a key or a signal; true when a key was pressed. The key's
  // whole sequence (an arrow or function key sends several bytes) is read and whatever else
  // the terminal holds is dropped, so nothing reaches the program that runs next.
  bool wait_key(int timeout_ms);

 private:
  void swallow_key();

  bool key_mode_ = false;
  termios saved_{};
  termios raw_{};
};

}  // namespace vplay::console
