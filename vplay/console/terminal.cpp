// termios key mode, key waits that sleep on the terminal and a signal pipe, and the signal
// flags.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace vplay::console {
namespace {

constexpr std::array kEndingSignals{SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
// How long the rest of a key's sequence may take to follow its first byte.
constexpr int kSequenceMs = 30;

// Written by the handlers and read by the normal flow, hence the volatile type that a signal
// handler may assign.
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_suspends = 0;
volatile std::sig_atomic_t g_continues = 0;
// Both ends stay -1 when there is no pipe; poll() ignores a negative descriptor, so wait_key()
// still works without it.
int g_wake_pipe[2] = {-1, -1};

// Runs inside a handler, so errno is put back for the code that was interrupted. A write that
// fails because the pipe is full loses nothing: the bytes already there keep it readable.
void wake() {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(g_wake_pipe[1], &byte, 1);
  errno = saved;
}

extern "C" void on_stop_signal(int number) {
  // The first signal wins, so a later one does not change which signal the process ends by.
  if (g_stop_signal == 0) {
    g_stop_signal = number;
  }
  wake();
}

extern "C" void on_suspend(int) {
  g_suspends = g_suspends + 1;
  wake();
}

extern "C" void on_continue(int) {
  g_continues = g_continues + 1;
  wake();
}

void catch_signal(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;  // no SA_RESTART: a blocked open or read returns EINTR
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

bool take(volatile std::sig_atomic_t& count) {
  if (count == 0) {
    return false;
  }
  count = count - 1;
  return true;
}

}  // namespace

void StopSignals::install(bool job_control) {
  // A repeated install keeps the existing pipe. Non-blocking mode matters at both ends: a handler
  // must not hang on a full pipe, and take_wake() relies on read() failing once the pipe is empty.
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  for (const int number : kEndingSignals) {
    catch_signal(number, on_stop_signal);
  }
  if (job_control) {
    catch_signal(SIGTSTP, on_suspend);
    catch_signal(SIGCONT, on_continue);
  }
}

bool StopSignals::requested() {
  return g_stop_signal != 0;
}

// Needs requested() to be true, as the number comes from the flag. The default action is restored
// and the signal unblocked first, or raise() would not end the process. Should it return all the
// same, the exit status follows the shell's convention: SIGINT, number 2, gives 130.
void StopSignals::reraise() {
  const int number = g_stop_signal;
  std::signal(number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(number);
  _exit(128 + number);
}

int StopSignals::wake_fd() {
  return g_wake_pipe[0];
}

void StopSignals::take_wake() {
  char bytes[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool StopSignals::take_suspend() {
  return take(g_suspends);
}

bool StopSignals::take_continue() {
  return take(g_continues);
}

// With the default action in place the process stops inside raise() and goes on from there once
// continued; the handler is then put back so that the next SIGTSTP is noted again.
void StopSignals::suspend_now() {
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  catch_signal(SIGTSTP, on_suspend);
}

bool Terminal::keys_available() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool Terminal::enter_key_mode() {
  if (!keys_available()) {
    return false;
  }
  if (key_mode_) {
    // Back in the foreground: the shell may have reset the modes while the job was stopped.
    return tcsetattr(STDIN_FILENO, TCSANOW, &raw_) == 0;
  }
  // The modes are saved only on first entry; saving them again in key mode would make restore()
  // bring back the raw ones.
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) {
    return false;
  }
  raw_ = saved_;
  raw_.c_lflag &= ~tcflag_t(ICANON | ECHO);
  // With both at 0, read() returns at once when no byte is waiting, which ends the inner loop of
  // swallow_key().
  raw_.c_cc[VMIN] = 0;
  raw_.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_) != 0) {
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
  std::array<pollfd, 2> fds{{{StopSignals::wake_fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
  // The wake pipe comes first, so a count of 1 leaves standard input out of the wait outside key
  // mode.
  const nfds_t count = key_mode_ ? 2 : 1;
  if (poll(fds.data(), count, timeout_ms) <= 0) {
    return false;
  }
  if (fds[0].revents & POLLIN) {
    StopSignals::take_wake();
  }
  if (!key_mode_ || fds[1].revents == 0) {
    return false;
  }
  if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    return true;  // the terminal went away: nobody is left to listen
  }
  swallow_key();
  return true;
}

// Reads until the input has been quiet for `kSequenceMs`. If an arrow key's ESC arrives ahead of
// its last two bytes, the poll gives them 30 ms to follow and the loop reads them too.
void Terminal::swallow_key() {
  char bytes[64];
  pollfd input{STDIN_FILENO, POLLIN, 0};
  do {
    while (read(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
  } while (poll(&input, 1, kSequenceMs) > 0 && (input.revents & POLLIN));
  tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace vplay::console
