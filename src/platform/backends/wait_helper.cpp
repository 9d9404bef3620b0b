// The window wait's wake-ups: a helper thread that polls the wake pipe and the watched
// descriptor and posts SDL events for them.
#include "platform/backends/wait_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/session/quit.h"
#include "platform/session/wake_pipe.h"
#include "posix/descriptors.h"

namespace platform::wait_helper {
namespace {

enum Code : Sint32 { kSignal = 1, kReadable = 2 };

int control_pipe[2] = {-1, -1};
std::atomic<int> watched_fd{-1};
std::atomic<Uint32> event_type{0};

bool make_pipe(int (&ends)[2]) {
  return posix::open_pipe(ends, O_CLOEXEC | O_NONBLOCK) == 0;
}

void post(Code code, int fd) {
  SDL_Event event{};
  event.type = event_type.load();
  event.user.code = code;
  event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
  SDL_PushEvent(&event);
}

// Polls the wake pipe, the control pipe (a new descriptor to watch) and the watched
// descriptor; a readable descriptor is reported once and then left alone until watched again.
void run_helper() {
  for (;;) {
    int fd = watched_fd.load();
    pollfd fds[3] = {
        {wake_pipe::read_end(), POLLIN, 0}, {control_pipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
    if (poll(fds, fd >= 0 ? 3 : 2, -1) < 0) {
      continue;
    }
    if (fds[0].revents != 0) {
      wake_pipe::drain();
      post(kSignal, -1);
    }
    if (fds[1].revents != 0) {
      wake_pipe::drain(control_pipe[0]);
    }
    if (fd >= 0 && fds[2].revents != 0 && watched_fd.compare_exchange_strong(fd, -1)) {
      post(kReadable, fd);
    }
  }
}

void poke_helper() {
  const char byte = 0;
  (void)!write(control_pipe[1], &byte, 1);
}

}  // namespace

void start() {
  static const bool started = [] {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1) || !wake_pipe::create() || !make_pipe(control_pipe)) {
      return false;
    }
    event_type = type;
    // Runs to the end of the process, like the window: it holds nothing that needs tearing down.
    std::thread(run_helper).detach();
    return true;
  }();
  (void)started;
}

bool readable_now(int fd) {
  pollfd one{fd, POLLIN, 0};
  return poll(&one, 1, 0) > 0 && one.revents != 0;
}

std::optional<InputEvent> wait_without_window(int timeout_ms, int readable_fd) {
  wake_pipe::create();
  pollfd fds[2] = {{readable_fd, POLLIN, 0}, {wake_pipe::read_end(), POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) > 0) {
    if (fds[1].revents != 0) {
      wake_pipe::drain();
    }
    if (readable_fd >= 0 && fds[0].revents != 0) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
  }
  if (quit_pending()) {
    return InputEvent{InputEvent::Kind::QuitRequest, {}, {}};
  }
  return std::nullopt;
}

bool woken_within(int timeout_ms) {
  wake_pipe::create();
  pollfd wake{wake_pipe::read_end(), POLLIN, 0};
  const bool woken = poll(&wake, 1, timeout_ms) > 0;
  if (woken) {
    wake_pipe::drain();
  }
  return woken;
}

Watch::Watch(int fd) {
  if (control_pipe[1] >= 0 && fd >= 0) {
    watched_fd = fd;
    poke_helper();
  }
}

Watch::~Watch() {
  if (watched_fd.exchange(-1) >= 0) {
    poke_helper();
  }
}

bool is_wake_event(const SDL_Event& event) {
  return event_type.load() != 0 && event.type == event_type.load();
}

bool is_readable_event(const SDL_Event& event, int fd) {
  return fd >= 0 && event.user.code == kReadable &&
         reinterpret_cast<intptr_t>(event.user.data1) == fd;
}

}  // namespace platform::wait_helper
