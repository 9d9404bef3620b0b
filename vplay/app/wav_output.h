// `vplay --wav OUT FILE`: one voice file written as WAV, to OUT as the user meant it.
#pragma once

#include "app/command_line.h"

namespace vplay::app {

// An exit status; a stop signal ends the process by that signal instead, leaving OUT as it
// was (or, once it is filled, whole).
int write_wav(const Command& command);

}  // namespace vplay::app
