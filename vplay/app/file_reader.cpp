// Reads voice files with read(2) and lseek(2).
#include "app/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vplay::app {

FileReader::~FileReader() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool FileReader::open(const std::string& path, std::string& reason) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  if (S_ISREG(info.st_mode)) {
    size_ = static_cast<std::uint64_t>(info.st_size);
  }
  return true;
}

std::size_t FileReader::read(std::uint8_t* dst, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, dst, n);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      failed_ = true;
      return 0;
    }
  }
}

bool FileReader::seek(std::uint64_t offset) {
  return seekable() && lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

}  // namespace vplay::app
