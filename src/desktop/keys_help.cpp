// The keys' help (F1): the list's keys and the player's on the text screen, until any key.
#include "desktop/desktop.h"
#include "desktop/text_screen_visit.h"
#include "platform/session/quit.h"
#include "platform/text/text_view.h"

namespace desktop {
namespace {

// Each entry takes one screen row, and the empty one leaves a blank row before the player's keys.
// The same keys are described in print_help in command_line.cpp, so a change here belongs there
// too.
constexpr const char* kKeyLines[] = {
    "Down, Up            the next, previous name (past a page's end: the next page)",
    "Right, Left         the name one column (24 names) over",
    "Home, End           the first, last name of the page",
    "a letter or digit   the next name starting with it, in the whole folder",
    "Enter, Space        Play",
    "Page Down, Page Up  the next, previous page (the mouse wheel too)",
    "Ctrl+O              list another folder",
    "Alt+Enter, F11      full screen on and off",
    "Escape              leave full screen, else Quit",
    "Ctrl+Q, Ctrl+W      Quit",
    "F1                  these keys",
    "",
    "While a file plays: Space pauses, Left / Right seek 5 s, other keys stop.",
};
constexpr int kFirstKeyRow = 3;

}  // namespace

void show_keys() {
  const TextScreenVisit visit("The keys of the list");
  int row = kFirstKeyRow;
  for (const char* line : kKeyLines) {
    platform::text_screen().write(at(row++, 1) + line);
  }
  // The loop leaves row one past the last line: 13 lines from row 3 end at row 15, row is 16, and
  // this text goes to row 17 after a blank one.
  platform::text_screen().write(at(row + 1, 1) + "Press any key to return to the list.");
  for (;;) {
    const auto input = platform::wait_on_text_screen(-1);
    if (platform::asks_to_quit(input)) {
      platform::note_quit_request();
    }
    // Runs before the key test, so a key that asks to quit is acted on as a quit request and not
    // first taken as the key that returns to the list. Input other than a key goes round again.
    platform::honour_quit_request();
    if (input && input->kind == platform::InputEvent::Kind::Key) {
      return;
    }
  }
}

}  // namespace desktop
