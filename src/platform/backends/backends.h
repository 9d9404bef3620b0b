// The real back-ends behind the seams of session/host.h; backends/real_host.cpp wires them.
#pragma once

#include "platform/session/host.h"

namespace platform {

// From now on the first use of the host makes the real back-ends (real_host.cpp).
void use_real_host();

// Each made on first use and kept to the end of the process.
Display& sdl_display();               // sdl_window.cpp
WindowEvents& sdl_events();           // sdl_window.cpp
Console& terminal_console();          // terminal_console.cpp
ProcessEnd& real_process_end();       // terminal_console.cpp
Clock& real_clock();                  // real_clock.cpp
Shell& pty_shell();                   // pty_shell.cpp
DesktopPrograms& desktop_programs();  // desktop_programs.cpp

// The window's wait for the real clock: true when an event or a wake-up came within the time
// (the event left queued).
bool sdl_await_event(int timeout_ms);  // sdl_window.cpp

}  // namespace platform
