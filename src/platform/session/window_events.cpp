// The window input held for the program, and the window's title.
#include "platform/session/window_events.h"

#include <deque>

#include "platform/window.h"

namespace platform {
namespace {

struct WindowState {
  std::deque<InputEvent> held;  // in the order it came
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
  state().held.push_back(event);
}

bool window_event_held() {
  return !state().held.empty();
}

void drop_window_events() {
  state().held.clear();
}

std::optional<InputEvent> take_window_event() {
  std::deque<InputEvent>& held = state().held;
  if (held.empty()) {
    return std::nullopt;
  }
  InputEvent first = std::move(held.front());
  held.pop_front();
  return first;
}

const std::string& window_title() {
  return state().title;
}

bool leave_full_screen() {
  return host().display->leave_full_screen();
}

void set_window_title(const std::string& title) {
  if (title == state().title) {
    return;
  }
  state().title = title;
  host().display->set_title(title);
}

}  // namespace platform
