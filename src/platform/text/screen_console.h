// The console services on the text screen in the window, and on the terminal while no window
// exists: the real Console of the program.
#pragma once

#include <string_view>

#include "platform/session/host.h"

namespace platform {

class ScreenConsole : public Console {
 public:
  // The terminal serves while no window exists, and for standard error always.
  explicit ScreenConsole(Console& terminal) : terminal_(terminal) {}

  void write(std::string_view text) override;
  void write_error(std::string_view text) override;
  void clear_screen() override;
  // A key typed in the window; a quit request ends the program here as Quit would.
  void wait_key() override;
  int cursor_column() override;

 private:
  Console& terminal_;
};

}  // namespace platform
