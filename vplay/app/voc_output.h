// `vplay --voc OUT FILE`: a voice file or any sound file libsndfile reads, written as a voice
// file to OUT as the user meant it.
#pragma once

#include "app/command_line.h"

namespace vplay::app {

// An exit status; a stop signal ends the process by that signal instead, leaving OUT as it
// was (or, once it is filled, whole).
int write_voc(const Command& command);

}  // namespace vplay::app
