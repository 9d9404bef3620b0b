// File descriptors with their flags set at birth where the host can, and just after where it
// cannot: a pipe's two ends, and the flags of a descriptor already open.
#pragma once

#include <dulm_config.h>
#include <fcntl.h>
#include <unistd.h>

namespace posix {

// Sets O_CLOEXEC and O_NONBLOCK as `flags` asks (others are ignored); false with errno set.
inline bool set_descriptor_flags(int fd, int flags) {
  if ((flags & O_CLOEXEC) != 0 && fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC) != 0) {
    return false;
  }
  return (flags & O_NONBLOCK) == 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

// pipe2(ends, flags) for O_CLOEXEC and O_NONBLOCK; where it is missing, a pipe whose flags follow
// (a fork of another thread in between may inherit the ends). 0, or -1 with errno set.
inline int open_pipe(int ends[2], int flags) {
#if DULM_HAVE_PIPE2
  return pipe2(ends, flags);
#else
  if (pipe(ends) != 0) {
    return -1;
  }
  if (set_descriptor_flags(ends[0], flags) && set_descriptor_flags(ends[1], flags)) {
    return 0;
  }
  close(ends[0]);
  close(ends[1]);
  return -1;
#endif
}

}  // namespace posix
