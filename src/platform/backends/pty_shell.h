// The command interpreter on a pseudo-terminal shown on the text screen: the real Shell.
#pragma once

#include <string>
#include <utility>

#include "platform/session/host.h"

namespace platform {

// Runs a line as `SHELL -c LINE` in a session of its own on an 80 × 25 pseudo-terminal. What
// it writes appears on the text screen; keys typed in the window go to it. The child gets the
// directory of the running executable first on PATH, TERM for our emulator, and the default
// signal actions. A quit request meanwhile hangs the terminal up (SIGKILL after 2 s) and then
// ends the program as Quit does. A non-zero status keeps the text screen up with our line
// asking for a key. The result follows the Shell contract (session/host.h); when the interpreter
// could not be started it is an errno value.
class PtyShell : public Shell {
 public:
  explicit PtyShell(std::string shell_path = "/bin/sh") : shell_path_(std::move(shell_path)) {}
  int run(const std::string& command_line) override;

 private:
  std::string shell_path_;
};

// Our line below the output of a command that ended with this wait status; empty for
// status 0, which returns to graphics at once.
std::string status_line(int wait_status);

}  // namespace platform
