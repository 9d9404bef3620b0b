// Showing the framebuffer: the display gets the picture before every wait (mouse status, delay,
// command run, key wait) while graphics is shown.
#pragma once

namespace platform {

// Hands the framebuffer to the display when graphics is shown and it changed since last time;
// true when that was the mode's first picture (the first since initgraph or setgraphmode).
bool present_if_graphics();

}  // namespace platform
