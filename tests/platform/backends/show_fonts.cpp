// show_fonts: opens the real window and shows the three fonts, outlines and fills, then prints
// where each click lands, until the given number of clicks came. The window test runs it under
// Xvfb:   show_fonts CLICKS [FRAME.ppm]   (FRAME.ppm: the framebuffer as drawn, to compare with
// a screenshot)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backends/backends.h"
#include "platform/fonts/fonts.h"
#include "platform/graphics.h"
#include "platform/mousedrv.h"
#include "platform/window.h"

namespace {

// Bounds the whole click loop, not each click: the deadline is computed once, before the loop
// starts.
constexpr auto kClickWait = std::chrono::seconds(30);

// Order matters here: floodfill spreads until it meets the given border colour, so each outline is
// drawn before its fill, and text goes on top of the blue afterwards.
void draw_sheet() {
  setcolor(WHITE);
  rectangle(0, 0, 639, 479);
  setcolor(LIGHTGRAY);
  rectangle(4, 4, 635, 475);
  setfillstyle(SOLID_FILL, BLUE);
  floodfill(10, 10, LIGHTGRAY);

  setcolor(YELLOW);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
  outtextxy(20, 12, "Sound Blaster VOC Player: triplex 3");
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  outtextxy(20, 44, "Triplex 4 AaBbGgJjQqWw 0123");
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 5);
  outtextxy(20, 84, "Triplex 5 @#&%?!");

  setcolor(WHITE);
  for (int size = 3; size <= 5; ++size) {
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    const std::string line = "Small " + std::to_string(size) + ": File to play ---> ABCDEFGH.VOC";
    // Sizes 3, 4 and 5 land at y 150, 180 and 210.
    outtextxy(20, 150 + 30 * (size - 3), line.c_str());
  }

  setcolor(LIGHTRED);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(20, 250, "Built-in 8x8 size 1: The quick brown fox jumps over the lazy dog.");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(20, 266, "Built-in size 2: {[(0123)]}");

  for (int k = 0; k < 4; ++k) {
    setcolor(WHITE);
    rectangle(48 + 140 * k, 330, 63 + 140 * k, 336);
    setfillstyle(SOLID_FILL, k == 0 ? YELLOW : GREEN);
    // The seed lies 2 right of and 3 below the box's corner, and the border colour must match the
    // outline's. For k = 3 the box spans x 468 to 483 and the seed is at 470, 333.
    floodfill(50 + 140 * k, 333, WHITE);
    setcolor(WHITE);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outtextxy(80 + 140 * k, 327, "NAME1234.VOC");
  }
  setcolor(WHITE);
  rectangle(400, 400, 500, 440);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  outtextxy(420, 405, "Play");
}

// Binary PPM of the framebuffer in the palette's colours, written under a temporary name and
// then renamed, so whoever waits for the file never reads half of it.
bool write_frame(const std::string& path) {
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  std::fprintf(file, "P6\n%d %d\n255\n", platform::kScreenWidthPx, platform::kScreenHeightPx);
  for (const std::uint8_t colour : platform::framebuffer().pixels()) {
    // The mask keeps the palette index within 0 to 15.
    const platform::Rgb& rgb = platform::kPalette[colour & 0x0F];
    const unsigned char bytes[] = {rgb.r, rgb.g, rgb.b};
    std::fwrite(bytes, 1, sizeof bytes, file);
  }
  // Buffered bytes may fail to reach the disk only at fclose, so its result decides whether the
  // rename happens. On failure the final name is not touched.
  return std::fclose(file) == 0 && std::rename(part.c_str(), path.c_str()) == 0;
}

// The copy in regs serves as both input and output, so the other registers carry over from the
// caller and only ax is replaced.
REGS mouse_call(REGS regs, unsigned short function) {
  regs.x.ax = function;
  int86(0x33, &regs, &regs);
  return regs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: show_fonts CLICKS [FRAME.ppm]\n");
    return 2;
  }
  platform::use_real_host();
  // An argument that doesn't start with a number gives 0, as "0" does: the sheet is drawn, the
  // loop is skipped and the exit status is 0.
  const int clicks_wanted = std::atoi(argv[1]);
  const char* dump_path = argc == 3 ? argv[2] : nullptr;
  for (const char* file : {"TRIP.CHR", "LITT.CHR"}) {
    if (!platform::fonts::load_font_file(file)) {
      std::fprintf(stderr, "show_fonts: %s not found\n", file);
      return 2;
    }
  }
  registerbgidriver(EGAVGA_driver);
  int driver = DETECT;
  int mode = 0;
  platform::set_window_title("show_fonts");
  initgraph(&driver, &mode, "");
  // Read once and kept, since in BGI graphresult resets the error code when called.
  if (const int result = graphresult(); result != grOk) {
    std::fprintf(stderr, "show_fonts: %s\n", grapherrormsg(result));
    return 1;
  }
  draw_sheet();
  // Dumped before the mouse calls below, so the frame is taken before the pointer is asked for.
  if (dump_path != nullptr && !write_frame(dump_path)) {
    std::fprintf(stderr, "show_fonts: cannot write %s\n", dump_path);
    return 1;
  }

  // Function 0 resets the mouse driver, 1 shows the pointer, and 3 in the loop reads buttons into
  // bx and position into cx and dx.
  REGS regs = mouse_call(REGS{}, 0);
  regs = mouse_call(regs, 1);
  int clicks = 0;
  unsigned short buttons_before = 0;
  const auto give_up = std::chrono::steady_clock::now() + kClickWait;
  while (clicks < clicks_wanted && std::chrono::steady_clock::now() < give_up) {
    regs = mouse_call(regs, 3);
    // Counts only the change from no button to some button. Successive bx values 0, 1, 1, 3, 0, 2
    // give two clicks, at the first 1 and at the 2.
    if (regs.x.bx != 0 && buttons_before == 0) {
      std::printf("click %u at %u %u\n", regs.x.bx, regs.x.cx, regs.x.dx);
      // Stdout is block-buffered on a pipe, so without the flush a reader would not see each click
      // as it comes.
      std::fflush(stdout);
      ++clicks;
    }
    buttons_before = regs.x.bx;
  }
  closegraph();
  if (clicks < clicks_wanted) {
    std::fprintf(stderr, "show_fonts: only %d of %d clicks came\n", clicks, clicks_wanted);
    return 1;
  }
  return 0;
}
