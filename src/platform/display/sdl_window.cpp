// The SDL2 window: shows the picture at a whole-number scale, turns SDL input into plain
// pointer states, keys and quit requests, and holds the program's one wait (the real Display,
// PointingDevice and WindowInput).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>

#include "platform/display/wake.h"
#include "platform/display/window_geometry.h"
#include "platform/internal.h"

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

// Keys a terminal sends as sequences of their own; None for keys that come as text.
Key::Name named_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Name::Enter;
    case SDLK_TAB:
      return Key::Name::Tab;
    case SDLK_BACKSPACE:
      return Key::Name::Backspace;
    case SDLK_ESCAPE:
      return Key::Name::Escape;
    case SDLK_UP:
      return Key::Name::Up;
    case SDLK_DOWN:
      return Key::Name::Down;
    case SDLK_LEFT:
      return Key::Name::Left;
    case SDLK_RIGHT:
      return Key::Name::Right;
    case SDLK_INSERT:
      return Key::Name::Insert;
    case SDLK_DELETE:
      return Key::Name::Delete;
    case SDLK_HOME:
      return Key::Name::Home;
    case SDLK_END:
      return Key::Name::End;
    case SDLK_PAGEUP:
      return Key::Name::PageUp;
    case SDLK_PAGEDOWN:
      return Key::Name::PageDown;
    default:
      return sym >= SDLK_F1 && sym <= SDLK_F12 ? Key::Name::Function : Key::Name::Character;
  }
}

// Ctrl and the left Alt make a key a combination; the right Alt (AltGr) types characters.
constexpr std::uint16_t kCombiningModifiers = KMOD_CTRL | KMOD_LALT;

// A key press as a terminal key: named keys, and characters typed with Ctrl or Alt held.
// Plain characters come as text input instead (they depend on the keyboard layout).
std::optional<Key> key_from(const SDL_Keysym& keysym) {
  Key key;
  key.shift = (keysym.mod & KMOD_SHIFT) != 0;
  key.alt = (keysym.mod & KMOD_LALT) != 0;
  key.ctrl = (keysym.mod & KMOD_CTRL) != 0;
  key.name = named_key(keysym.sym);
  if (key.name == Key::Name::Function) {
    key.function_number = keysym.sym - SDLK_F1 + 1;
    return key;
  }
  if (key.name != Key::Name::Character) {
    return key;
  }
  if ((keysym.mod & kCombiningModifiers) != 0 && keysym.sym >= 0x20 && keysym.sym < 0x7F) {
    key.character = static_cast<char32_t>(keysym.sym);
    return key;
  }
  return std::nullopt;
}

// The code points of UTF-8 text, as SDL's text input delivers it; malformed bytes are skipped.
std::deque<Key> keys_from_text(const char* text) {
  std::deque<Key> keys;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    const int length = *bytes < 0x80 ? 1 : *bytes < 0xE0 ? 2 : *bytes < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? *bytes : *bytes & (0x7F >> length);
    int i = 1;
    for (; i < length && (bytes[i] & 0xC0) == 0x80; ++i) {
      code = (code << 6) | (bytes[i] & 0x3F);
    }
    if (i == length && (*bytes & 0xC0) != 0x80) {
      keys.push_back(Key{Key::Name::Character, code});
    }
    bytes += i;
  }
  return keys;
}

std::uint32_t argb(const Rgb& colour) {
  return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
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
    pending_keys_.clear();
  }

  void set_title(const std::string& title) override {
    if (window_ != nullptr) {
      SDL_SetWindowTitle(window_, title.c_str());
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
    const SDL_Rect changed = convert_changed_rows(frame.pixels());
    SDL_UpdateTexture(texture_, &changed, argb_.data() + changed.y * kScreenWidthPx,
                      kScreenWidthPx * sizeof(std::uint32_t));
    picture_uploaded_ = true;
    redraw();
  }

  // Pointer input for the mouse driver: keys mean nothing in graphics mode, except that
  // Ctrl+C asks to quit.
  std::optional<InputEvent> next_event(int timeout_ms) override {
    const std::uint32_t start_ms = SDL_GetTicks();
    for (;;) {
      const int remaining_ms = timeout_ms - static_cast<int>(SDL_GetTicks() - start_ms);
      auto input = wait(std::max(remaining_ms, 0), -1);
      if (!input || input->kind == InputEvent::Kind::Pointer ||
          input->kind == InputEvent::Kind::QuitRequest) {
        return input;
      }
      if (input->kind == InputEvent::Kind::Key && is_interrupt_key(input->key)) {
        return quit_request();
      }
      if (remaining_ms <= 0) {
        return std::nullopt;
      }
    }
  }

  // SDL events and the watched descriptor together: a helper thread watches the descriptor
  // and the signal wake-up and posts an SDL event, so one SDL wait covers all three.
  std::optional<InputEvent> wait(int timeout_ms, int readable_fd) override {
    if (quit_pending()) {
      return quit_request();
    }
    if (!pending_keys_.empty()) {
      return take_pending_key();
    }
    if (window_ == nullptr) {
      return wake::wait_without_window(timeout_ms, readable_fd);
    }
    if (readable_fd >= 0 && wake::readable_now(readable_fd)) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
    const wake::Watch watch(readable_fd);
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
      if (wake::is_wake_event(event)) {
        if (quit_pending()) {
          return quit_request();
        }
        if (wake::is_readable_event(event, readable_fd)) {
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
        SDL_CreateWindow(kProgramTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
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
    SDL_StartTextInput();
    wake::start();
    return true;
  }

  // Palette lookups and the upload only for the rows that differ from the picture shown (a
  // blinking cursor changes two of them); the band of rows that changed.
  SDL_Rect convert_changed_rows(const Framebuffer::Pixels& pixels) {
    int first = kScreenHeightPx;
    int last = -1;
    for (int row = 0; row < kScreenHeightPx; ++row) {
      const std::size_t start = std::size_t(row) * kScreenWidthPx;
      if (picture_uploaded_ &&
          std::memcmp(shown_.data() + start, pixels.data() + start, kScreenWidthPx) == 0) {
        continue;
      }
      for (std::size_t i = start; i < start + kScreenWidthPx; ++i) {
        shown_[i] = pixels[i];
        argb_[i] = palette_argb_[pixels[i] & 0x0F];
      }
      first = std::min(first, row);
      last = row;
    }
    return SDL_Rect{0, first, kScreenWidthPx, last - first + 1};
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

  std::optional<InputEvent> key_pressed(const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (key.keysym.sym == SDLK_RETURN && alt) {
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
  std::deque<Key> pending_keys_;  // the rest of a text input event's characters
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
WindowInput& sdl_input() {
  return window();
}

}  // namespace platform
