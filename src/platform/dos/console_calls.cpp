// The console services of the run-time library (getch, clrscr, printf, print_error, exit) over
// the Console and ProcessEnd seams.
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
