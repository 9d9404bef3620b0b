// Draws the font sheet: every glyph of the three fonts and the screen's own texts.
#include "font_sheet.h"

#include "font_test_support.h"

namespace font_tests {
namespace {

using namespace platform::fonts;

constexpr std::uint8_t kInk = 15;
constexpr int kMarginPx = 4;

// One font at one size, as the sheet uses it; no stroke font means the built-in one.
struct SheetFont {
  const StrokeFont* stroke;
  int size;

  int width(const std::string& s) const {
    return stroke ? stroke_text_width(*stroke, size, s) : builtin_text_width(size, s);
  }
  void draw(platform::Framebuffer& frame, int x, int y, const std::string& s) const {
    if (stroke) {
      draw_stroke_text(frame, *stroke, size, x, y, s, kInk);
    } else {
      draw_builtin_text(frame, size, x, y, s, kInk);
    }
  }
  // Stroke text hangs below its nominal height by the descender: room for it and a gap.
  int line_height() const {
    if (!stroke) {
      return 8 * size + 2;
    }
    const Scale s = scale_for_size(size);
    return stroke_text_height(*stroke, size) - stroke->descender * s.num / s.den + 2;
  }
};

// Codes 32 … 126 in lines that fit the screen; returns the y below the last line.
int draw_all_codes(platform::Framebuffer& frame, const SheetFont& font, int y) {
  std::string line;
  for (char c = 32; c <= 126; ++c) {
    if (kMarginPx + font.width(line + c) >= platform::kScreenWidthPx) {
      font.draw(frame, kMarginPx, y, line);
      y += font.line_height();
      line.clear();
    }
    line += c;
  }
  font.draw(frame, kMarginPx, y, line);
  return y + font.line_height();
}

}  // namespace

void draw_font_sheet(platform::Framebuffer& frame) {
  const StrokeFont triplex = built_font("TRIP.CHR");
  const StrokeFont small = built_font("LITT.CHR");
  draw_stroke_text(frame, triplex, 3, 170, 3, "Sound Blaster VOC Player", kInk);
  int y = 34;
  for (int size : {3, 4, 5}) {
    const SheetFont font{&small, size};
    font.draw(frame, kMarginPx, y, "LITT " + std::to_string(size) + ":");
    y = draw_all_codes(frame, font, y + font.line_height());
  }
  y = draw_all_codes(frame, {&triplex, 3}, y);
  y = draw_all_codes(frame, {nullptr, 1}, y + 2);
  y = draw_all_codes(frame, {nullptr, 2}, y);
  draw_builtin_text(frame, 3, kMarginPx, y + 2, "Size 3 gjpqy", kInk);
  draw_stroke_text(frame, small, 4, 330, y + 2, "ABCDEFGH.VOC  SAMPLE01.VOC", kInk);
  // The screen's texts where the layout puts them.
  draw_stroke_text(frame, small, 5, 40, 430, "File to play --->", kInk);
  draw_stroke_text(frame, small, 5, 190, 430, "ABCDEFGH.VOC", kInk);
  draw_stroke_text(frame, small, 5, 425, 430, "Play", kInk);
  draw_stroke_text(frame, small, 5, 490, 430, "Quit", kInk);
  draw_stroke_text(frame, small, 4, 240, 460, "Programming by Quennor", kInk);
}

}  // namespace font_tests
