// Test doubles for the host seams the graphics layer and the mouse driver use: a display that
// records what was asked of it, a pointer fed from a script, a console that keeps the output,
// and a process end that throws the status.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform::testing {

struct RecordingDisplay : Display {
  bool open(std::string& reason) override {
    ++opens;
    if (!open_succeeds) {
      reason = failure_reason;
      return false;
    }
    is_open = visible = true;
    return true;
  }
  void close() override { is_open = visible = false; }
  void set_visible(bool now_visible) override { visible = now_visible; }
  void present(const Framebuffer& /*frame*/) override { ++presents; }

  bool open_succeeds = true;
  std::string failure_reason = "no display here";
  int opens = 0;
  bool is_open = false;
  bool visible = false;
  int presents = 0;
};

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
    script.push_back(InputEvent{InputEvent::Kind::Pointer, {buttons, x_px, y_px}});
  }
  void push_nothing() { script.push_back(std::nullopt); }
  void push_quit() { script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}}); }

  std::deque<std::optional<InputEvent>> script;
  std::vector<int> waits_ms;
  PointerState now;  // what drop_pending answers
  int drops = 0;
  std::vector<bool> cursor_calls;
};

struct RecordingConsole : Console {
  void write(std::string_view text) override { output += text; }
  void write_error(std::string_view text) override { errors += text; }
  void clear_screen() override { output += "<CLS>"; }
  void wait_key() override {}

  std::string output;
  std::string errors;
};

struct Exited {
  int status;
};

struct ThrowingProcessEnd : ProcessEnd {
  [[noreturn]] void exit(int status) override { throw Exited{status}; }
};

// Installs the doubles for its lifetime; graphics and mouse driver state start fresh.
struct TestHost {
  TestHost() { install_host(Host{&display, &pointer, &console, nullptr, nullptr, &process_end}); }
  ~TestHost() { install_host(Host{}); }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void remove_pointer() {
    install_host(Host{&display, nullptr, &console, nullptr, nullptr, &process_end});
  }

  RecordingDisplay display;
  ScriptedPointer pointer;
  RecordingConsole console;
  ThrowingProcessEnd process_end;
};

}  // namespace platform::testing
