// The palette and the primitives drawn on the framebuffer: lines, rectangle outlines, flood fill.
#include "platform/framebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

void draw_line(Framebuffer& frame, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int step_x = x0 < x1 ? 1 : -1;
  const int step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    frame.set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) {
      return;
    }
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
}

namespace {

// Spans are clipped before they are walked, so far-off coordinates cost nothing.
void draw_horizontal(Framebuffer& frame, int left, int right, int y, std::uint8_t colour) {
  if (y < 0 || y >= kScreenHeightPx) {
    return;
  }
  for (int x = std::max(left, 0); x <= std::min(right, kScreenWidthPx - 1); ++x) {
    frame.set(x, y, colour);
  }
}

void draw_vertical(Framebuffer& frame, int x, int top, int bottom, std::uint8_t colour) {
  if (x < 0 || x >= kScreenWidthPx) {
    return;
  }
  for (int y = std::max(top, 0); y <= std::min(bottom, kScreenHeightPx - 1); ++y) {
    frame.set(x, y, colour);
  }
}

}  // namespace

void draw_rectangle(Framebuffer& frame, int left, int top, int right, int bottom,
                    std::uint8_t colour) {
  if (left > right) {
    std::swap(left, right);
  }
  if (top > bottom) {
    std::swap(top, bottom);
  }
  draw_horizontal(frame, left, right, top, colour);
  draw_horizontal(frame, left, right, bottom, colour);
  draw_vertical(frame, left, top, bottom, colour);
  draw_vertical(frame, right, top, bottom, colour);
}

namespace {

// Scanline fill. A pixel stops it when it has the border colour or was painted already; what was
// painted is tracked apart from the colours, so pixels that already hold the fill colour are
// still reached and painted through.
class ScanlineFill {
 public:
  ScanlineFill(Framebuffer& frame, std::uint8_t border, std::uint8_t fill)
      : frame_(frame), border_(border), fill_(fill), painted_(painted_scratch()) {}

  // The scratch mask is all clear between fills; only the rows a fill touched need clearing.
  ~ScanlineFill() {
    if (top_row_ <= bottom_row_) {
      std::memset(&painted_[static_cast<std::size_t>(top_row_) * kScreenWidthPx], 0,
                  static_cast<std::size_t>(bottom_row_ - top_row_ + 1) * kScreenWidthPx);
    }
  }
  ScanlineFill(const ScanlineFill&) = delete;
  ScanlineFill& operator=(const ScanlineFill&) = delete;

  void run(int seed_x, int seed_y) {
    pending_.push_back({seed_x, seed_y});
    while (!pending_.empty()) {
      const Point seed = pending_.back();
      pending_.pop_back();
      if (!blocked(seed.x, seed.y)) {
        fill_span_around(seed);
      }
    }
  }

 private:
  struct Point {
    int x, y;
  };
  using Mask = std::vector<std::uint8_t>;

  // One mask for the process: the layer runs on one thread.
  static Mask& painted_scratch() {
    static Mask mask(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
    return mask;
  }

  bool blocked(int x, int y) const {
    return painted_[static_cast<std::size_t>(y) * kScreenWidthPx + x] != 0 ||
           frame_.at(x, y) == border_;
  }

  void fill_span_around(Point seed) {
    int left = seed.x;
    while (left > 0 && !blocked(left - 1, seed.y)) {
      --left;
    }
    int right = seed.x;
    while (right < kScreenWidthPx - 1 && !blocked(right + 1, seed.y)) {
      ++right;
    }
    std::memset(&painted_[static_cast<std::size_t>(seed.y) * kScreenWidthPx + left], 1,
                static_cast<std::size_t>(right - left + 1));
    for (int x = left; x <= right; ++x) {
      frame_.set(x, seed.y, fill_);
    }
    top_row_ = std::min(top_row_, seed.y);
    bottom_row_ = std::max(bottom_row_, seed.y);
    if (seed.y > 0) {
      queue_runs(left, right, seed.y - 1);
    }
    if (seed.y < kScreenHeightPx - 1) {
      queue_runs(left, right, seed.y + 1);
    }
  }

  // One seed for each run of open pixels in the neighbouring row along the span.
  void queue_runs(int left, int right, int y) {
    bool in_run = false;
    for (int x = left; x <= right; ++x) {
      const bool open = !blocked(x, y);
      if (open && !in_run) {
        pending_.push_back({x, y});
      }
      in_run = open;
    }
  }

  Framebuffer& frame_;
  std::uint8_t border_;
  std::uint8_t fill_;
  Mask& painted_;
  std::vector<Point> pending_;
  int top_row_ = kScreenHeightPx;
  int bottom_row_ = -1;
};

}  // namespace

void flood_fill(Framebuffer& frame, int seed_x, int seed_y, std::uint8_t border,
                std::uint8_t fill) {
  if (!Framebuffer::contains(seed_x, seed_y) || frame.at(seed_x, seed_y) == border) {
    return;
  }
  ScanlineFill(frame, border, fill).run(seed_x, seed_y);
}

}  // namespace platform
