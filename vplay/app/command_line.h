// The command line: `vplay [-q] FILE... [/Q]`, `vplay -w OUT FILE`, `vplay -i FILE...`,
// `--help`, `--version`, parsed as its peers parse theirs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vplay::app {

struct Command {
  enum class Action { play, write_wav, info, help, version };
  Action action = Action::play;
  std::vector<std::string> files;  // "-": standard input
  std::string wav_path;            // "-": standard output
  // 0: header lines and a progress line; 1 (-q, /Q): one status line on a terminal; 2 (-qq,
  // --really-quiet): nothing but errors.
  unsigned quiet = 0;
};

// Parses the arguments after the program name; nullopt with the reason for a usage error.
std::optional<Command> parse_command_line(std::span<const std::string_view> args,
                                          std::string& error);
std::string_view usage_text();

}  // namespace vplay::app
