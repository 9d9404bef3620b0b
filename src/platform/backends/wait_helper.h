// What wakes the window's wait besides SDL's own events: input on a watched descriptor (a
// command's terminal) and the wake pipe (session/wake_pipe.h) that signal handlers write. A
// helper thread turns both into SDL events, so a single SDL wait sees everything.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/session/host.h"

namespace platform::wait_helper {

// The helper thread and its pipes; later calls do nothing. Needs SDL's events started.
void start();

// The watched descriptor is readable, or at its end, right now.
bool readable_now(int fd);

// The wait when no window is open: the descriptor and the wake pipe only.
std::optional<InputEvent> wait_without_window(int timeout_ms, int readable_fd);

// The wake pipe was written within the time (emptied then); false also when a signal cut the
// wait short.
bool woken_within(int timeout_ms);

// Has the helper watch a descriptor for the lifetime of the object (none for -1).
class Watch {
 public:
  explicit Watch(int fd);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

bool is_wake_event(const SDL_Event& event);
// A wake event saying that the descriptor became readable.
bool is_readable_event(const SDL_Event& event, int fd);

}  // namespace platform::wait_helper
