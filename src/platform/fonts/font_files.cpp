// Reading the stroke-font files among our data files.
#include "platform/files/data_files.h"
#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace {

// Far above any font the 16-bit offsets can describe; a larger file is not a font.
constexpr std::uintmax_t kMaxFontFileBytes = 1 << 20;

}  // namespace

std::optional<StrokeFont> load_first_font(std::span<const std::filesystem::path> paths) {
  for (const auto& path : paths) {
    if (const auto bytes = files::read_small_file(path, kMaxFontFileBytes)) {
      if (auto font = parse_stroke_font(*bytes)) {
        return font;
      }
    }
  }
  return std::nullopt;
}

std::optional<StrokeFont> load_font_file(const std::string& file_name) {
  return load_first_font(files::data_file_paths(file_name));
}

}  // namespace platform::fonts
