// The SDL2 window: shows the picture at a whole-number scale (scaled down to fit in a window
// smaller than it), turns SDL input into plain pointer states, keys, wheel turns, dropped paths
// and quit requests, and holds the program's one wait (the real Display, PointingDevice and
// WindowInput).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "platform/backends/backends.h"
#include "platform/backends/sdl_keys.h"
#include "platform/backends/sdl_picture.h"
#include "platform/backends/wait_helper.h"
#include "platform/backends/window_geometry.h"
#include "platform/backends/x11_window_loss.h"
#include "platform/session/quit.h"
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

// Lives to the end of the process and is not torn down at exit: after the display connection
// is lost (Xlib then ends the process itself) a teardown would wait for the server forever.
class SdlWindow final : public Display, public PointingDevice, public WindowInput {
 public:
  bool open(std::string& reason) override {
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

  void close() override {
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
  void set_title(const std::string& title) override {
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
  void present(const Framebuffer& frame) override {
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

  // Input for the mouse driver in graphics mode, where Ctrl+C asks to quit.
  std::optional<InputEvent> next_event(int timeout_ms) override {
    auto input = wait(timeout_ms, -1);
    if (input && input->kind == InputEvent::Kind::Key && is_interrupt_key(input->key)) {
      return quit_request();
    }
    return input;
  }

  // SDL events and the watched descriptor together: a helper thread watches the descriptor
  // and the signal wake-up and posts an SDL event, so one SDL wait covers all three.
  std::optional<InputEvent> wait(int timeout_ms, int readable_fd) override {
    show_cursor_as_set();
    if (quit_pending()) {
      return quit_request();
    }
    if (!pending_keys_.empty()) {
      return take_pending_key();
    }
    if (window_ == nullptr) {
      return wait_helper::wait_without_window(timeout_ms, readable_fd);
    }
    if (readable_fd >= 0 && wait_helper::readable_now(readable_fd)) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
    const wait_helper::Watch watch(readable_fd);
    const std::uint32_t start_ms = SDL_GetTicks();
    for (;;) {
      const int remaining_ms = timeout_ms - static_cast<int>(SDL_GetTicks() - start_ms);
      SDL_Event event;
      const int got = timeout_ms < 0     ? SDL_WaitEvent(&event)
                      : remaining_ms > 0 ? SDL_WaitEventTimeout(&event, remaining_ms)
                                         : SDL_PollEvent(&event);
      if (got == 0) {
        return std::nullopt;
      }
      if (wait_helper::is_wake_event(event)) {
        if (quit_pending()) {
          return quit_request();
        }
        if (wait_helper::is_readable_event(event, readable_fd)) {
          return InputEvent{InputEvent::Kind::Readable, {}, {}};
        }
        return std::nullopt;  // woken by a signal that asked for nothing
      }
      if (auto input = translate(event)) {
        return input;
      }
    }
  }

  PointerState drop_pending() override {
    pending_keys_.clear();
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

  // The pointer's look counts only while the program waits (a hide, some drawing and a show
  // in between change nothing on screen), so it reaches SDL at the next wait: the start-up's
  // hide and show cost no cursor and no round trips to the X server.
  void set_cursor_visible(bool visible) override { cursor_visible_ = visible; }

 private:
  bool create_window(std::string& reason) {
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
    window_ =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidthPx * scale,
                         kScreenHeightPx * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr || !picture_.create(SDL_GetWindowPixelFormat(window_))) {
      reason = std::string("the window could not be created: ") + SDL_GetError();
      return false;
    }
    // Smaller windows still show the whole picture, scaled down; this is the size to keep.
    SDL_SetWindowMinimumSize(window_, kScreenWidthPx, kScreenHeightPx);
    quit_when_window_destroyed(window_);
    set_title(window_title());
    cursor_shown_ = true;  // as SDL starts a window
    SDL_StartTextInput();
    wait_helper::start();
    return true;
  }

  void show_cursor_as_set() {
    if (window_ != nullptr && cursor_shown_ != cursor_visible_) {
      SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
      cursor_shown_ = cursor_visible_;
    }
  }

  display::Letterbox layout() const {
    int width_px = 0;
    int height_px = 0;
    SDL_GetWindowSizeInPixels(window_, &width_px, &height_px);
    return display::letterbox_for(width_px, height_px);
  }

  // Scales rows of the picture into the window's pixels; where they went, clipped to the window.
  // A picture scaled down is drawn whole and blended, so that no thin line drops out.
  SDL_Rect scale_rows(const SDL_Rect& rows) {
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
  void show_rows(const SDL_Rect& rows) {
    const SDL_Rect target = scale_rows(rows);
    if (target.w > 0 && target.h > 0 && SDL_UpdateWindowSurfaceRects(window_, &target, 1) != 0) {
      repaint();
    }
  }

  // The whole window: a new surface (the first, or one of a new size), or one lost to an
  // expose. Black where the picture does not reach; a picture filling the window leaves no
  // bars to clear.
  void repaint() {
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

  // Window positions are in window units; the window may count more pixels.
  void move_pointer_to(int window_x, int window_y) {
    int window_width = 0;
    int window_height = 0;
    int output_width = 0;
    int output_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_GetWindowSizeInPixels(window_, &output_width, &output_height);
    if (window_width > 0 && window_height > 0) {
      window_x = window_x * output_width / window_width;
      window_y = window_y * output_height / window_height;
    }
    const display::PixelPosition pixel = display::framebuffer_pixel(layout(), window_x, window_y);
    pointer_.x_px = pixel.x_px;
    pointer_.y_px = pixel.y_px;
  }

  InputEvent pointer_event() const { return InputEvent{InputEvent::Kind::Pointer, pointer_, {}}; }

  static InputEvent quit_request() { return InputEvent{InputEvent::Kind::QuitRequest, {}, {}}; }

  InputEvent take_pending_key() {
    const InputEvent input{InputEvent::Kind::Key, pointer_, pending_keys_.front()};
    pending_keys_.pop_front();
    return input;
  }

  // The one place where SDL events become input. Window events are dealt with here and give
  // no input.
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
      case SDL_MOUSEWHEEL:
        return wheel_turned(event.wheel);
      case SDL_DROPFILE:
        return dropped(event.drop);
      case SDL_DROPTEXT:  // text, not a path: freed, as SDL asks of the receiver
        SDL_free(event.drop.file);
        return std::nullopt;
      case SDL_KEYDOWN:
        return key_pressed(event.key);
      case SDL_TEXTINPUT:
        return text_typed(event.text);
      case SDL_WINDOWEVENT:
        return window_changed(event.window);
      default:
        return std::nullopt;
    }
  }

  std::optional<InputEvent> wheel_turned(const SDL_MouseWheelEvent& wheel) const {
    const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (away == 0) {
      return std::nullopt;  // a sideways turn
    }
    return InputEvent::wheel_turn(-away, pointer_);
  }

  // SDL hands the path over to be freed by the receiver.
  std::optional<InputEvent> dropped(const SDL_DropEvent& drop) const {
    if (drop.file == nullptr) {
      return std::nullopt;
    }
    InputEvent input = InputEvent::drop(drop.file, pointer_);
    SDL_free(drop.file);
    return input;
  }

  // Alt+Enter and F11 are the window's own, in every mode.
  std::optional<InputEvent> key_pressed(const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool full_screen_key =
        (key.keysym.sym == SDLK_RETURN && alt) || key.keysym.sym == SDLK_F11;
    if (full_screen_key) {
      if (key.repeat == 0) {
        toggle_full_screen();
      }
      return std::nullopt;
    }
    if (const auto typed = key_from(key.keysym)) {
      return InputEvent{InputEvent::Kind::Key, pointer_, *typed};
    }
    return std::nullopt;
  }

  // Text typed with Ctrl or Alt held came as a key combination already.
  std::optional<InputEvent> text_typed(const SDL_TextInputEvent& text) {
    if ((SDL_GetModState() & kCombiningModifiers) != 0) {
      return std::nullopt;
    }
    pending_keys_ = keys_from_text(text.text);
    if (pending_keys_.empty()) {
      return std::nullopt;
    }
    return take_pending_key();
  }

  std::optional<InputEvent> window_changed(const SDL_WindowEvent& change) {
    switch (change.event) {
      case SDL_WINDOWEVENT_CLOSE:
        return quit_request();
      case SDL_WINDOWEVENT_EXPOSED:
        if (surface_ == nullptr || SDL_UpdateWindowSurface(window_) != 0) {
          repaint();
        }
        return std::nullopt;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        repaint();
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, owned by SDL; new after a resize
  WindowPicture picture_;           // the framebuffer in the window's colours, unscaled
  bool video_started_ = false;
  bool cursor_visible_ = false;  // as the mouse driver wants it
  bool cursor_shown_ = true;     // as SDL shows it
  PointerState pointer_;
  std::deque<Key> pending_keys_;  // the rest of a text input event's characters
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
WindowInput& sdl_input() {
  return window();
}

}  // namespace platform
