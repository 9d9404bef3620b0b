// The command line: `vplay FILE [/Q]`, `vplay --wav OUT FILE`, `--help`, `--version`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vplay::app {

struct Command {
  enum class Action { play, write_wav, help, version };
  Action action = Action::play;
  std::string file;
  std::string wav_path;
  bool quiet = false;
};

// Parses the arguments after the program name; nullopt with the reason for a usage error.
std::optional<Command> parse_command_line(std::span<const std::string_view> args,
                                          std::string& error);
std::string_view usage_text();

}  // namespace vplay::app
