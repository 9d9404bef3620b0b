// Stroke-font text on the framebuffer: size scaling, placement from the top-left, the strokes.
#include <algorithm>
#include <array>

#include "platform/fonts/fonts.h"
#include "platform/framebuffer/framebuffer.h"
#include "platform/utf8.h"

namespace platform::fonts {
namespace {

constexpr std::array<Scale, 10> kScales = {
    {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

// Integer division truncates toward zero, as the placement rules ask.
int scaled(int units, Scale s) {
  return units * s.num / s.den;
}

// The font's glyph for the character, or null when it has none: no glyph_code, a code outside
// the font's range, or a gap in its table.
const StrokeFont::Glyph* glyph_for(const StrokeFont& font, std::string_view character) {
  const int code = glyph_code(character);
  const int index = code - font.first_char;
  if (code < 0 || index < 0 || index >= static_cast<int>(font.glyphs.size())) {
    return nullptr;
  }
  const StrokeFont::Glyph& glyph = font.glyphs[static_cast<std::size_t>(index)];
  return glyph.advance == 0 && glyph.commands.empty() ? nullptr : &glyph;
}

// A character the font lacks takes the advance of its '?', or of its widest glyph when it has
// no '?'.
int mark_advance_units(const StrokeFont& font) {
  if (const auto* question = glyph_for(font, "?")) {
    return question->advance;
  }
  int widest = 0;
  for (const auto& glyph : font.glyphs) {
    widest = std::max(widest, glyph.advance);
  }
  return widest;
}

int advance_px(const StrokeFont& font, const StrokeFont::Glyph* glyph, Scale s) {
  return scaled(glyph != nullptr ? glyph->advance : mark_advance_units(font), s);
}

// The replacement mark: an open box from the baseline to the capital height.
void draw_mark(Framebuffer& frame, const StrokeFont& font, Scale s, int origin_x, int baseline_y,
               std::uint8_t colour) {
  const int width_px = advance_px(font, nullptr, s);
  draw_rectangle(frame, origin_x + 1, baseline_y - scaled(font.cap, s), origin_x + width_px - 2,
                 baseline_y, colour);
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
  utf8::for_each_character(text, [&](std::string_view character) {
    width_px += advance_px(font, glyph_for(font, character), s);
  });
  return width_px;
}

void draw_stroke_text(Framebuffer& frame, const StrokeFont& font, int size, int x, int y,
                      std::string_view text, std::uint8_t colour) {
  const Scale s = scale_for_size(size);
  const int baseline_y = y + stroke_text_height(font, size);
  utf8::for_each_character(text, [&](std::string_view character) {
    const auto* glyph = glyph_for(font, character);
    if (glyph != nullptr) {
      draw_glyph(frame, *glyph, s, x, baseline_y, colour);
    } else {
      draw_mark(frame, font, s, x, baseline_y, colour);
    }
    x += advance_px(font, glyph, s);
  });
}

}  // namespace platform::fonts
