// The back-ends in use: the real ones, created on first use, or those a test installed.
#include "platform/host.h"

#include <optional>

#include "platform/internal.h"

namespace platform {
namespace {

Host real_host() {
  return Host{&sdl_display(), &sdl_pointer(),      &screen_console(), &real_clock(),
              &pty_shell(),   &real_process_end(), &sdl_input()};
}

// Empty until first asked for, so tests that install fakes never create the real ones.
std::optional<Host>& installed() {
  static std::optional<Host> backends;
  return backends;
}

// The back-ends to use from now on (none: the real ones, when first asked for), with graphics
// and mouse driver state as at program start.
void reset_state_for(const std::optional<Host>& backends) {
  installed() = backends;
  reset_graphics_state();
  reset_mouse_state();
}

}  // namespace

Host& host() {
  if (!installed()) {
    installed() = real_host();
  }
  return *installed();
}

void install_host(const Host& replacement) {
  reset_state_for(replacement);
}

void restore_real_host() {
  reset_state_for(std::nullopt);
}

}  // namespace platform
