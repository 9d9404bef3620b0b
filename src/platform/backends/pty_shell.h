// The command interpreter on a pseudo-terminal shown on the text screen: the real Shell.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "platform/files/executable.h"
#include "platform/session/host.h"

namespace platform {

// Runs a line as `SHELL -c LINE` in a session (and process group) of its own on an 80 × 25
// pseudo-terminal. What it writes appears on the text screen; keys typed in the window go to
// it, never waiting for a command that does not read (what the terminal cannot take is
// dropped). `vplay` is the program folder's player where the folder has one (the folder first
// on PATH, or by its absolute path where PATH cannot name it); the child gets TERM for our
// emulator and the default signal actions. A quit request meanwhile hangs up the terminal and
// the whole group, kills what of the group is still alive after 2 s, and then ends the program
// as Quit does; an end of the program by any other way while the command runs does the same to
// the group. The answer follows the Shell contract (session/host.h).
class PtyShell : public Shell {
 public:
  // `program_folder`: the folder whose `vplay` is run, the running executable's by default.
  explicit PtyShell(std::string shell_path = "/bin/sh",
                    std::filesystem::path program_folder = executable_directory())
      : shell_path_(std::move(shell_path)), program_folder_(std::move(program_folder)) {}
  CommandEnd run(const std::string& command_line) override;

 private:
  std::string shell_path_;
  std::filesystem::path program_folder_;
};

}  // namespace platform
