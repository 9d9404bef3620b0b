// bare_window: the floor under dulm's first frame, for bench/dulm_start.sh: the least an SDL
// program does to show a picture of dulm's first size under Xvfb (640 × 480 at 2×): start
// SDL's video, open the window, fill its pixels and show them once, with dulm's choice of
// drawing (SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise). Reports
// as first_frame does.   bare_window START_NS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "frame_report.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_window START_NS\n");
    return 2;
  }
  const long long start_ns = std::atoll(argv[1]);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                              960, SDL_WINDOW_RESIZABLE);
  }
  SDL_Surface* pixels = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (pixels == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0xAA));
  SDL_UpdateWindowSurface(window);
  bench::report_first_frame(start_ns);
  std::_Exit(0);
}
