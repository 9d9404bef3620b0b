// Finding our data files (current directory, installed data folder, beside the program) and
// reading small ordinary files.
#include "platform/files/data_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files/executable.h"

namespace platform::files {

std::optional<std::vector<std::uint8_t>> read_small_file(const std::filesystem::path& path,
                                                         std::uintmax_t max_bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) > max_bytes || error) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::filesystem::path> data_file_paths(const std::string& file_name) {
  std::vector<std::filesystem::path> paths{std::filesystem::path(".") / file_name};
  const auto program_dir = executable_directory();
  // An empty folder joined with the name would give a path relative to the current directory, so
  // these places are left out.
  if (!program_dir.empty()) {
    // Normalising works on the text alone: "/opt/bin/../share/dulm" becomes "/opt/share/dulm"
    // without asking the file system.
    paths.push_back((program_dir / DULM_DATA_FROM_PROGRAM / file_name).lexically_normal());
    paths.push_back(program_dir / file_name);
  }
  return paths;
}

}  // namespace platform::files
