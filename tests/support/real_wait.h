// The window's wait as the real one does it, in real time, for the back-ends' tests: the watched
// descriptor, or a wake-up through the wake pipe (a signal handler's, such as a child's end).
#pragma once

#include <poll.h>

#include <optional>

#include "platform/session/host.h"
#include "platform/session/wake_pipe.h"

// Waits up to timeout_ms (-1: without end) for input on readable_fd (-1: none) or a wake-up:
// Readable when the descriptor has input or its end, else nothing.
inline std::optional<platform::InputEvent> wait_for_input(int timeout_ms, int readable_fd) {
  namespace wake_pipe = platform::wake_pipe;
  pollfd fds[2] = {{wake_pipe::read_end(), POLLIN, 0}, {readable_fd, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) > 0) {
    if (fds[0].revents != 0) {
      wake_pipe::drain();
    }
    if (readable_fd >= 0 && fds[1].revents != 0) {
      return platform::InputEvent{platform::InputEvent::Kind::Readable, {}, {}};
    }
  }
  return std::nullopt;
}
