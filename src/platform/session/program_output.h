// The wait on a desktop program (a folder chooser): its output read while the window goes on
// answering, bounded in size and in time, and the quit rule meanwhile.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/session/host.h"

namespace platform {

// How long a program may keep running once it has closed its output, or keep its output open
// (a child of its own holding it) once it has exited, before its group is ended.
inline constexpr auto kProgramEndWait = std::chrono::seconds(2);

// Reads the program's output until it has both closed it and exited: Exited with its status.
// Output beyond `most_output` bytes ends the program's group (TooMuchOutput). Half an end that
// the other half does not follow within kProgramEndWait ends the group too: Ended when the
// program still ran, else Exited with its status (a child of its own held the output). A quit
// request meanwhile (a window close, Ctrl+C, a quit signal) ends the group and then honours the
// request (Ended, should that not end dulm). Other window events are let go; the output read
// is kept in every case.
ProgramRun wait_for_program(ProgramOutput& program, std::size_t most_output);

}  // namespace platform
