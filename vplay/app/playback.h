// `vplay FILE...`: plays voice files one after another on the audio device; a key or a stop
// signal ends it.
#pragma once

#include "app/command_line.h"

namespace vplay::app {

// An exit status; a stop signal ends the process by that signal instead.
int play_files(const Command& command);

}  // namespace vplay::app
