// Parsing of vplay's arguments. Switches ignore case and are matched whole, so no path is ever
// taken for one.
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

namespace vplay::app {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_switch(std::string_view arg, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [arg](std::string_view name) { return same_ignoring_case(arg, name); });
}

}  // namespace

std::optional<Command> parse_command_line(std::span<const std::string_view> args,
                                          std::string& error) {
  Command command;
  bool file_given = false;
  bool options_done = false;
  const auto take_file = [&](std::string_view arg) {
    if (file_given) {
      error = "more than one file given";
      return false;
    }
    command.file = arg;
    file_given = true;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_done) {
      if (!take_file(arg)) {
        return std::nullopt;
      }
    } else if (arg == "--") {
      options_done = true;
    } else if (is_switch(arg, {"/q", "-q"})) {
      command.quiet = true;
    } else if (is_switch(arg, {"--help", "-h"})) {
      command.action = Command::Action::help;
      return command;
    } else if (is_switch(arg, {"--version"})) {
      command.action = Command::Action::version;
      return command;
    } else if (is_switch(arg, {"--wav"})) {
      if (i + 1 == args.size()) {
        error = "--wav needs an output file";
        return std::nullopt;
      }
      command.action = Command::Action::write_wav;
      command.wav_path = args[++i];
    } else if (!take_file(arg)) {  // anything else names the file, "-name.voc" too
      return std::nullopt;
    }
  }
  if (!file_given) {
    error = "no file given";
    return std::nullopt;
  }
  return command;
}

std::string_view usage_text() {
  return "usage: vplay FILE [/Q]        play a voice file (/Q or -q: quiet)\n"
         "       vplay --wav OUT FILE  write it as a 16-bit WAV file\n"
         "       vplay --help | --version\n"
         "exit status: 0 played, 1 usage, 2 bad or unreadable file, 3 no audio device,\n"
         "             4 output file not written\n";
}

}  // namespace vplay::app
