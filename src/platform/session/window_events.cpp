// The window input held for the program, and the window's title.
#include "platform/session/window_events.h"

#include <utility>

#include "platform/window.h"

namespace platform {
namespace {

struct WindowState {
  std::optional<InputEvent> held;
  std::string title;
  unsigned made_for = host_generation();
};

// As at program start once the back-ends were swapped.
WindowState& state() {
  static WindowState window;
  if (window.made_for != host_generation()) {
    window = WindowState{};
  }
  return window;
}

}  // namespace

void hold_window_event(const InputEvent& event) {
  state().held = event;
}

bool window_event_held() {
  return state().held.has_value();
}

void drop_window_event() {
  state().held.reset();
}

std::optional<InputEvent> take_window_event() {
  return std::exchange(state().held, std::nullopt);
}

const std::string& window_title() {
  return state().title;
}

void set_window_title(const std::string& title) {
  state().title = title;
  host().display->set_title(title);
}

}  // namespace platform
