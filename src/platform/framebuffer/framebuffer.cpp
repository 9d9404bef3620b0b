// The palette and the primitives drawn on the framebuffer: lines, rectangle outlines, flood fill.
#include "platform/framebuffer/framebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

// clang-format off
const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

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

void Framebuffer::fill_span(int left, int right, int y, std::uint8_t colour) {
  left = std::max(left, 0);
  right = std::min(right, kScreenWidthPx - 1);
  if (y < 0 || y >= kScreenHeightPx || left > right) {
    return;
  }
  std::memset(&pixels_[static_cast<std::size_t>(index(left, y))], colour,
              static_cast<std::size_t>(right - left + 1));
}

namespace {

// Clipped before it is walked, so far-off coordinates cost nothing.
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
  frame.fill_span(left, right, top, colour);
  frame.fill_span(left, right, bottom, colour);
  draw_vertical(frame, left, top, bottom, colour);
  draw_vertical(frame, right, top, bottom, colour);
}

namespace {

// Scanline fill over a mask of the rows it touches: 0 marks a pixel still open, 1 one that
// stops the fill, because it has the border colour or was painted already. Painted pixels are
// told apart by the mask, not by their colour, so pixels that already hold the fill colour are
// still reached and painted through. The mask is scanned eight bytes at a time.
class ScanlineFill {
 public:
  ScanlineFill(Framebuffer& frame, std::uint8_t border, std::uint8_t fill)
      : frame_(frame), border_(border), fill_(fill), mask_(mask_scratch()) {}

  void run(int seed_x, int seed_y) {
    pending_.push_back({seed_x, seed_x + 1, seed_y});
    while (!pending_.empty()) {
      const Run run = pending_.back();
      pending_.pop_back();
      fill_span_around(run);
    }
  }

 private:
  // Open pixels [begin, end) of row y, found beside a painted span; the whole run they belong
  // to is still open when it is taken up, or was painted meanwhile as a whole.
  struct Run {
    int begin, end, y;
  };
  using Word = std::uint64_t;
  static constexpr Word kLowBits = 0x0101010101010101u;
  static constexpr Word kHighBits = 0x8080808080808080u;
  static constexpr int kWordBytes = sizeof(Word);
  static_assert(kScreenWidthPx % kWordBytes == 0);

  // One mask for the process (the layer runs on one thread); rows are rebuilt on first use.
  static std::vector<std::uint8_t>& mask_scratch() {
    static std::vector<std::uint8_t> mask(static_cast<std::size_t>(kScreenWidthPx) *
                                          kScreenHeightPx);
    return mask;
  }

  static Word word_at(const std::uint8_t* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static bool has_open_byte(Word word) { return ((word - kLowBits) & ~word & kHighBits) != 0; }
  // The high bit of each byte that is zero; exact per byte, as no carry crosses a byte.
  static Word zero_bytes(Word word) {
    constexpr Word kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((word & kLowSevenBits) + kLowSevenBits) | word) & kHighBits;
  }

  std::uint8_t* mask_row(int y) {
    std::uint8_t* row = &mask_[static_cast<std::size_t>(y) * kScreenWidthPx];
    if (!row_ready_[static_cast<std::size_t>(y)]) {
      const std::uint8_t* pixels = &frame_.pixels()[static_cast<std::size_t>(y) * kScreenWidthPx];
      const Word border_bytes = kLowBits * border_;
      for (int x = 0; x < kScreenWidthPx; x += kWordBytes) {
        const Word closed = zero_bytes(word_at(pixels + x) ^ border_bytes) >> 7;
        std::memcpy(row + x, &closed, sizeof closed);
      }
      row_ready_[static_cast<std::size_t>(y)] = true;
    }
    return row;
  }

  // The first open pixel in [x, end), or end.
  static int first_open(const std::uint8_t* row, int x, int end) {
    while (x + kWordBytes <= end && !has_open_byte(word_at(row + x))) {
      x += kWordBytes;
    }
    while (x < end && row[x] != 0) {
      ++x;
    }
    return x;
  }

  // The first closed pixel in [x, end), or end.
  static int first_closed(const std::uint8_t* row, int x, int end) {
    while (x + kWordBytes <= end && word_at(row + x) == 0) {
      x += kWordBytes;
    }
    while (x < end && row[x] == 0) {
      ++x;
    }
    return x;
  }

  // The leftmost pixel of the open run through x.
  static int run_start(const std::uint8_t* row, int x) {
    while (x >= kWordBytes && word_at(row + x - kWordBytes) == 0) {
      x -= kWordBytes;
    }
    while (x > 0 && row[x - 1] == 0) {
      --x;
    }
    return x;
  }

  void fill_span_around(Run run) {
    std::uint8_t* row = mask_row(run.y);
    if (row[run.begin] != 0) {
      return;
    }
    const int left = run_start(row, run.begin);
    const int right = first_closed(row, run.end, kScreenWidthPx) - 1;
    std::memset(row + left, 1, static_cast<std::size_t>(right - left + 1));
    frame_.fill_span(left, right, run.y, fill_);
    if (run.y > 0) {
      queue_runs(left, right, run.y - 1);
    }
    if (run.y < kScreenHeightPx - 1) {
      queue_runs(left, right, run.y + 1);
    }
  }

  // One seed for each run of open pixels in the neighbouring row along the span.
  void queue_runs(int left, int right, int y) {
    const std::uint8_t* row = mask_row(y);
    const int end = right + 1;
    for (int x = first_open(row, left, end); x < end; x = first_open(row, x, end)) {
      const int run_end = first_closed(row, x, end);
      pending_.push_back({x, run_end, y});
      x = run_end;
    }
  }

  Framebuffer& frame_;
  std::uint8_t border_;
  std::uint8_t fill_;
  std::vector<std::uint8_t>& mask_;
  std::array<bool, kScreenHeightPx> row_ready_{};
  std::vector<Run> pending_;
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
