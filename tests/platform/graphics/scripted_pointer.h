// A pointing device for the mouse driver's tests: besides the shared fakes it can answer "no
// input within the timeout" and records the waits, the drops and each change of the cursor.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/fakes/fakes.h"

namespace platform::testing {

// Hands out one scripted entry per next_event call; an empty entry, or the end of the script,
// means no input came within the timeout.
struct ScriptedPointer : PointingDevice {
  std::optional<InputEvent> next_event(int timeout_ms) override {
    waits_ms.push_back(timeout_ms);
    if (script.empty()) {
      return std::nullopt;
    }
    auto event = script.front();
    script.pop_front();
    return event;
  }
  PointerState drop_pending() override {
    ++drops;
    script.clear();
    return now;
  }
  void set_cursor_visible(bool visible) override { cursor_calls.push_back(visible); }

  void push(std::uint16_t buttons, int x_px, int y_px) {
    script.push_back(InputEvent{InputEvent::Kind::Pointer, {buttons, x_px, y_px}, {}});
  }
  void push_nothing() { script.push_back(std::nullopt); }
  void push_quit() { script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}, {}}); }

  std::deque<std::optional<InputEvent>> script;
  std::vector<int> waits_ms;
  PointerState now;  // what drop_pending answers
  int drops = 0;
  std::vector<bool> cursor_calls;
};

// The shared fakes with the scripted pointer in place of theirs.
struct DriverTestHost : fakes::FakeHost {
  DriverTestHost() { install_with(&scripted); }
  void remove_pointer() { install_with(nullptr); }

  ScriptedPointer scripted;

 private:
  void install_with(PointingDevice* device) {
    install_host(Host{&display, device, &console, &clock, &shell, &process_end});
  }
};

}  // namespace platform::testing
