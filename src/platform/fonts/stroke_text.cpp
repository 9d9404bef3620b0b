// Stroke-font text on the framebuffer: size scaling, placement from the top-left, the strokes.
#include <algorithm>
#include <array>

#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace {

constexpr std::array<Scale, 10> kScales = {
    {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

// Integer division truncates toward zero, as the placement rules ask.
int scaled(int units, Scale s) {
  return units * s.num / s.den;
}

const StrokeFont::Glyph* glyph_for(const StrokeFont& font, char c) {
  const int index = static_cast<unsigned char>(c) - font.first_char;
  if (index < 0 || index >= static_cast<int>(font.glyphs.size())) {
    return nullptr;
  }
  return &font.glyphs[index];
}

void draw_glyph(Framebuffer& frame, const StrokeFont::Glyph& glyph, Scale s, int origin_x,
                int baseline_y, std::uint8_t colour) {
  int pen_x = origin_x;
  int pen_y = baseline_y;
  for (const auto& c : glyph.commands) {
    const int x = origin_x + scaled(c.x, s);
    const int y = baseline_y - scaled(c.y, s);
    if (c.draw) {
      draw_line(frame, pen_x, pen_y, x, y, colour);
    }
    pen_x = x;
    pen_y = y;
  }
}

}  // namespace

Scale scale_for_size(int size) {
  return kScales[std::clamp(size, 1, 10) - 1];
}

int stroke_text_height(const StrokeFont& font, int size) {
  return scaled(font.cap - font.descender, scale_for_size(size));
}

int stroke_text_width(const StrokeFont& font, int size, std::string_view text) {
  const Scale s = scale_for_size(size);
  int width_px = 0;
  for (char c : text) {
    if (const auto* glyph = glyph_for(font, c)) {
      width_px += scaled(glyph->advance, s);
    }
  }
  return width_px;
}

void draw_stroke_text(Framebuffer& frame, const StrokeFont& font, int size, int x, int y,
                      std::string_view text, std::uint8_t colour) {
  const Scale s = scale_for_size(size);
  const int baseline_y = y + stroke_text_height(font, size);
  for (char c : text) {
    if (const auto* glyph = glyph_for(font, c)) {
      draw_glyph(frame, *glyph, s, x, baseline_y, colour);
      x += scaled(glyph->advance, s);
    }
  }
}

}  // namespace platform::fonts
