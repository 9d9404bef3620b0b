// dulm's command line, read before main (src/pre_main.cpp).
#pragma once

namespace desktop {

// `dulm DIR`, `dulm FILE`, --last, --help and --version: sets VOC and the file to play at start,
// or prints and ends the process (status 0 for --help and --version, 1 for a fault).
void read_command_line(int argc, char** argv);

}  // namespace desktop
