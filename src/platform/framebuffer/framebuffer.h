// The 640 × 480 screen of colour numbers, its palette, and the primitives drawn on it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 480;

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour EGA/VGA palette, indexed by colour number.
extern const std::array<Rgb, 16> kPalette;

class Framebuffer {
 public:
  using Pixels = std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx>;

  static bool contains(int x, int y) {
    return x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx;
  }
  // Colour number at (x, y); the caller keeps (x, y) on the screen.
  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  // Sets one pixel; points off the screen are clipped away.
  void set(int x, int y, std::uint8_t colour) {
    if (contains(x, y)) {
      pixels_[index(x, y)] = colour;
    }
  }
  // Sets the pixels left … right of row y; the part off the screen is clipped away.
  void fill_span(int left, int right, int y, std::uint8_t colour);
  void clear(std::uint8_t colour = 0) { pixels_.fill(colour); }
  const Pixels& pixels() const { return pixels_; }

 private:
  static int index(int x, int y) { return y * kScreenWidthPx + x; }
  Pixels pixels_{};
};

// A straight line, Bresenham, both end points included; clipped to the screen.
void draw_line(Framebuffer& frame, int x0, int y0, int x1, int y1, std::uint8_t colour);

// One-pixel outline through the four corners; swapped corners give the same outline.
void draw_rectangle(Framebuffer& frame, int left, int top, int right, int bottom,
                    std::uint8_t colour);

// 4-connected boundary fill from the seed: every pixel of the region that is not the border
// colour takes the fill colour. A seed on the border colour or off the screen changes nothing.
void flood_fill(Framebuffer& frame, int seed_x, int seed_y, std::uint8_t border, std::uint8_t fill);

}  // namespace platform
