// The SDL2 window behind the real Display and WindowEvents. Its lifetime and the
// picture are in sdl_window.cpp, the wait and the translation of SDL events into input in
// sdl_window_input.cpp.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/backends/sdl_picture.h"
#include "platform/backends/window_geometry.h"
#include "platform/session/host.h"

namespace platform {

// Lives to the end of the process and is not torn down at exit: after the display connection
// is lost (Xlib then ends the process itself) a teardown would wait for the server forever.
class SdlWindow final : public Display, public WindowEvents {
 public:
  // Display
  bool open(std::string& reason) override;
  void close() override;
  void set_title(const std::string& title) override;
  void present(const Framebuffer& frame) override;
  bool leave_full_screen() override;

  // WindowEvents
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override;
  PointerState drop_pending() override;
  void set_cursor_visible(bool visible) override;

  // The real clock's wait: true when an event or a wake-up came within the time (left queued).
  bool await_event(int timeout_ms);

 private:
  // The window and its picture (sdl_window.cpp).
  bool create_window(std::string& reason);
  void show_cursor_as_set();
  display::Letterbox layout() const;
  SDL_Rect scale_rows(const SDL_Rect& rows);
  void show_rows(const SDL_Rect& rows);
  void repaint();
  void toggle_full_screen();

  // Input (sdl_window_input.cpp).
  void move_pointer_to(int window_x, int window_y);
  InputEvent pointer_event() const;
  InputEvent take_pending_key();
  std::optional<InputEvent> translate(const SDL_Event& event);
  std::optional<InputEvent> wheel_turned(const SDL_MouseWheelEvent& wheel) const;
  std::optional<InputEvent> dropped(const SDL_DropEvent& drop) const;
  std::optional<InputEvent> key_pressed(const SDL_KeyboardEvent& key);
  std::optional<InputEvent> text_typed(const SDL_TextInputEvent& text);
  std::optional<InputEvent> window_changed(const SDL_WindowEvent& change);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, owned by SDL; new after a resize
  WindowPicture picture_;           // the framebuffer in the window's colours, unscaled
  bool video_started_ = false;
  bool cursor_visible_ = false;  // as the mouse driver wants it
  bool cursor_shown_ = true;     // as SDL shows it
  PointerState pointer_;
  std::deque<Key> pending_keys_;  // the rest of a text input event's characters
};

}  // namespace platform
