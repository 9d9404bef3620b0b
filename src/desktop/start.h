// Where dulm starts: the path on its command line, the remembered folder (--last) and the
// bundled samples; and the file that remembers the folder last listed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/host.h"

namespace desktop {

// The VOC value that lists a folder: the folder with its final separator.
std::string voc_for_folder(std::string folder);

struct StartPlan {
  std::optional<std::string> voc;  // the VOC value to list, when the start names a folder
  std::string play_at_start;       // the name of the voice file in it to play at once
  std::string error;               // "PATH: reason" when the path can be neither
};

// What `dulm [--last] [PATH]` lists: PATH when given (a folder, or a voice file's folder with
// the file to play); else with --last the remembered folder while it still is one, else the
// first bundled sample folder there is; else nothing (VOC stays as it is).
StartPlan plan_start(const std::optional<std::string>& path, bool last,
                     const std::optional<std::string>& remembered,
                     const std::vector<std::filesystem::path>& sample_folders);

// The path made absolute and plain: no "." or ".." parts, no final separator but the root's.
std::string absolute_folder_path(const std::string& path);

// start_file's answer from now on.
void set_start_file(std::string name);

// Where the folder memory lives: $XDG_STATE_HOME/dulm, or ~/.local/state/dulm when that
// variable is unset, empty or relative; empty when neither can be had.
std::filesystem::path state_directory();

// The folder memory in a file, "last-folder" in `directory`: the folder's path and a line end.
// It is replaced whole (a temporary file in the same folder, then renamed over it), so a reader
// finds the old folder or the new one, never part of one.
class StateFileMemory : public platform::FolderMemory {
 public:
  explicit StateFileMemory(std::filesystem::path directory) : directory_(std::move(directory)) {}
  std::optional<std::string> recall() override;
  void remember(const std::string& folder) override;

 private:
  std::filesystem::path directory_;
};

}  // namespace desktop
