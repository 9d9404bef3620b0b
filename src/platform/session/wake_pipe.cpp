// The wake pipe: non-blocking, closed on exec, kept to the end of the process.
#include "platform/session/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix/descriptors.h"

namespace platform::wake_pipe {
namespace {

// A sig_atomic_t because wake() reads it inside signal handlers.
volatile std::sig_atomic_t write_fd = -1;
int read_fd = -1;

}  // namespace

bool create() {
  // The static's initialiser runs once, so a failure is kept too: later calls return false without
  // trying again.
  static const bool made = [] {
    int ends[2];
    if (posix::open_pipe(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
      return false;
    }
    read_fd = ends[0];
    write_fd = ends[1];
    return true;
  }();
  return made;
}

int read_end() {
  return read_fd;
}

void drain(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

void drain() {
  drain(read_fd);
}

void wake() {
  const int fd = write_fd;
  if (fd >= 0) {
    // The write can set errno, as with EAGAIN on a full pipe, and the interrupted code may yet
    // read its own value.
    const int saved_errno = errno;
    const char byte = 0;
    (void)!write(fd, &byte, 1);
    errno = saved_errno;
  }
}

}  // namespace platform::wake_pipe
