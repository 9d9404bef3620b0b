// The back-ends in use: the real ones, made on first use, or those a test installed.
#include "platform/session/host.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/session/state_reset.h"

namespace platform {
namespace {

Host (*real_host_maker)() = nullptr;
unsigned generation = 0;

// Empty until first asked for, so tests that install fakes never create the real ones.
std::optional<Host>& installed() {
  static std::optional<Host> backends;
  return backends;
}

Host real_host() {
  if (real_host_maker == nullptr) {
    std::fputs("dulm: no back-ends are linked into this program\n", stderr);
    std::abort();
  }
  return real_host_maker();
}

// The back-ends to use from now on (none: the real ones, when first asked for), with the
// state kept for them as at program start.
void reset_state_for(const std::optional<Host>& backends) {
  installed() = backends;
  ++generation;
  reset_registered_state();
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

void set_real_host_maker(Host (*make)()) {
  real_host_maker = make;
}

unsigned host_generation() {
  return generation;
}

}  // namespace platform
