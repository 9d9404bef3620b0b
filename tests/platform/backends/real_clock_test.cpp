// The pause over the real clock and window: sleeps through unrelated signals, stops early on a
// quit signal.
#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/backends/backends.h"
#include "platform/mousedrv/pausing.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Sends the signal to this process once, after the delay.
void signal_after(int signal_number, milliseconds delay) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signal_number;
  timer_t timer;
  ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
  itimerspec when{};
  // The zeroed it_interval makes the timer fire once. tv_nsec must stay below 1,000,000,000, so
  // delays have to be under a second; 5 ms becomes 5,000,000.
  when.it_value.tv_nsec = std::chrono::nanoseconds(delay).count();
  ASSERT_EQ(timer_settime(timer, 0, &when, nullptr), 0);
}

TEST(RealClock, SleepsOnThroughAnUnrelatedSignal) {
  struct sigaction ignore_gently {};
  ignore_gently.sa_handler = [](int) {};
  struct sigaction previous {};
  sigaction(SIGALRM, &ignore_gently, &previous);
  signal_after(SIGALRM, milliseconds(5));
  const auto start = steady_clock::now();
  platform::pause_taking_input(40);
  EXPECT_GE(steady_clock::now() - start, milliseconds(40));
  sigaction(SIGALRM, &previous, nullptr);
}

TEST(RealClockDeathTest, QuitSignalCutsTheSleepShort) {
  EXPECT_EXIT(
      {
        platform::terminal_console();  // installs the quit handlers
        signal_after(SIGTERM, milliseconds(20));
        const auto start = steady_clock::now();
        platform::pause_taking_input(30'000);
        std::_Exit(steady_clock::now() - start < std::chrono::seconds(10) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
