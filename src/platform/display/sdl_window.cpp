// The SDL2 window: shows the framebuffer at a whole-number scale and turns SDL input into plain
// pointer states and quit requests (the real Display and PointingDevice).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/display/window_geometry.h"
#include "platform/internal.h"

namespace platform {
namespace {

constexpr char kWindowTitle[] = "Sound Blaster VOC Player";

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

std::uint16_t button_bit(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

std::uint16_t buttons_from_mask(std::uint32_t mask) {
  std::uint16_t buttons = 0;
  for (const std::uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
    if ((mask & SDL_BUTTON(button)) != 0) {
      buttons |= button_bit(button);
    }
  }
  return buttons;
}

std::uint32_t argb(const Rgb& colour) {
  return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

// Lives to the end of the process and is not torn down at exit: after the display connection
// is lost (Xlib then ends the process itself) a teardown would wait for the server forever.
class SdlWindow final : public Display, public PointingDevice {
 public:
  bool open(std::string& reason) override {
    if (window_ != nullptr) {
      set_visible(true);
      return true;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C belongs to the console services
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

  void close() override {
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
    }
    if (video_started_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    video_started_ = false;
    picture_uploaded_ = false;
  }

  void set_visible(bool visible) override {
    if (window_ == nullptr) {
      return;
    }
    if (visible) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);  // back from the terminal: take the focus again
      picture_uploaded_ = false;
    } else {
      SDL_HideWindow(window_);
    }
  }

  // Uploads and shows the picture only when it changed since it was last shown: the program
  // calls this before every wait, many times a second.
  void present(const Framebuffer& frame) override {
    if (window_ == nullptr ||
        (picture_uploaded_ &&
         std::memcmp(shown_.data(), frame.pixels().data(), shown_.size()) == 0)) {
      return;
    }
    shown_ = frame.pixels();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      argb_[i] = palette_argb_[shown_[i] & 0x0F];
    }
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), kScreenWidthPx * sizeof(std::uint32_t));
    picture_uploaded_ = true;
    redraw();
  }

  std::optional<InputEvent> next_event(int timeout_ms) override {
    if (window_ == nullptr) {
      SDL_Delay(static_cast<std::uint32_t>(std::max(timeout_ms, 0)));
      return std::nullopt;
    }
    const std::uint32_t start_ms = SDL_GetTicks();
    for (;;) {
      const int remaining_ms = timeout_ms - static_cast<int>(SDL_GetTicks() - start_ms);
      SDL_Event event;
      const int got =
          remaining_ms > 0 ? SDL_WaitEventTimeout(&event, remaining_ms) : SDL_PollEvent(&event);
      if (got == 0) {
        return std::nullopt;
      }
      if (auto input = translate(event)) {
        return input;
      }
    }
  }

  PointerState drop_pending() override {
    if (window_ != nullptr) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
      int x = 0;
      int y = 0;
      const std::uint32_t mask = SDL_GetMouseState(&x, &y);
      pointer_.buttons = buttons_from_mask(mask);
      move_pointer_to(x, y);
    }
    return pointer_;
  }

  void set_cursor_visible(bool visible) override {
    cursor_visible_ = visible;
    if (window_ != nullptr) {
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
  }

 private:
  bool create_window(std::string& reason) {
    SDL_Rect desktop{0, 0, kScreenWidthPx, kScreenHeightPx};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const int scale = display::first_scale(desktop.w, desktop.h);
    window_ =
        SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidthPx * scale, kScreenHeightPx * scale, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (renderer_ != nullptr) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidthPx, kScreenHeightPx);
    }
    if (texture_ == nullptr) {
      reason = std::string("the window could not be created: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
    return true;
  }

  display::Letterbox layout() const {
    int width_px = 0;
    int height_px = 0;
    SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
    return display::letterbox_for(width_px, height_px);
  }

  // Black bars, and the picture at its whole-number scale.
  void redraw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture_uploaded_) {
      const display::Letterbox box = layout();
      const SDL_Rect target{box.left_px, box.top_px, kScreenWidthPx * box.scale,
                            kScreenHeightPx * box.scale};
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
  }

  // Window positions are in window units; the renderer's output may count more pixels.
  void move_pointer_to(int window_x, int window_y) {
    int window_width = 0;
    int window_height = 0;
    int output_width = 0;
    int output_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    if (window_width > 0 && window_height > 0) {
      window_x = window_x * output_width / window_width;
      window_y = window_y * output_height / window_height;
    }
    const display::PixelPosition pixel = display::framebuffer_pixel(layout(), window_x, window_y);
    pointer_.x_px = pixel.x_px;
    pointer_.y_px = pixel.y_px;
  }

  InputEvent pointer_event() const { return InputEvent{InputEvent::Kind::Pointer, pointer_}; }

  static InputEvent quit_request() { return InputEvent{InputEvent::Kind::QuitRequest, {}}; }

  // The one place where SDL events become input for the mouse driver. Window events are dealt
  // with here and give no input.
  std::optional<InputEvent> translate(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        return quit_request();
      case SDL_MOUSEMOTION:
        move_pointer_to(event.motion.x, event.motion.y);
        return pointer_event();
      case SDL_MOUSEBUTTONDOWN:
        pointer_.buttons |= button_bit(event.button.button);
        move_pointer_to(event.button.x, event.button.y);
        return pointer_event();
      case SDL_MOUSEBUTTONUP:
        pointer_.buttons &= static_cast<std::uint16_t>(~button_bit(event.button.button));
        move_pointer_to(event.button.x, event.button.y);
        return pointer_event();
      case SDL_KEYDOWN:
        return key_pressed(event.key);
      case SDL_WINDOWEVENT:
        return window_changed(event.window);
      default:
        return std::nullopt;
    }
  }

  std::optional<InputEvent> key_pressed(const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (key.keysym.sym == SDLK_RETURN && alt && key.repeat == 0) {
      toggle_full_screen();
    } else if (key.keysym.sym == SDLK_c && ctrl) {
      return quit_request();
    }
    return std::nullopt;
  }

  std::optional<InputEvent> window_changed(const SDL_WindowEvent& change) {
    switch (change.event) {
      case SDL_WINDOWEVENT_CLOSE:
        return quit_request();
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        redraw();
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  static std::array<std::uint32_t, 16> palette_in_argb() {
    std::array<std::uint32_t, 16> colours{};
    std::transform(kPalette.begin(), kPalette.end(), colours.begin(), argb);
    return colours;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool video_started_ = false;
  bool picture_uploaded_ = false;
  bool cursor_visible_ = false;
  PointerState pointer_;
  const std::array<std::uint32_t, 16> palette_argb_ = palette_in_argb();
  Framebuffer::Pixels shown_{};
  std::array<std::uint32_t, std::size_t{kScreenWidthPx} * kScreenHeightPx> argb_{};
};

SdlWindow& window() {
  static SdlWindow instance;
  return instance;
}

}  // namespace

Display& sdl_display() {
  return window();
}
PointingDevice& sdl_pointer() {
  return window();
}

}  // namespace platform
