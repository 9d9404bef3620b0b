// Where the framebuffer sits in the window: a whole-number scale, centred with bars around it,
// or, in a window smaller than the picture, scaled down to fit; and the way back from a window
// position to a framebuffer pixel.
#pragma once

#include <algorithm>

#include "platform/framebuffer/framebuffer.h"

namespace platform::display {

// The picture inside a window: top-left corner and size, in window pixels.
struct Letterbox {
  int left_px = 0;
  int top_px = 0;
  int width_px = kScreenWidthPx;
  int height_px = kScreenHeightPx;
  // Smaller than the framebuffer: shown scaled down.
  constexpr bool shrunk() const { return width_px < kScreenWidthPx; }
};

struct PixelPosition {
  int x_px = 0;
  int y_px = 0;
};

// The share of the desktop the first window may take, in percent: room for panels and borders.
inline constexpr int kComfortablePercent = 90;

// The largest whole multiple of 640 × 480 that fits the desktop comfortably; at least 1.
constexpr int first_scale(int desktop_width_px, int desktop_height_px) {
  const int fit_x = desktop_width_px * kComfortablePercent / 100 / kScreenWidthPx;
  const int fit_y = desktop_height_px * kComfortablePercent / 100 / kScreenHeightPx;
  return std::max(1, std::min(fit_x, fit_y));
}

// Centred in the window.
constexpr Letterbox centred(int window_width_px, int window_height_px, int width_px,
                            int height_px) {
  return {(window_width_px - width_px) / 2, (window_height_px - height_px) / 2, width_px,
          height_px};
}

// The largest whole scale that fits the window, centred; in a window smaller than the picture,
// the largest 4:3 size that fits (at least one pixel), so the whole picture is always seen.
constexpr Letterbox letterbox_for(int window_width_px, int window_height_px) {
  const int scale = std::min(window_width_px / kScreenWidthPx, window_height_px / kScreenHeightPx);
  if (scale >= 1) {
    return centred(window_width_px, window_height_px, kScreenWidthPx * scale,
                   kScreenHeightPx * scale);
  }
  const int width_px =
      std::max(1, std::min(window_width_px, window_height_px * kScreenWidthPx / kScreenHeightPx));
  const int height_px = std::max(1, width_px * kScreenHeightPx / kScreenWidthPx);
  return centred(window_width_px, window_height_px, width_px, height_px);
}

// The framebuffer pixel under a window position; positions in the bars are clamped to the
// nearest edge pixel (a bar's few pixels left of or above the picture truncate to 0 as well).
constexpr PixelPosition framebuffer_pixel(const Letterbox& box, int window_x_px, int window_y_px) {
  const int x = (window_x_px - box.left_px) * kScreenWidthPx / box.width_px;
  const int y = (window_y_px - box.top_px) * kScreenHeightPx / box.height_px;
  return {std::clamp(x, 0, kScreenWidthPx - 1), std::clamp(y, 0, kScreenHeightPx - 1)};
}

}  // namespace platform::display
