// The SDL2 window's lifetime: choosing a video driver that shows something, the window's title
// and cursor, and the picture shown at a whole-number scale (scaled down to fit in a window
// smaller than it); the real Display and WindowEvents are this one window.
#include "platform/backends/sdl_window.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <string>

#include "platform/backends/backends.h"
#include "platform/backends/wait_helper.h"
#include "platform/backends/x11_window_loss.h"
#include "platform/session/window_events.h"

namespace platform {
namespace {

// SDL offers these when no display can be reached; they show nothing.
bool invisible_video_driver(const std::string& name) {
  return name == "offscreen" || name == "dummy";
}

std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// SDL falls back to an invisible driver on its own; that counts as a display only when
// SDL_VIDEODRIVER itself asked for it.
bool video_driver_usable(std::string& reason) {
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string name = current != nullptr ? current : "";
  if (!name.empty() && !invisible_video_driver(name)) {
    return true;
  }
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (!name.empty() && wanted != nullptr && lower_case(wanted).find(name) != std::string::npos) {
    return true;
  }
  reason = "no display could be opened (SDL offered only its \"" + name + "\" video driver)";
  return false;
}

}  // namespace

bool SdlWindow::open(std::string& reason) {
  if (window_ != nullptr) {
    return true;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C belongs to the console services
  // SDL drops a click that it finds within 10 ms of the window getting the focus. Events that
  // queued up while the program was busy (the catalogue's scan at start-up) are all found at
  // once, so the first click on a new window would be taken for a focusing click and lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("no display could be opened: ") + SDL_GetError();
    return false;
  }
  video_started_ = true;
  if (!video_driver_usable(reason) || !create_window(reason)) {
    close();
    return false;
  }
  return true;
}

void SdlWindow::close() {
  picture_.release();
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  window_ = nullptr;
  surface_ = nullptr;
  video_started_ = false;
  pending_keys_.clear();
}

// SDL's X11 back-end converts the title through the C library's locale: in the "C" locale
// a title beyond ASCII reaches the window manager mangled, or not at all. Such a title is
// converted in UTF-8 (the program keeps its own locale); an ASCII one as plain text, which
// every tool reads.
void SdlWindow::set_title(const std::string& title) {
  if (window_ == nullptr) {
    return;
  }
  const bool ascii = std::all_of(title.begin(), title.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  if (!ascii) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  SDL_SetWindowTitle(window_, title.c_str());
  std::setlocale(LC_CTYPE, locale.c_str());
}

// Scales and shows the rows that differ from the picture shown; the callers hand the picture
// over only when it changed.
void SdlWindow::present(const Framebuffer& frame) {
  if (window_ == nullptr) {
    return;
  }
  const SDL_Rect changed = picture_.convert_changed_rows(frame.pixels());
  if (surface_ == nullptr) {
    repaint();
  } else if (changed.h > 0) {
    show_rows(changed);
  }
}

// The pointer's look counts only while the program waits (a hide, some drawing and a show
// in between change nothing on screen), so it reaches SDL at the next wait: the start-up's
// hide and show cost no cursor and no round trips to the X server.
void SdlWindow::set_cursor_visible(bool visible) {
  cursor_visible_ = visible;
}

bool SdlWindow::create_window(std::string& reason) {
  SDL_Rect desktop{0, 0, kScreenWidthPx, kScreenHeightPx};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = display::first_scale(desktop.w, desktop.h);
  // A 640 × 480 picture scaled by whole numbers costs little to draw in software straight
  // into the window's own pixels, while a GL-backed window loads a GL stack: where no GPU is
  // accelerated (VMs, CI, Xvfb) a software rasteriser of some 90 MB and dozens of threads.
  // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment still choose
  // otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where the window goes is the window manager's choice, so a second window does not cover the
  // first.
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             kScreenWidthPx * scale, kScreenHeightPx * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || !picture_.create(SDL_GetWindowPixelFormat(window_))) {
    reason = std::string("the window could not be created: ") + SDL_GetError();
    return false;
  }
  // No minimum size: a smaller window shows the whole picture, scaled down.
  quit_when_window_destroyed(window_);
  set_title(window_title());
  cursor_shown_ = true;  // as SDL starts a window
  SDL_StartTextInput();
  wait_helper::start();
  return true;
}

void SdlWindow::show_cursor_as_set() {
  if (window_ != nullptr && cursor_shown_ != cursor_visible_) {
    SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
    cursor_shown_ = cursor_visible_;
  }
}

display::Letterbox SdlWindow::layout() const {
  int width_px = 0;
  int height_px = 0;
  SDL_GetWindowSizeInPixels(window_, &width_px, &height_px);
  return display::letterbox_for(width_px, height_px);
}

// Scales rows of the picture into the window's pixels; where they went, clipped to the window.
// A picture scaled down is drawn whole and blended, so that no thin line drops out.
SDL_Rect SdlWindow::scale_rows(const SDL_Rect& rows) {
  const display::Letterbox box = layout();
  if (box.shrunk()) {
    SDL_Rect target{box.left_px, box.top_px, box.width_px, box.height_px};
    if (SDL_SoftStretchLinear(picture_.surface(), nullptr, surface_, &target) != 0) {
      SDL_BlitScaled(picture_.surface(), nullptr, surface_, &target);
    }
    return target;
  }
  const int scale = box.width_px / kScreenWidthPx;
  SDL_Rect target{box.left_px, box.top_px + rows.y * scale, box.width_px, rows.h * scale};
  SDL_BlitScaled(picture_.surface(), &rows, surface_, &target);
  return target;
}

// A window resized since the last look has a new surface, painted whole.
void SdlWindow::show_rows(const SDL_Rect& rows) {
  const SDL_Rect target = scale_rows(rows);
  if (target.w > 0 && target.h > 0 && SDL_UpdateWindowSurfaceRects(window_, &target, 1) != 0) {
    repaint();
  }
}

// The whole window: a new surface (the first, or one of a new size), or one lost to an
// expose. Black where the picture does not reach; a picture filling the window leaves no
// bars to clear.
void SdlWindow::repaint() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) {
    return;
  }
  const display::Letterbox box = layout();
  const bool filled = surface_->w == box.width_px && surface_->h == box.height_px;
  if (!picture_.converted() || !filled) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  }
  if (picture_.converted()) {
    scale_rows(SDL_Rect{0, 0, kScreenWidthPx, kScreenHeightPx});
  }
  SDL_UpdateWindowSurface(window_);
}

bool SdlWindow::leave_full_screen() {
  if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    return false;
  }
  SDL_SetWindowFullscreen(window_, 0);
  return true;
}

void SdlWindow::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

namespace {

SdlWindow& window() {
  static SdlWindow instance;
  return instance;
}

}  // namespace

Display& sdl_display() {
  return window();
}
WindowEvents& sdl_events() {
  return window();
}
bool sdl_await_event(int timeout_ms) {
  return window().await_event(timeout_ms);
}

}  // namespace platform
