// The signals that end or suspend the player: caught so that it stops and cleans up itself,
// then ends by the same signal.
#pragma once

namespace vplay::signals {

// Every signal whose default ends the process (SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, the
// limits SIGXFSZ and SIGXCPU, the timers, the user and real-time signals …) only sets a flag.
// With job control, SIGTSTP and SIGCONT are noted too. Each of them also wakes a wait on
// `wake_fd()`. A signal ignored when the player starts stays ignored.
class StopSignals {
 public:
  // `job_control`: also catch SIGTSTP and SIGCONT (during playback on a terminal).
  static void install(bool job_control);
  static bool requested();
  // The signal that asked to stop; 0 when none did.
  static int number();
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

}  // namespace vplay::signals
