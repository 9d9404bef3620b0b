// Where the running program lives: its data files and the player it runs are found from there.
#pragma once

#include <filesystem>
#include <system_error>

namespace platform {

// The folder of the running executable, or an empty path when it cannot be told.
inline std::filesystem::path executable_directory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace platform
