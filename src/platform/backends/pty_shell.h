// The command interpreter on a pseudo-terminal shown on the text screen: the real Shell.
#pragma once

#include <string>
#include <utility>

#include "platform/session/host.h"

namespace platform {

// Runs a line as `SHELL -c LINE` in a session (and process group) of its own on an 80 × 25
// pseudo-terminal. What it writes appears on the text screen; keys typed in the window go to
// it, never waiting for a command that does not read (what the terminal cannot take is
// dropped). The child gets the directory of the running executable first on PATH, TERM for our
// emulator, and the default signal actions. A quit request meanwhile hangs up the terminal and
// the whole group, kills what of the group is still alive after 2 s, and then ends the program
// as Quit does; an end of the program by any other way while the command runs does the same to
// the group. The answer follows the Shell contract (session/host.h).
class PtyShell : public Shell {
 public:
  explicit PtyShell(std::string shell_path = "/bin/sh") : shell_path_(std::move(shell_path)) {}
  CommandEnd run(const std::string& command_line) override;

 private:
  std::string shell_path_;
};

}  // namespace platform
