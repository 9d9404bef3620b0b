// termios key mode, key polling and the stop-signal flag.
#include "console/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

namespace vplay::console {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int number) {
  g_stop_signal = number;
}

}  // namespace

void StopSignals::install() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignals::requested() {
  return g_stop_signal != 0;
}

int StopSignals::signal_number() {
  return g_stop_signal;
}

void StopSignals::reraise() {
  const int number = g_stop_signal;
  std::signal(number, SIG_DFL);
  std::raise(number);
  _exit(128 + number);
}

bool Terminal::keys_available() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool Terminal::enter_key_mode() {
  if (!keys_available() || tcgetattr(STDIN_FILENO, &saved_) != 0) {
    return false;
  }
  termios raw = saved_;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    return false;
  }
  key_mode_ = true;
  return true;
}

void Terminal::restore() {
  if (key_mode_) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    key_mode_ = false;
  }
}

bool Terminal::wait_key(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (!key_mode_) {
    poll(nullptr, 0, timeout_ms);  // a stop signal ends the wait early
    return false;
  }
  if (poll(&input, 1, timeout_ms) <= 0) {
    return false;
  }
  if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
    return true;  // the terminal went away: nobody is left to listen
  }
  char key;
  return read(STDIN_FILENO, &key, 1) == 1;
}

}  // namespace vplay::console
