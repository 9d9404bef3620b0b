// The terminal console: output, clearing the screen, the key wait (the terminal restored on
// every way out, signals included), the quit signals' handlers, and the end of the process.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backends/backends.h"
#include "platform/session/quit.h"

namespace platform {

namespace {

volatile sig_atomic_t in_key_wait = 0;
volatile sig_atomic_t raw_mode_on = 0;
termios saved_mode;  // the terminal's mode before the key wait made it raw

void restore_terminal() {
  if (raw_mode_on) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_mode_on = 0;
  }
}

// SIGINT, SIGTERM, SIGHUP. In a key wait (text mode) the signal ends the process as it would
// have without us, after the terminal is restored; otherwise the program's shut-down runs at
// its next wait.
void on_quit_signal(int signal_number) {
  const int saved_errno = errno;
  restore_terminal();
  if (in_key_wait) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);  // delivered once the handler returns
  } else {
    note_quit_request();
  }
  errno = saved_errno;
}

// Signals inherited as ignored (nohup, background jobs of non-interactive shells) stay ignored.
void install_quit_handlers() {
  constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction handler {};
  handler.sa_handler = on_quit_signal;
  sigemptyset(&handler.sa_mask);
  for (const int signal_number : kQuitSignals) {
    sigaddset(&handler.sa_mask, signal_number);
  }
  for (const int signal_number : kQuitSignals) {
    struct sigaction inherited {};
    sigaction(signal_number, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) {
      sigaction(signal_number, &handler, nullptr);
    }
  }
}

// Raw mode (no line editing, no echo) only for a terminal whose foreground group we are in:
// a background job changing the mode would be stopped by SIGTTOU.
bool enter_raw_mode() {
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp() ||
      tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
    return false;
  }
  termios raw = saved_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_mode_on = 1;  // before the switch, so a signal in between restores the mode anyway
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    raw_mode_on = 0;
    return false;
  }
  return true;
}

// One byte; at end of input or on an error it returns at once.
void read_one_byte() {
  char key = 0;
  while (read(STDIN_FILENO, &key, 1) == -1 && errno == EINTR) {
  }
}

void write_to(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

class TerminalConsole : public Console {
 public:
  TerminalConsole() { install_quit_handlers(); }

  void write(std::string_view text) override { write_to(stdout, text); }
  void write_error(std::string_view text) override { write_to(stderr, text); }

  // Escape sequences only for a terminal: redirected output stays plain text.
  void clear_screen() override {
    if (isatty(STDOUT_FILENO)) {
      write("\x1b[2J\x1b[H");
    }
  }

  void wait_key() override {
    in_key_wait = 1;
    const bool raw = enter_raw_mode();
    read_one_byte();
    if (raw) {
      tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a key's escape sequence
      restore_terminal();
    }
    in_key_wait = 0;
  }

  // The terminal does not tell: output is taken to stand at a line start.
  int cursor_column() override { return 0; }
};

class RealProcessEnd : public ProcessEnd {
 public:
  [[noreturn]] void exit(int status) override { std::exit(status); }
};

}  // namespace

Console& terminal_console() {
  static TerminalConsole console;
  return console;
}

ProcessEnd& real_process_end() {
  static RealProcessEnd process_end;
  return process_end;
}

}  // namespace platform
