// The console services on the text screen in the window (the terminal only while no window
// exists).
#include "platform/text/screen_console.h"

#include <string>

#include "platform/session/quit.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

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

}  // namespace

void ScreenConsole::write(std::string_view text) {
  if (!window_open()) {
    terminal_.write(text);
    return;
  }
  text_screen().write(with_carriage_returns(text));
  show_text_screen();
}

void ScreenConsole::write_error(std::string_view text) {
  terminal_.write_error(text);
}

void ScreenConsole::clear_screen() {
  if (!window_open()) {
    terminal_.clear_screen();
    return;
  }
  text_screen().clear();
  show_text_screen();
}

int ScreenConsole::cursor_column() {
  return window_open() ? text_screen().cursor().column : terminal_.cursor_column();
}

void ScreenConsole::wait_key() {
  if (!window_open()) {
    terminal_.wait_key();
    return;
  }
  for (;;) {
    const auto input = wait_on_text_screen(-1);
    if (asks_to_quit(input)) {
      note_quit_request();
    } else if (input && input->kind == InputEvent::Kind::Key) {
      return;
    }
    honour_quit_request();
  }
}

}  // namespace platform
