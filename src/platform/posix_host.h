// The POSIX piece of the real host that tests reach past host(): the shell with its
// interpreter path.
#pragma once

#include <string>
#include <utility>

#include "platform/host.h"

namespace platform {

// Runs a line as `SHELL -c LINE` through posix_spawn and waits for it. The child gets the
// directory of the running executable first on PATH and the default SIGINT and SIGQUIT
// actions; the parent ignores both while it waits, so Ctrl+C stops the child only.
class PosixShell : public Shell {
 public:
  explicit PosixShell(std::string shell_path = "/bin/sh") : shell_path_(std::move(shell_path)) {}
  int run(const std::string& command_line) override;

 private:
  std::string shell_path_;
};

}  // namespace platform
