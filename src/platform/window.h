// The window around the picture as the program sees it beyond the graphics calls and the mouse
// driver: its title, the input in graphics mode that is no pointer state, and the program's
// handler of a quit request (all kept by session/).
//
// Keys typed in graphics mode, turns of the mouse wheel and paths dropped on the window reach
// the mouse driver with the pointer's input; it holds them for the program, which takes them
// beside its status calls (take_window_event). They queue in the order they came, so none that
// arrives while the program is busy (a flash) is lost; presses still merge. Ctrl+C still asks to
// quit, Alt+Enter and F11 toggle full screen in the window itself, and keys typed while a
// command runs go to the command.
#pragma once

#include <optional>
#include <string>

#include "platform/session/host.h"

// A window close or Ctrl+C while the program waits in graphics mode calls this handler
// (which is expected to end the process, as Quit does). Defined with the quit flag
// (session/quit.cpp).
void set_shutdown_handler(void (*handler)());

namespace platform {

// The key (InputEvent::Kind::Key), wheel turn (Kind::Wheel) or dropped path (Kind::Drop) held
// since the last call, which lets go of it; nullopt when none is held. Input that came while
// the window showed the text screen is never held.
std::optional<InputEvent> take_window_event();

// The window's title from now on (also when the window opens later); the title it has already
// is not set again.
void set_window_title(const std::string& title);

// Leaves full screen; false when the window was not in full screen.
bool leave_full_screen();

}  // namespace platform
