// The X error handlers: the loss of the window becomes a quit request, and the loss of the
// display ends the program as a quit does.
#include "platform/backends/x11_window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/session/quit.h"

namespace platform {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

ErrorHandler previous_handler = nullptr;
XID program_window = 0;

// Xlib's default handler prints the error and ends the process with status 1; errors about the
// window once it is gone (every request on it fails until the program has ended) are a quit
// request instead. Any other error still goes to the handler before.
int on_x_error(Display* display, XErrorEvent* error) {
  const bool window_gone = error->resourceid == program_window &&
                           (error->error_code == BadWindow || error->error_code == BadDrawable);
  if (window_gone) {
    note_quit_request();
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

// The display's end (the server gone, the connection cut) leaves nothing to draw on, so there is
// no quit to wait for: Xlib would print and end with status 1 once this returns; the program
// ends with status 0 instead, as every other end does. The exit handlers still end a running
// command's group.
[[noreturn]] int on_display_lost(Display* /*display*/) {
  std::exit(0);
}

}  // namespace

void quit_when_window_destroyed(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  program_window = info.info.x11.window;
  if (previous_handler == nullptr) {
    previous_handler = XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_display_lost);
  }
}

}  // namespace platform
