// vplay: plays voice files, writes one as WAV or a voice file, or lists their blocks; the command
// line and its exit statuses.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/folder_output.h"
#include "app/info.h"
#include "app/playback.h"
#include "app/voc_output.h"
#include "app/wav_output.h"

// Turns the arguments into one command and hands it to the function for its action, whose result
// becomes the exit status. Help and version are answered here with status 0, while a command line
// that fails to parse ends before any action is chosen.
int main(int argc, char** argv) {
  using vplay::app::Command;
  // Skips the program name: `vplay --wav OUT FILE` has argc 4 and gives three views, which point
  // into argv rather than copying it.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const auto command = vplay::app::parse_command_line(args, error);
  if (!command) {
    // %s reads up to a null character and data() passes no length, so the usage text must stay
    // null-terminated.
    std::fprintf(stderr, "vplay: %s\n%s", error.c_str(), vplay::app::usage_text().data());
    return vplay::app::kUsage;
  }
  switch (command->action) {
    case Command::Action::help:
      std::fputs(vplay::app::usage_text().data(), stdout);
      return 0;
    case Command::Action::version:
      std::printf("vplay %s\n", VPLAY_VERSION);
      return 0;
    case Command::Action::write_wav:
      // The path member, suffix and writer must all belong to the same format.
      return vplay::app::convert_files(*command, &Command::wav_path, ".wav", vplay::app::write_wav);
    case Command::Action::write_voc:
      return vplay::app::convert_files(*command, &Command::voc_path, ".voc", vplay::app::write_voc);
    case Command::Action::info:
      return vplay::app::list_files(*command);
    case Command::Action::play:
      // Playback leaves the switch for the return below it.
      break;
  }
  return vplay::app::play_files(*command);
}
