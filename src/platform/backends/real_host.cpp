// The one place where the real back-ends are wired to the seams; a program that calls
// use_real_host runs on them unless a test installs others.
#include "desktop/folder_memory.h"
#include "platform/backends/backends.h"
#include "platform/text/screen_console.h"

namespace platform {
namespace {

Host real_host() {
  static ScreenConsole console(terminal_console());
  static desktop::StateFileMemory memory(desktop::state_directory());
  return Host{.display = &sdl_display(),
              .events = &sdl_events(),
              .console = &console,
              .clock = &real_clock(),
              .shell = &pty_shell(),
              .process_end = &real_process_end(),
              .programs = &desktop_programs(),
              .memory = &memory};
}

}  // namespace

void use_real_host() {
  set_real_host_maker(real_host);
}
}  // namespace platform
