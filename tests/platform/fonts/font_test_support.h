// Helpers shared by the font tests: reading files, the fonts mkchr built, where ink landed.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/fonts/fonts.h"

namespace font_tests {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

// The font files the build made (build/TRIP.CHR, build/LITT.CHR).
inline std::vector<std::uint8_t> built_font_bytes(const std::string& file_name) {
  return read_bytes(std::filesystem::path(DULM_BUILD_DIR) / file_name);
}

inline platform::fonts::StrokeFont built_font(const std::string& file_name) {
  auto font = platform::fonts::parse_stroke_font(built_font_bytes(file_name));
  if (!font) {
    throw std::runtime_error(file_name + " was rejected");
  }
  return *font;
}

// The smallest box around every pixel of the given colour, and how many there are.
struct Ink {
  int left = platform::kScreenWidthPx, top = platform::kScreenHeightPx, right = -1, bottom = -1;
  int pixels = 0;
};

inline Ink ink_of(const platform::Framebuffer& frame, std::uint8_t colour) {
  Ink ink;
  for (int y = 0; y < platform::kScreenHeightPx; ++y) {
    for (int x = 0; x < platform::kScreenWidthPx; ++x) {
      if (frame.at(x, y) == colour) {
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
               std::max(ink.bottom, y), ink.pixels + 1};
      }
    }
  }
  return ink;
}

// Framebuffers are 300 KB: keep them off the stack.
inline std::unique_ptr<platform::Framebuffer> blank_frame() {
  return std::make_unique<platform::Framebuffer>();
}

}  // namespace font_tests
