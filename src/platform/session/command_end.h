// How a command run through the command interpreter ended: the Shell seam's answer, and what
// dos::run_command hands the program.
#pragma once

namespace platform {

struct CommandEnd {
  int start_error = 0;     // non-zero (an errno value): the interpreter could not be started
  bool by_signal = false;  // ended by signal `code`; otherwise it exited with status `code`
  int code = 0;

  bool started() const { return start_error == 0; }
  bool succeeded() const { return started() && !by_signal && code == 0; }
};

}  // namespace platform
