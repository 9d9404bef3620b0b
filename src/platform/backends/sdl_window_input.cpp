// The program's one wait and the translation of SDL events into plain values: pointer states,
// keys (Ctrl+C among them, as typed), wheel turns, dropped paths and quit requests; window
// events are dealt with on the way.
#include <SDL.h>

#include <cstdint>

#include "platform/backends/sdl_keys.h"
#include "platform/backends/sdl_window.h"
#include "platform/backends/wait_helper.h"
#include "platform/session/quit.h"

namespace platform {
namespace {

InputEvent quit_request() {
  return InputEvent{InputEvent::Kind::QuitRequest, {}, {}};
}

}  // namespace

// SDL events and the watched descriptor together: a helper thread watches the descriptor
// and the signal wake-up and posts an SDL event, so one SDL wait covers all three.
std::optional<InputEvent> SdlWindow::next(int timeout_ms, int readable_fd) {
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

bool SdlWindow::await_event(int timeout_ms) {
  show_cursor_as_set();
  if (quit_pending() || !pending_keys_.empty()) {
    return true;
  }
  if (window_ == nullptr) {
    return wait_helper::woken_within(timeout_ms);
  }
  return SDL_WaitEventTimeout(nullptr, timeout_ms) == 1;  // a null event stays queued
}

PointerState SdlWindow::drop_pending() {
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

// Window positions are in window units; the window may count more pixels.
void SdlWindow::move_pointer_to(int window_x, int window_y) {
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

InputEvent SdlWindow::pointer_event() const {
  return InputEvent{InputEvent::Kind::Pointer, pointer_, {}};
}

InputEvent SdlWindow::take_pending_key() {
  const InputEvent input{InputEvent::Kind::Key, pointer_, pending_keys_.front()};
  pending_keys_.pop_front();
  return input;
}

// The one place where SDL events become input. Window events are dealt with here and give
// no input.
std::optional<InputEvent> SdlWindow::translate(const SDL_Event& event) {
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

std::optional<InputEvent> SdlWindow::wheel_turned(const SDL_MouseWheelEvent& wheel) const {
  const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  if (away == 0) {
    return std::nullopt;  // a sideways turn
  }
  return InputEvent::wheel_turn(-away, pointer_);
}

// SDL hands the path over to be freed by the receiver.
std::optional<InputEvent> SdlWindow::dropped(const SDL_DropEvent& drop) const {
  if (drop.file == nullptr) {
    return std::nullopt;
  }
  InputEvent input = InputEvent::drop(drop.file, pointer_);
  SDL_free(drop.file);
  return input;
}

// Alt+Enter and F11 are the window's own, in every mode.
std::optional<InputEvent> SdlWindow::key_pressed(const SDL_KeyboardEvent& key) {
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool full_screen_key = (key.keysym.sym == SDLK_RETURN && alt) || key.keysym.sym == SDLK_F11;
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
std::optional<InputEvent> SdlWindow::text_typed(const SDL_TextInputEvent& text) {
  if ((SDL_GetModState() & kCombiningModifiers) != 0) {
    return std::nullopt;
  }
  pending_keys_ = keys_from_text(text.text);
  if (pending_keys_.empty()) {
    return std::nullopt;
  }
  return take_pending_key();
}

std::optional<InputEvent> SdlWindow::window_changed(const SDL_WindowEvent& change) {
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

}  // namespace platform
