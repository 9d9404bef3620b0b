// first_frame: dulm's start-up up to its first frame (graphics start, the catalogue of VOC, the
// screen drawn and shown in the window), then what it cost (frame_report.h).
// bench/dulm_start.sh runs it.   first_frame START_NS
#include <cstdio>
#include <cstdlib>

#include "catalogue/catalogue.h"
#include "driver/driver.h"
#include "frame_report.h"
#include "platform/backends/backends.h"
#include "platform/graphics/showing.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_frame START_NS\n");
    return 2;
  }
  const long long start_ns = std::atoll(argv[1]);
  platform::use_real_host();
  Graphics_Setup();
  Read_Files();
  Draw_Screen();
  platform::present_if_graphics();
  bench::report_first_frame(start_ns);
  std::_Exit(0);  // the window is not torn down, as in dulm
}
