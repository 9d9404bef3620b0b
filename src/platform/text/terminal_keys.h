// The text screen's keys: a key typed in the window becomes the bytes a terminal sends for it
// (libvterm's output callback receives them).
#pragma once

#include <vterm.h>

#include "platform/session/host.h"

namespace platform::text {

void send_key_to_terminal(VTerm* terminal, const Key& key);

}  // namespace platform::text
