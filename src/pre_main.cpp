// What dulm does before main, in this order: the real back-ends are wired to the seams, then the
// command line is read (it may end the process, and it sets what the start reads). main itself
// takes no arguments, so this is the one step that sees them.
#include "desktop/command_line.h"
#include "platform/backends/backends.h"

namespace {

void before_main(int argc, char** argv, char** /*envp*/) {
  platform::use_real_host();
  desktop::read_command_line(argc, argv);
}

// glibc calls the functions listed in .init_array with the program's arguments, before main.
[[gnu::section(".init_array"), gnu::used]] void (*const kBeforeMain)(int, char**,
                                                                     char**) = &before_main;

}  // namespace
