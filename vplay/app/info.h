// `vplay --info FILE...`: the header and every block of voice files, and their total duration.
#pragma once

#include "app/command_line.h"

namespace vplay::app {

// Lists each file on standard output, one line per block (errors on standard error); an exit
// status.
int list_files(const Command& command);

}  // namespace vplay::app
