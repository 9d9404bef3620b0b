// Quit requests (Ctrl+C, SIGTERM, a window close) and how they are honoured: the program's
// shut-down handler (set_shutdown_handler, window.h) in graphics or text mode, else the end
// Quit would make.
#pragma once

namespace platform {

// Notes a quit request and wakes the wait; async-signal-safe.
void note_quit_request();
// True while a quit request waits to be honoured (cheap to ask).
bool quit_pending();
// When a request is pending and the window exists: calls the shut-down handler while graphics
// is installed, or else releases graphics, clears the text screen and ends the process with 0.
void honour_quit_request();

}  // namespace platform
