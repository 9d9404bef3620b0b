// The signal flags and the wake-up pipe the handlers write to.
#include "signals/stop_signals.h"

#include <dulm_config.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

#include "posix/descriptors.h"

namespace vplay::signals {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
// Counted by the handlers and taken by the main loop: atomic, so that a signal arriving while
// one is taken is not lost.
std::atomic<int> g_suspends = 0;
std::atomic<int> g_continues = 0;
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");
int g_wake_pipe[2] = {-1, -1};

// The asynchronous signals whose default action ends the process. The faults a program
// causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) are not among them:
// nothing can carry on after one.
std::vector<int> ending_signals() {
  std::vector<int> numbers = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGTERM, SIGXFSZ, SIGXCPU,
                              SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO};
  // Linux's own, where the host has them.
#if DULM_HAVE_SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
#if DULM_HAVE_SIGPWR
  numbers.push_back(SIGPWR);
#endif
#if DULM_HAVE_SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    numbers.push_back(number);
  }
#endif
  return numbers;
}

void wake() {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(g_wake_pipe[1], &byte, 1);
  errno = saved;
}

extern "C" void on_stop_signal(int number) {
  if (g_stop_signal == 0) {
    g_stop_signal = number;
  }
  wake();
}

extern "C" void on_suspend(int) {
  g_suspends.fetch_add(1);
  wake();
}

extern "C" void on_continue(int) {
  g_continues.fetch_add(1);
  wake();
}

void catch_signal(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;  // no SA_RESTART: a blocked open or read returns EINTR
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

bool take(std::atomic<int>& count) {
  int now = count.load();
  while (now > 0 && !count.compare_exchange_weak(now, now - 1)) {
  }
  return now > 0;
}

}  // namespace

void StopSignals::install(bool job_control) {
  if (g_wake_pipe[0] < 0 && posix::open_pipe(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  for (const int number : ending_signals()) {
    // A signal ignored from the start (as nohup ignores SIGHUP) stays ignored: it would not
    // have ended the process.
    struct sigaction inherited {};
    if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
      catch_signal(number, on_stop_signal);
    }
  }
  if (job_control) {
    catch_signal(SIGTSTP, on_suspend);
    catch_signal(SIGCONT, on_continue);
  }
}

bool StopSignals::requested() {
  return g_stop_signal != 0;
}

int StopSignals::number() {
  return g_stop_signal;
}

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

void StopSignals::suspend_now() {
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  catch_signal(SIGTSTP, on_suspend);
}

}  // namespace vplay::signals
