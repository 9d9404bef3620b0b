// An event a thread raises and another waits for in poll: an eventfd where the host has one, a
// non-blocking pipe elsewhere. Raised any number of times, it reads as one until cleared.
#pragma once

#include <dulm_config.h>
#include <unistd.h>

#include <cstdint>

#if DULM_HAVE_EVENTFD
#include <sys/eventfd.h>
#else
#include "posix/descriptors.h"
#endif

namespace posix {

class Event {
 public:
  Event() {
#if DULM_HAVE_EVENTFD
    read_fd_ = write_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#else
    int ends[2];
    if (open_pipe(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_fd_ = ends[0];
      write_fd_ = ends[1];
    }
#endif
  }
  ~Event() {
    if (read_fd_ >= 0) {
      close(read_fd_);
    }
    if (write_fd_ != read_fd_) {
      close(write_fd_);
    }
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool valid() const {
    return read_fd_ >= 0;
  }
  // Readable (POLLIN) while raised.
  int fd() const {
    return read_fd_;
  }

  void raise() const {
    const std::uint64_t one = 1;  // a pipe's reader takes it as bytes; a full pipe is raised
    (void)!write(write_fd_, &one, sizeof one);
  }

  void clear() const {
    std::uint64_t bytes[8];
    // One read resets an eventfd (its one descriptor); a pipe is read until empty.
    while (read(read_fd_, bytes, sizeof bytes) > 0 && read_fd_ != write_fd_) {
    }
  }

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace posix
