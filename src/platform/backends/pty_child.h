// Starting a command on a new pseudo-terminal, for the pty shell.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// The master side of a new 80 × 25 pseudo-terminal, non-blocking; the slave's path beside it.
// -1 with errno set when none could be had.
int open_terminal(std::string& slave_path);

// Starts `shell_path -c command_line` in a session of its own whose controlling terminal is
// the slave, TERM for our emulator and the default signal actions; `vplay` found in
// `program_folder` first (that folder first on PATH, or, where PATH cannot name it, a shell
// function running the folder's player by its absolute path). Its pid, or -1 with errno set (a
// failed exec's reason too).
pid_t start_command(const std::string& shell_path, const std::string& command_line,
                    const std::string& slave_path, const std::filesystem::path& program_folder);

}  // namespace platform
