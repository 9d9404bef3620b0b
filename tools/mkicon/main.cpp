// mkicon: draws dulm's icon with the framebuffer primitives and writes it as PNG files, one
// per size: `mkicon SIZE OUT.png...`. The design, on a grid of 16 units: a small blue screen
// with a list of three names, the first one's box selected, and a green Play triangle.
// packaging/dulm.svg is the same drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "indexed_png.h"
#include "platform/framebuffer/framebuffer.h"

namespace {

constexpr std::uint8_t kClear = 0;  // black: left out of the design, written transparent
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kGreen = 2;
constexpr std::uint8_t kCyan = 3;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

// Grid units to pixels of an icon size_px wide.
struct Grid {
  int size_px;
  int at(double units) const { return static_cast<int>(std::lround(units * size_px / 16.0)); }
  // A filled block covering the units left … right, top … bottom.
  void block(platform::Framebuffer& frame, double left, double top, double right, double bottom,
             std::uint8_t colour) const {
    for (int y = at(top); y < std::max(at(bottom), at(top) + 1); y++) {
      frame.fill_span(at(left), std::max(at(right), at(left) + 1) - 1, y, colour);
    }
  }
};

void draw_icon(platform::Framebuffer& frame, int size_px) {
  const Grid grid{size_px};
  const int edge = std::max(1, size_px / 32);
  frame.clear(kClear);
  grid.block(frame, 0.5, 1.5, 15.5, 14.5, kWhite);  // the frame, then the screen inside it
  const int inner_left = grid.at(0.5) + edge;
  const int inner_top = grid.at(1.5) + edge;
  const int inner_right = grid.at(15.5) - 1 - edge;
  const int inner_bottom = grid.at(14.5) - 1 - edge;
  for (int y = inner_top; y <= inner_bottom; y++) {
    frame.fill_span(inner_left, inner_right, y, kBlue);
  }
  grid.block(frame, 1.5, 2.5, 14.5, 4, kCyan);  // the title bar
  for (int row = 0; row < 3; row++) {
    const double top = 5.5 + row * 2.75;
    grid.block(frame, 2, top, 4, top + 2, row == 0 ? kLightGreen : kYellow);
    grid.block(frame, 5, top + 0.5, 9, top + 1.5, kGrey);
  }
  // The Play triangle: outlined with lines, then flood-filled from its middle.
  const int left = grid.at(10.5), right = grid.at(14), top = grid.at(6), bottom = grid.at(13);
  const int middle = (top + bottom) / 2;
  platform::draw_line(frame, left, top, right, middle, kGreen);
  platform::draw_line(frame, right, middle, left, bottom, kGreen);
  platform::draw_line(frame, left, bottom, left, top, kGreen);
  platform::flood_fill(frame, (left * 2 + right) / 3, middle, kGreen, kLightGreen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkicon SIZE OUT.png\n");
    return 2;
  }
  const int size_px = std::atoi(argv[1]);
  if (size_px < 16 || size_px > 256) {
    std::fprintf(stderr, "mkicon: SIZE must be 16 … 256\n");
    return 2;
  }
  platform::Framebuffer frame;
  draw_icon(frame, size_px);
  if (!indexed_png::write(frame, size_px, size_px, argv[2], kClear)) {
    std::fprintf(stderr, "mkicon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
