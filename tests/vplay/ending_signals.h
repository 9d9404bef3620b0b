// The signals whose default action ends a process, each of which vplay must clean up after and
// then end by.
#pragma once

#include <csignal>
#include <vector>

namespace vplay::testing {

inline std::vector<int> ending_signals() {
  return {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGTERM, SIGXFSZ,  SIGXCPU,
          SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX};
}

}  // namespace vplay::testing
