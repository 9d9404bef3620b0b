// The wait on a desktop program (a folder chooser): its output read to the end while the window
// goes on answering, and the quit rule meanwhile.
#pragma once

#include <string>

#include "platform/session/host.h"

namespace platform {

// Appends the program's output to `text` until it closes it (true). A quit request meanwhile (a
// window close, Ctrl+C, a quit signal) ends the program and then honours the request (false,
// should that not end dulm). Other window events are let go.
bool read_program_output(ProgramOutput& output, std::string& text);

}  // namespace platform
