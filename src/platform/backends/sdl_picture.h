// The framebuffer converted into the window's colours, unscaled: an SDL surface whose rows are
// converted again only where the framebuffer changed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/framebuffer/framebuffer.h"

namespace platform {

class WindowPicture {
 public:
  WindowPicture() = default;
  ~WindowPicture() { release(); }
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // A picture for a window of this pixel format; false when SDL could not make it.
  bool create(std::uint32_t window_format);
  void release();

  // Palette lookups only for the rows that differ from the picture converted last (a blinking
  // cursor changes two of them); the band of rows that changed.
  SDL_Rect convert_changed_rows(const Framebuffer::Pixels& pixels);

  SDL_Surface* surface() const { return surface_; }
  // A framebuffer was converted since the picture was made.
  bool converted() const { return converted_; }

 private:
  SDL_Surface* surface_ = nullptr;
  bool converted_ = false;
  std::array<std::uint32_t, 16> palette_{};  // the 16 colours in the picture's pixel format
  Framebuffer::Pixels shown_{};  // the framebuffer last converted, to find the rows that changed
};

}  // namespace platform
