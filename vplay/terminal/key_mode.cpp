// termios key mode, and key waits that sleep on the terminal and the signals' wake-up pipe.
#include "terminal/key_mode.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "signals/stop_signals.h"

namespace vplay::terminal {
namespace {

// How long the rest of a key's sequence may take to follow its first byte.
constexpr int kSequenceMs = 30;

}  // namespace

bool KeyMode::keys_available() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool KeyMode::enter() {
  if (!keys_available()) {
    return false;
  }
  if (active_) {
    // Back in the foreground: the shell may have reset the modes while the job was stopped.
    return tcsetattr(STDIN_FILENO, TCSANOW, &raw_) == 0;
  }
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) {
    return false;
  }
  raw_ = saved_;
  raw_.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw_.c_cc[VMIN] = 0;
  raw_.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_) != 0) {
    return false;
  }
  active_ = true;
  return true;
}

void KeyMode::restore() {
  if (active_) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    active_ = false;
  }
}

std::vector<Key> KeyMode::wait_keys(int timeout_ms) {
  std::array<pollfd, 2> fds{
      {{signals::StopSignals::wake_fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
  const nfds_t count = active_ ? 2 : 1;
  if (poll(fds.data(), count, timeout_ms) <= 0) {
    return {};
  }
  if (fds[0].revents & POLLIN) {
    signals::StopSignals::take_wake();
  }
  if (!active_ || fds[1].revents == 0) {
    return {};
  }
  if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    return {Key::stop};  // the terminal went away: nobody is left to listen
  }
  std::vector<Key> keys = parse_keys(read_keys());
  if (keys.empty() || std::find(keys.begin(), keys.end(), Key::stop) != keys.end()) {
    swallow_rest();
    return {Key::stop};
  }
  return keys;
}

std::string KeyMode::read_keys() {
  std::string bytes;
  char buffer[64];
  pollfd input{STDIN_FILENO, POLLIN, 0};
  do {
    ssize_t got;
    while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  } while (ends_inside_sequence(bytes) && poll(&input, 1, kSequenceMs) > 0 &&
           (input.revents & POLLIN));
  return bytes;
}

void KeyMode::swallow_rest() {
  char bytes[64];
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (poll(&input, 1, kSequenceMs) > 0 && (input.revents & POLLIN)) {
    while (read(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace vplay::terminal
