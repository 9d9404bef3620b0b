// What a start-up up to its first frame cost, in the line bench/dulm_start.sh reads: the time
// since the start the caller was given (nanoseconds since the epoch, taken right before the
// program ran), the processor time the process used (it tells the program's own work from
// waiting for a loaded machine), the resident memory and the threads.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// A "Name:   value" line of /proc/self/status, as a number.
inline long status_field(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      return std::atol(line.c_str() + name.size() + 1);
    }
  }
  return -1;
}

inline double processor_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline void report_first_frame(long long start_ns) {
  const long long frame_ns = now_ns();
  std::printf("first_frame_ms=%.1f cpu_ms=%.1f rss_kb=%ld threads=%ld\n",
              (frame_ns - start_ns) / 1e6, processor_ms(), status_field("VmRSS"),
              status_field("Threads"));
  std::fflush(stdout);
}

}  // namespace bench
