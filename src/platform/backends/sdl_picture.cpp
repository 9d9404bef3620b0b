// Converting the framebuffer into the window's pixel format, row by changed row.
#include "platform/backends/sdl_picture.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The picture in the window's own pixel format where that has 32 bits (scaling it is then a
// plain copy of pixels), else in 32-bit RGB that SDL converts.
bool WindowPicture::create(std::uint32_t window_format) {
  release();
  const bool native = SDL_BYTESPERPIXEL(window_format) == 4;
  surface_ = SDL_CreateRGBSurfaceWithFormat(
      0, kScreenWidthPx, kScreenHeightPx, 32,
      native ? window_format : std::uint32_t{SDL_PIXELFORMAT_RGB888});
  if (surface_ == nullptr) {
    return false;
  }
  std::transform(kPalette.begin(), kPalette.end(), palette_.begin(),
                 [&](const Rgb& c) { return SDL_MapRGB(surface_->format, c.r, c.g, c.b); });
  return true;
}

void WindowPicture::release() {
  if (surface_ != nullptr) {
    SDL_FreeSurface(surface_);
  }
  surface_ = nullptr;
  converted_ = false;
}

SDL_Rect WindowPicture::convert_changed_rows(const Framebuffer::Pixels& pixels) {
  int first = kScreenHeightPx;
  int last = -1;
  for (int row = 0; row < kScreenHeightPx; ++row) {
    const std::size_t start = std::size_t(row) * kScreenWidthPx;
    if (converted_ &&
        std::memcmp(shown_.data() + start, pixels.data() + start, kScreenWidthPx) == 0) {
      continue;
    }
    auto* converted = reinterpret_cast<std::uint32_t*>(
        static_cast<std::uint8_t*>(surface_->pixels) + std::size_t(row) * surface_->pitch);
    for (std::size_t i = start; i < start + kScreenWidthPx; ++i) {
      shown_[i] = pixels[i];
      *converted++ = palette_[pixels[i] & 0x0F];
    }
    first = std::min(first, row);
    last = row;
  }
  converted_ = true;
  return SDL_Rect{0, first, kScreenWidthPx, last - first + 1};
}

}  // namespace platform
