// The window input held for the program (platform/window.h) and the title last asked for, as
// the mouse driver and the back-ends use them.
#pragma once

#include <string>

#include "platform/session/host.h"

namespace platform {

// Holds a key, wheel turn or drop for the program after those held before: none is lost, and the
// program takes them in the order they came.
void hold_window_event(const InputEvent& event);
bool window_event_held();
void drop_window_events();

// The title the window shows; empty until the program gives one.
const std::string& window_title();

}  // namespace platform
