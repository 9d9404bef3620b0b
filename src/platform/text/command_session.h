// A command's run on the text screen, over the byte stream of its terminal: its output shown as
// it pours in, keys typed in the window passed on, and the quit rule.
#pragma once

#include "platform/session/host.h"

namespace platform {

// Shows the command's output and passes keys on until it ends; its wait status. The picture is
// drawn at most once a frame (kTextFrameInterval, by the clock seam), however much output
// waits; while output pours in, the window's events that are there already are looked at after
// every picture, so keys and quit requests never wait for the flood to end. Ctrl+C is a key for
// the command here. A quit request hangs the command up and is then honoured.
int run_command_session(CommandStream& command);

}  // namespace platform
