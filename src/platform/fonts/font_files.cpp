// Finding our data files (installed data folder, current directory, beside the program) and
// reading the stroke-font files among them.
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/executable.h"
#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace {

// Far above any font the 16-bit offsets can describe; a larger file is not a font.
constexpr std::uintmax_t kMaxFontFileBytes = 1 << 20;

}  // namespace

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
  std::vector<std::filesystem::path> paths;
  const auto program_dir = executable_directory();
  if (!program_dir.empty()) {
    paths.push_back((program_dir / DULM_DATA_FROM_PROGRAM / file_name).lexically_normal());
  }
  paths.push_back(std::filesystem::path(".") / file_name);
  if (!program_dir.empty()) {
    paths.push_back(program_dir / file_name);
  }
  return paths;
}

std::optional<StrokeFont> load_first_font(std::span<const std::filesystem::path> paths) {
  for (const auto& path : paths) {
    if (const auto bytes = read_small_file(path, kMaxFontFileBytes)) {
      if (auto font = parse_stroke_font(*bytes)) {
        return font;
      }
    }
  }
  return std::nullopt;
}

std::optional<StrokeFont> load_font_file(const std::string& file_name) {
  return load_first_font(data_file_paths(file_name));
}

}  // namespace platform::fonts
