// Reads voice files with read(2) and lseek(2).
#include "app/file_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "output/temporary_file.h"
#include "signals/stop_signals.h"

namespace vplay::app {
namespace {

// A call interrupted by a signal is made again, unless the signal asked to stop.
bool try_again(int error) {
  return error == EINTR && !signals::StopSignals::requested();
}

// Writes every byte; false with errno set.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && try_again(errno)) {
      continue;
    }
    if (written < 0) {
      return false;
    }
    bytes = bytes.subspan(std::size_t(written));
  }
  return true;
}

}  // namespace

FileReader::~FileReader() {
  if (owns_fd_) {
    ::close(fd_);
  }
}

bool FileReader::open(const std::string& path, std::string& reason) {
  const bool standard_input = path == "-";
  if (standard_input) {
    fd_ = STDIN_FILENO;
  } else {
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a FIFO waits here for its writer
    } while (fd_ < 0 && try_again(errno));
    owns_fd_ = fd_ >= 0;
  }
  return take(standard_input, reason);
}

bool FileReader::open_copy(std::span<const std::uint8_t> prefix, voc::ByteReader& stream,
                           std::string& reason) {
  fd_ = output::open_scratch(output::temporary_folder());
  owns_fd_ = fd_ >= 0;
  std::vector<std::uint8_t> piece(256 * 1024);
  bool ok = fd_ >= 0 && write_all(fd_, prefix);
  for (std::size_t got = 0; ok && (got = stream.read(piece.data(), piece.size())) > 0;) {
    ok = write_all(fd_, {piece.data(), got});
  }
  if (!ok || lseek(fd_, 0, SEEK_SET) != 0) {
    reason = "cannot keep a copy of the input to read: " + std::string(std::strerror(errno));
    return false;
  }
  if (stream.failed()) {
    reason = "read failed";
    return false;
  }
  return take(false, reason);
}

bool FileReader::take(bool standard_input, std::string& reason) {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  identity_ = {info.st_dev, info.st_ino};
  if (S_ISREG(info.st_mode) && !standard_input) {
    opened_size_ = static_cast<std::uint64_t>(info.st_size);
  }
  return true;
}

bool FileReader::wait_readable() const {
  // A pipe may keep a read waiting for ever: the wait also watches the stop signals, so that
  // one arriving just before the read still ends it.
  std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {signals::StopSignals::wake_fd(), POLLIN, 0}}};
  while (!signals::StopSignals::requested()) {
    const int ready = poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, -1);
    if (ready > 0 && fds[0].revents != 0) {
      return true;
    }
    if (ready > 0 && fds[1].revents != 0) {
      signals::StopSignals::take_wake();  // another signal's wake-up: the flags stay set
    }
    if (ready < 0 && errno != EINTR) {
      return true;  // the read tells what is wrong
    }
  }
  return false;
}

std::size_t FileReader::read(std::uint8_t* dst, std::size_t n) {
  if (!seekable() && !wait_readable()) {
    failed_ = true;
    return 0;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, dst, n);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (!try_again(errno)) {
      failed_ = true;
      return 0;
    }
  }
}

bool FileReader::seek(std::uint64_t offset) {
  return seekable() && lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<std::uint64_t> FileReader::size() const {
  struct stat info {};
  if (!seekable() || fstat(fd_, &info) != 0) {
    return opened_size_;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

bool FileReader::shrank() const {
  return seekable() && size() < opened_size_;
}

bool FileReader::stop_requested() const {
  return signals::StopSignals::requested();
}

}  // namespace vplay::app
