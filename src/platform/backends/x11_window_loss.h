// A window destroyed by another X client (a window manager's or xdotool's kill of the window
// rather than a request to close it) ends the program as a close does.
#pragma once

#include <SDL.h>
#include <dulm_config.h>

namespace platform {

// On X11: from now on an X error about the window, which is what its destruction leads to, is
// taken as a request to quit instead of ending the process with the error, and the display's
// end ends the program with status 0, as a quit does. Elsewhere, and in a build without X11,
// nothing.
#if DULM_HAVE_X11
void quit_when_window_destroyed(SDL_Window* window);
#else
inline void quit_when_window_destroyed(SDL_Window* /*window*/) {}
#endif

}  // namespace platform
