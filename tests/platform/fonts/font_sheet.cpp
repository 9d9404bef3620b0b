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

// A code of the fonts' tables as the UTF-8 text that draws it.
std::string character_of(int code) {
  if (code < 0x80) {
    return std::string(1, static_cast<char>(code));
  }
  return {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
}

// Codes first … last in lines that fit the screen; returns the y below the last line.
int draw_codes(platform::Framebuffer& frame, const SheetFont& font, int y, int first, int last) {
  std::string line;
  for (int code = first; code <= last; ++code) {
    const std::string character = character_of(code);
    if (kMarginPx + font.width(line + character) >= platform::kScreenWidthPx) {
      font.draw(frame, kMarginPx, y, line);
      y += font.line_height();
      line.clear();
    }
    line += character;
  }
  font.draw(frame, kMarginPx, y, line);
  return y + font.line_height();
}

int draw_all_codes(platform::Framebuffer& frame, const SheetFont& font, int y) {
  return draw_codes(frame, font, y, 32, 126);
}

// The Latin-1 codes 160 … 255 in lines that fit the screen.
int draw_latin1_codes(platform::Framebuffer& frame, const SheetFont& font, int y) {
  return draw_codes(frame, font, y, 0xA0, 0xFF);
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

void draw_latin1_sheet(platform::Framebuffer& frame) {
  const StrokeFont triplex = built_font("TRIP.CHR");
  const StrokeFont small = built_font("LITT.CHR");
  int y = 4;
  for (int size : {4, 5, 7}) {
    y = draw_latin1_codes(frame, {&small, size}, y);
  }
  y = draw_latin1_codes(frame, {&triplex, 3}, y);
  y = draw_latin1_codes(frame, {&triplex, 4}, y);
  y = draw_latin1_codes(frame, {nullptr, 1}, y + 2);
  y = draw_latin1_codes(frame, {nullptr, 2}, y);
  // Names as the list and the name field show them.
  draw_stroke_text(frame, small, 4, 80, y + 4,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e.voc  \xC3\x89t\xC3\xA9.VOC  \xC3\x85R\xC3\x98.VOC",
                   kInk);
  draw_stroke_text(frame, small, 5, 190, y + 24, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA7\xC3\xB1.VOC",
                   kInk);
}

}  // namespace font_tests
