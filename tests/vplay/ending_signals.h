// The signals whose default action ends a process, each of which vplay must clean up after and
// then end by.
#pragma once

#include <dulm_config.h>

#include <csignal>
#include <vector>

namespace vplay::testing {

inline std::vector<int> ending_signals() {
  std::vector<int> numbers = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGTERM,   SIGXFSZ,
                              SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
#if DULM_HAVE_SIGRTMIN  // the real-time signals are caught where the host has them
  numbers.insert(numbers.end(), {SIGRTMIN, SIGRTMAX});
#endif
  return numbers;
}

}  // namespace vplay::testing
