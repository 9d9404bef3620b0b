// The console services on the text screen in the window (the terminal only while no window
// exists), the text screen's presentation with its blinking cursor, and the wait in text mode.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/internal.h"
#include "platform/text/text_screen.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kBlinkInterval = std::chrono::milliseconds(500);

struct Blink {
  bool cursor_on = true;
  SteadyClock::time_point next_toggle = SteadyClock::now() + kBlinkInterval;
};

Blink& blink() {
  static Blink state;
  return state;
}

// The old console moved to the start of the next line on a line end.
std::string with_carriage_returns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

class ScreenConsole : public Console {
 public:
  ScreenConsole() : terminal_(terminal_console()) {}

  void write(std::string_view text) override {
    if (!window_open()) {
      terminal_.write(text);
      return;
    }
    text_screen().write(with_carriage_returns(text));
    show_text_screen();
  }

  void write_error(std::string_view text) override { terminal_.write_error(text); }

  void clear_screen() override {
    if (!window_open()) {
      terminal_.clear_screen();
      return;
    }
    text_screen().clear();
    show_text_screen();
  }

  // A key typed in the window; a quit request ends the program here as Quit would.
  void wait_key() override {
    if (!window_open()) {
      terminal_.wait_key();
      return;
    }
    for (;;) {
      const auto input = wait_on_text_screen(-1);
      const bool key = input && input->kind == InputEvent::Kind::Key;
      if (key && !is_interrupt_key(input->key)) {
        return;
      }
      if (key || (input && input->kind == InputEvent::Kind::QuitRequest)) {
        note_quit_request();  // Ctrl+C, or the window closed
      }
      honour_quit_request();
    }
  }

 private:
  Console& terminal_;
};

}  // namespace

text::TextScreen& text_screen() {
  static text::TextScreen screen(text::load_text_font());
  return screen;
}

void show_text_screen(bool switching) {
  if (!window_open()) {
    return;
  }
  if (switching) {
    blink() = Blink{};
  }
  if (text_screen().render(blink().cursor_on) || switching) {
    host().display->present(text_screen().picture());
  }
}

std::optional<InputEvent> wait_on_text_screen(int readable_fd) {
  show_text_screen();
  const auto until_toggle = blink().next_toggle - SteadyClock::now();
  const int timeout_ms = static_cast<int>(
      std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(until_toggle).count()));
  auto input = host().input->wait(timeout_ms, readable_fd);
  if (SteadyClock::now() >= blink().next_toggle) {
    blink().cursor_on = !blink().cursor_on;
    blink().next_toggle = SteadyClock::now() + kBlinkInterval;
  }
  return input;
}

void reset_text_screen() {
  text_screen().clear();
  blink() = Blink{};
}

Console& screen_console() {
  static ScreenConsole console;
  return console;
}

}  // namespace platform
