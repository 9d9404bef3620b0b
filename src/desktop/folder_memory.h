// The file that remembers the folder last listed: the real back-end of the Host's FolderMemory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/session/host.h"

namespace desktop {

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
