// font_sheet: draws every glyph of the three fonts and the screen's own texts into a framebuffer
// and writes it as a PNG (white ink on black), to look at the glyphs: font_sheet OUT.png
#include <png.h>

#include <cstdio>
#include <memory>

#include "font_test_support.h"

namespace {

using namespace platform::fonts;

// Any colour other than 0 would look the same in the file, because write_png turns every non-zero
// pixel white.
constexpr std::uint8_t kInk = 15;

// All printable codes, broken into lines that fit the screen at the given width function.
template <typename Width>
int draw_all_codes(int y, int line_height_px, Width width, auto draw) {
  std::string line;
  for (int code = 32; code <= 126; ++code) {
    const std::string next = line + static_cast<char>(code);
    // The width is measured with the next code already added, and 4 is the left margin. A width of
    // 635 ends at 639 and fits; 636 reaches 640 and breaks the line.
    if (4 + width(next) >= platform::kScreenWidthPx) {
      draw(4, y, line);
      y += line_height_px;
      line.clear();
    }
    // After a break this code was not part of the line just drawn, so it becomes the first of the
    // new one.
    line += static_cast<char>(code);
  }
  // The loop draws a line only when the next code overflows it, so the last line is still waiting
  // here.
  draw(4, y, line);
  return y + line_height_px;
}

// Stroke text hangs below its nominal height by the descender: room for the next line.
int line_height(const StrokeFont& font, int size) {
  const Scale s = scale_for_size(size);
  // The descender is subtracted to add room, so it is expected to be negative. It is multiplied
  // before the division to keep the scale's fraction: in whole numbers -7 * 4 / 3 is -9, while 4 /
  // 3 taken first would give -7.
  return stroke_text_height(font, size) - font.descender * s.num / s.den + 2;
}

void draw_sheet(platform::Framebuffer& frame) {
  const StrokeFont triplex = font_tests::built_font("TRIP.CHR");
  const StrokeFont small = font_tests::built_font("LITT.CHR");
  draw_stroke_text(frame, triplex, 3, 170, 3, "Sound Blaster VOC Player", kInk);
  // From here y runs down the sheet: each block starts where draw_all_codes says the previous one
  // ended.
  int y = 34;
  for (int size : {3, 4, 5}) {
    draw_stroke_text(frame, small, size, 4, y, "LITT " + std::to_string(size) + ":", kInk);
    // The codes begin one line below the label, which was drawn at y itself.
    y = draw_all_codes(
        y + line_height(small, size), line_height(small, size),
        [&](const std::string& s) { return stroke_text_width(small, size, s); },
        [&](int x, int line_y, const std::string& s) {
          draw_stroke_text(frame, small, size, x, line_y, s, kInk);
        });
  }
  y = draw_all_codes(
      y, line_height(triplex, 3),
      [&](const std::string& s) { return stroke_text_width(triplex, 3, s); },
      [&](int x, int line_y, const std::string& s) {
        draw_stroke_text(frame, triplex, 3, x, line_y, s, kInk);
      });
  for (int size : {1, 2}) {
    // The line step is 8 pixels per size plus a gap of 2: 10 for size 1 and 18 for size 2.
    y = draw_all_codes(
        y + 2, 8 * size + 2, [&](const std::string& s) { return builtin_text_width(size, s); },
        [&](int x, int line_y, const std::string& s) {
          draw_builtin_text(frame, size, x, line_y, s, kInk);
        });
  }
  draw_builtin_text(frame, 3, 4, y + 2, "Size 3 gjpqy", kInk);
  draw_stroke_text(frame, small, 4, 330, y + 2, "ABCDEFGH.VOC  SAMPLE01.VOC", kInk);
  // These texts have fixed places and do not follow y, so blocks added above must end before row
  // 430 or they will overlap.
  draw_stroke_text(frame, small, 5, 40, 430, "File to play --->", kInk);
  draw_stroke_text(frame, small, 5, 190, 430, "ABCDEFGH.VOC", kInk);
  draw_stroke_text(frame, small, 5, 425, 430, "Play", kInk);
  draw_stroke_text(frame, small, 5, 490, 430, "Quit", kInk);
  draw_stroke_text(frame, small, 4, 240, 460, "Programming by Quennor", kInk);
}

bool write_png(const platform::Framebuffer& frame, const char* path) {
  // libpng's simplified interface expects the structure zeroed, with the version set before the
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = platform::kScreenWidthPx;
  image.height = platform::kScreenHeightPx;
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(frame.pixels().size());
  for (std::size_t i = 0; i < grey.size(); ++i) {
    grey[i] = frame.pixels()[i] ? 255 : 0;
  }
  // A row stride of 0 lets libpng work it out from the width, which fits because the rows are
  // packed at one byte per pixel.
  return png_image_write_to_file(&image, path, 0, grey.data(), 0, nullptr) != 0;
}

}  // namespace

// Exit status 2 means wrong usage, 1 that the file could not be written, and 0 success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_sheet OUT.png\n");
    return 2;
  }
  const auto frame = std::make_unique<platform::Framebuffer>();
  draw_sheet(*frame);
  if (!write_png(*frame, argv[1])) {
    std::fprintf(stderr, "font_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
