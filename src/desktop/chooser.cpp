// The folder chooser: the desktop's own where one is installed, in a fixed order, else the
// prompt on the text screen.
#include "desktop/chooser.h"

#include <cstddef>

#include "desktop/desktop.h"
#include "desktop/folder_prompt.h"
#include "desktop/start.h"
#include "platform/session/host.h"

namespace desktop {
namespace {

constexpr char kTitle[] = "Open a folder of voice files";
// Both choosers answer 1 when the user closed them without a choice; other failures (no
// display they can use) leave the choice to the next one.
constexpr int kCancelled = 1;
// A chooser answers a folder's path and a line end: a path holds at most PATH_MAX (4096) bytes.
constexpr std::size_t kMostAnswer = 4096 + 1;

// Why a chooser's answer was not taken, for the prompt that asks instead.
std::string misbehaved(const std::string& chooser, platform::ProgramRun::End end) {
  return end == platform::ProgramRun::End::TooMuchOutput
             ? chooser + " answered more than a folder's path, and was ended."
             : chooser + " closed its answer but did not end, and was ended.";
}

}  // namespace

std::vector<std::vector<std::string>> desktop_choosers(const std::string& start) {
  return {
      {"zenity", "--file-selection", "--directory", std::string("--title=") + kTitle,
       "--filename=" + voc_for_folder(start)},
      {"kdialog", "--getexistingdirectory", start, "--title", kTitle},
  };
}

std::optional<std::string> choose_folder(const char* directory) {
  const std::string start = absolute_folder_path(directory[0] == '\0' ? "." : directory);
  platform::DesktopPrograms* programs = platform::host().programs;
  for (const auto& argv : desktop_choosers(start)) {
    const std::optional<platform::ProgramRun> run =
        programs ? programs->run(argv, kMostAnswer) : std::nullopt;
    if (run && run->end != platform::ProgramRun::End::Exited) {
      return prompt_for_folder(voc_for_folder(start), misbehaved(argv.front(), run->end));
    }
    if (!run || (run->status != 0 && run->status != kCancelled)) {
      continue;
    }
    std::string chosen = run->output;
    if (!chosen.empty() && chosen.back() == '\n') {
      chosen.pop_back();
    }
    if (run->status != 0 || check_path(chosen).kind != Path_Kind::Folder) {
      return std::nullopt;
    }
    return absolute_folder_path(chosen);
  }
  return prompt_for_folder(voc_for_folder(start));
}

}  // namespace desktop
