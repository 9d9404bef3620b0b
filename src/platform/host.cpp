// The back-ends in use: the real ones, created on first use, or those a test installed.
#include "platform/host.h"

#include <optional>

#include "platform/internal.h"

namespace platform {
namespace {

Host real_host() {
  return Host{&sdl_display(), &sdl_pointer(), &terminal_console(),
              &real_clock(),  &posix_shell(), &real_process_end()};
}

// Empty until first asked for, so a test that installs fakes never creates the real ones.
std::optional<Host>& installed() {
  static std::optional<Host> backends;
  return backends;
}

}  // namespace

Host& host() {
  if (!installed()) {
    installed() = real_host();
  }
  return *installed();
}

void install_host(const Host& replacement) {
  installed() = replacement;
  reset_graphics_state();
  reset_mouse_state();
}

void restore_real_host() {
  install_host(real_host());
}

}  // namespace platform
