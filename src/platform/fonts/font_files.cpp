// Finding and reading the stroke-font files: current directory, beside the program, data dir.
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace {

// Far above any font the 16-bit offsets can describe; a larger file is not a font.
constexpr std::uintmax_t kMaxFontFileBytes = 1 << 20;

std::optional<std::vector<std::uint8_t>> read_small_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) > kMaxFontFileBytes || error) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<std::filesystem::path> font_search_dirs() {
  std::vector<std::filesystem::path> dirs{"."};
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    dirs.push_back(program.parent_path());
  }
  dirs.emplace_back(DULM_DATA_DIR);
  return dirs;
}

std::optional<StrokeFont> load_font_file(const std::string& file_name,
                                         std::span<const std::filesystem::path> dirs) {
  for (const auto& dir : dirs) {
    if (const auto bytes = read_small_file(dir / file_name)) {
      if (auto font = parse_stroke_font(*bytes)) {
        return font;
      }
    }
  }
  return std::nullopt;
}

std::optional<StrokeFont> load_font_file(const std::string& file_name) {
  return load_font_file(file_name, font_search_dirs());
}

}  // namespace platform::fonts
