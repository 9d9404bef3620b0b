// The console services of the run-time library (getch, clrscr, wherex, textcolor, printf,
// print_error, exit) over the Console and ProcessEnd seams.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/graphics/showing.h"
#include "platform/session/host.h"

namespace dos {

int getch() {
  platform::present_if_graphics();
  platform::host().console->wait_key();
  return 0;
}

void clrscr() {
  platform::host().console->clear_screen();
}

int wherex() {
  return platform::host().console->cursor_column() + 1;
}

// The terminal's colour numbers run red before blue; the palette's, blue before red.
void textcolor(int colour) {
  static constexpr int kTerminalColour[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                              90, 94, 92, 96, 91, 95, 93, 97};
  const std::string select =
      "\x1b[0;" + std::to_string(kTerminalColour[static_cast<unsigned>(colour) & 15U]) + "m";
  platform::host().console->write(select);
}

void printf(const char* text) {
  platform::host().console->write(text);
}

void print_error(const char* text) {
  platform::host().console->write_error(std::string(text) + "\n");
}

void exit(int status) {
  std::fflush(nullptr);
  platform::host().process_end->exit(status);
  std::abort();  // every back-end ends the process or throws; the compiler cannot see that
}

}  // namespace dos
