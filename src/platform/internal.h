// Hooks between the platform layer's own pieces (graphics, display, mouse driver, DOS and
// console services, host); nothing outside platform/ includes this.
#pragma once

#include "platform/host.h"

namespace platform {

// The real back-ends, created on first use.
Display& sdl_display();          // display/sdl_window.cpp
PointingDevice& sdl_pointer();   // display/sdl_window.cpp
Console& terminal_console();     // console.cpp
Clock& real_clock();             // dos.cpp
Shell& posix_shell();            // dos.cpp
ProcessEnd& real_process_end();  // console.cpp

// Shows the framebuffer on the display when a graphics mode is in force; called before
// every wait (mouse status, delay, command run, key wait). graphics.cpp
void present_if_graphics();
bool graphics_active();

// A quit request (Ctrl+C, SIGTERM, window close). note_quit_request is async-signal-safe;
// honour_quit_request calls the program's shut-down handler when one is pending and a
// graphics mode is in force. graphics.cpp
void note_quit_request();
void honour_quit_request();
// True while a quit request waits to be honoured (async-signal-safe to set, cheap to ask).
bool quit_pending();

// Back to the state at program start (used when back-ends are swapped in tests).
void reset_graphics_state();  // graphics.cpp
void reset_mouse_state();     // mousedrv.cpp

// The window is shown again: input that came while it was hidden is dropped, and the mouse
// driver takes the pointer's state as it is now. mousedrv.cpp
void drop_pointer_input();

}  // namespace platform
