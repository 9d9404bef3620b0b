// The pause of `delay`, which the mouse driver does over the clock: the window's events keep
// coming in meanwhile, pointer input into the driver's state (so presses made during a flash
// merge there, and none waits in a queue) and quit requests, which are noted at once and end the
// pause.
#pragma once

namespace platform {

void pause_taking_input(int milliseconds);

// The same pause, ended as soon as there is input the program acts on (a key, a wheel turn or a
// drop held for it, a button pressed) or a quit request; true then, false when the time ran out.
bool pause_until_input(int milliseconds);

}  // namespace platform
