// first_frame: dulm's start-up up to its first frame (graphics start, the catalogue of VOC, the
// screen drawn and shown in the window), then what it cost: the time since the start the caller
// gives (nanoseconds since the epoch, taken right before it ran this), the resident memory and
// the threads. bench/dulm_start.sh runs it.   first_frame START_NS
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "driver/driver.h"
#include "platform/internal.h"
#include "screen/screen.h"

namespace {

long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// A "Name:   value" line of /proc/self/status, as a number.
long status_field(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      return std::atol(line.c_str() + name.size() + 1);
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_frame START_NS\n");
    return 2;
  }
  const long long start_ns = std::atoll(argv[1]);
  Graphics_Setup();
  Read_Files();
  Draw_Screen();
  platform::present_if_graphics();
  const long long frame_ns = now_ns();
  std::printf("first_frame_ms=%.1f rss_kb=%ld threads=%ld\n", (frame_ns - start_ns) / 1e6,
              status_field("VmRSS"), status_field("Threads"));
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down, as in dulm
}
