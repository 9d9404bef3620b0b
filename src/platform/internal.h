// Hooks between the platform layer's own pieces (graphics, display, mouse driver, DOS and
// console services, host); nothing outside platform/ includes this.
#pragma once

#include "platform/host.h"

namespace platform {

// The window's title while no command runs.
inline constexpr char kProgramTitle[] = "Sound Blaster VOC Player";

// The real back-ends, created on first use.
Display& sdl_display();          // display/sdl_window.cpp
PointingDevice& sdl_pointer();   // display/sdl_window.cpp
WindowInput& sdl_input();        // display/sdl_window.cpp
Console& terminal_console();     // console.cpp
Console& screen_console();       // text/text_console.cpp: the text screen, else the terminal
Clock& real_clock();             // dos.cpp
Shell& pty_shell();              // shell/pty_shell.cpp
ProcessEnd& real_process_end();  // console.cpp

// The window exists (graphics started once); it then shows the graphics screen or the text
// screen until the process ends. graphics.cpp
bool window_open();

// The text screen, and showing it in the window: the changed cells drawn, the picture handed
// to the display when it changed (always when `switching` to it). text/text_console.cpp
namespace text {
class TextScreen;
}
text::TextScreen& text_screen();
void show_text_screen(bool switching = false);
// The wait in text mode: window input and the descriptor, the cursor blinking meanwhile;
// nullopt when nothing came in the blink interval. text/text_console.cpp
std::optional<InputEvent> wait_on_text_screen(int readable_fd);
void reset_text_screen();

// Wakes the program's wait (async-signal-safe). display/wake.cpp
void wake_the_wait();

// Shows the framebuffer on the display when a graphics mode is in force; called before
// every wait (mouse status, delay, command run, key wait). graphics.cpp
void present_if_graphics();
bool graphics_active();

// A quit request (Ctrl+C, SIGTERM, window close). note_quit_request is async-signal-safe
// and wakes the wait; honour_quit_request, when one is pending and the window exists, calls
// the program's shut-down handler (graphics or text mode) or, once graphics is closed, clears
// the text screen and ends the process with status 0. graphics.cpp
void note_quit_request();
void honour_quit_request();
// True while a quit request waits to be honoured (async-signal-safe to set, cheap to ask).
bool quit_pending();

// Back to the state at program start (used when back-ends are swapped in tests).
void reset_graphics_state();  // graphics.cpp
void reset_mouse_state();     // mousedrv.cpp

// Back in graphics mode: input that came in text mode is dropped, and the mouse driver takes
// the pointer's state as it is now. mousedrv.cpp
void drop_pointer_input();

}  // namespace platform
