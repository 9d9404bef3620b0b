// Output files: the choice of how to write each kind of target, the temporary file beside it,
// and putting it in place.
#include "output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace vplay::output {
namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
// What a pipe takes at once when poll says it has room: a write of more may wait for the
// reader.
constexpr std::size_t kPipeBytes = 4096;
constexpr int kMaxLinks = 40;  // as the kernel follows them
// Short, so it fits beside a name of any legal length.
constexpr const char* kTemporaryName = ".vplay-XXXXXX";

std::string directory_of(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// The path that symbolic links at `path` lead to (itself when it is none); false on a loop.
bool follow_links(std::string& path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0 || length == ssize_t(sizeof link)) {
      return false;
    }
    const std::string next(link, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : directory_of(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

FileIdentity identity_of(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

// Writes every byte; false with errno set. EINTR counts as a failure: only a stop signal
// interrupts a write.
bool write_all(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() {
  abandon();
}

bool OutputFile::open(const std::string& path, std::optional<FileIdentity> input,
                      std::string& error) {
  struct stat info {};
  if (path == "-") {
    if (fstat(STDOUT_FILENO, &info) == 0 && input && identity_of(info) == *input) {
      error = "is the input file";
      return false;
    }
    return open_stream(path, true, error);
  }
  target_ = path;
  if (!follow_links(target_)) {
    error = std::strerror(errno);
    return false;
  }
  if (stat(target_.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    mode_ = Mode::replace;  // a new name
    target_mode_ = creation_mode();
    return open_temporary(directory_of(target_), error);
  }
  if (input && identity_of(info) == *input) {
    error = "is the input file";
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    return open_stream(target_, false, error);  // a FIFO or a device
  }
  // A file the user may not write is not replaced either, as its peers would not write it.
  if (access(target_.c_str(), W_OK) != 0) {
    error = std::strerror(errno);
    return false;
  }
  target_exists_ = true;
  target_mode_ = info.st_mode & 07777;
  target_uid_ = info.st_uid;
  target_gid_ = info.st_gid;
  // Renaming over a file with other names would part it from them: its data is replaced in
  // place instead, once the new data is complete.
  mode_ = info.st_nlink > 1 ? Mode::copy_into : Mode::replace;
  if (open_temporary(directory_of(target_), error)) {
    return true;
  }
  // A writable file in a directory we cannot write in is filled in place as well, from a
  // temporary file elsewhere.
  if (errno != EACCES && errno != EPERM && errno != EROFS) {
    return false;
  }
  mode_ = Mode::copy_into;
  const char* temp_dir = std::getenv("TMPDIR");
  return open_temporary(temp_dir && *temp_dir ? temp_dir : "/tmp", error);
}

bool OutputFile::open_stream(const std::string& path, bool standard_output, std::string& error) {
  mode_ = Mode::stream;
  if (standard_output) {
    fd_ = STDOUT_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // a FIFO waits here for its reader
    owns_fd_ = fd_ >= 0;
    if (fd_ < 0) {
      error = std::strerror(errno);
      return false;
    }
  }
  struct stat info {};
  pipe_ = fstat(fd_, &info) == 0 && S_ISFIFO(info.st_mode);
  buffer_.reserve(kBufferBytes);
  return true;
}

bool OutputFile::open_temporary(const std::string& directory, std::string& error) {
  std::string name = directory + "/" + kTemporaryName;
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int reason = errno;
    error = std::strerror(reason);
    errno = reason;
    return false;
  }
  owns_fd_ = true;
  temporary_ = name;
  buffer_.reserve(kBufferBytes);
  if (mode_ == Mode::copy_into) {
    // Fails now, before any work, when the target cannot be written.
    const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
      error = std::strerror(errno);
      abandon();
      return false;
    }
    ::close(probe);
  }
  return true;
}

void WriteBuffer::reserve(std::size_t capacity) {
  if (capacity_ >= capacity) {
    return;
  }
  constexpr std::align_val_t kPage{4096};
  bytes_.reset(static_cast<std::uint8_t*>(::operator new(capacity, kPage)));
  capacity_ = capacity;
  size_ = 0;
}

void WriteBuffer::Free::operator()(std::uint8_t* bytes) const {
  ::operator delete (bytes, std::align_val_t{4096});
}

std::size_t WriteBuffer::append(const std::uint8_t* bytes, std::size_t count) {
  const std::size_t taken = std::min(count, capacity_ - size_);
  std::memcpy(bytes_.get() + size_, bytes, taken);
  size_ += taken;
  return taken;
}

// Every write but the last is a whole buffer at a multiple of its size: the WAV header rides in
// the first one rather than shifting all later writes off the file system's blocks.
bool OutputFile::write(const std::uint8_t* bytes, std::size_t count) {
  buffer_.reserve(kBufferBytes);
  while (count > 0) {
    if (buffer_.size() == 0 && count >= kBufferBytes) {
      const std::size_t whole = count - count % kBufferBytes;
      if (!write_out(bytes, whole)) {
        return false;
      }
      written_ += whole;
      bytes += whole;
      count -= whole;
      continue;
    }
    const std::size_t taken = buffer_.append(bytes, count);
    bytes += taken;
    count -= taken;
    if (buffer_.full() && !flush_buffer()) {
      return false;
    }
  }
  return true;
}

bool OutputFile::commit(std::size_t count) {
  buffer_.grow(count);
  return !buffer_.full() || flush_buffer();
}

bool OutputFile::rewrite_start(const std::uint8_t* bytes, std::size_t count) {
  if (written_ == 0 && count <= buffer_.size()) {
    std::memcpy(buffer_.data(), bytes, count);  // nothing has reached the file yet
    return true;
  }
  if (!flush_buffer()) {
    return false;
  }
  if (pwrite(fd_, bytes, count, 0) != ssize_t(count)) {
    return fail_with_errno();
  }
  return true;
}

bool OutputFile::flush_buffer() {
  const bool ok = write_out(buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  return ok;
}

bool OutputFile::write_out(const std::uint8_t* bytes, std::size_t count) {
  if (!pipe_ || !stop_.requested) {
    return write_all(fd_, bytes, count) || fail_with_errno();
  }
  std::array<pollfd, 2> fds{{{fd_, POLLOUT, 0}, {stop_.wake_fd, POLLIN, 0}}};
  while (count > 0) {
    if (stop_.requested()) {
      errno = EINTR;
      return fail_with_errno();
    }
    if (poll(fds.data(), stop_.wake_fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
      return fail_with_errno();
    }
    if (fds[0].revents == 0) {
      continue;
    }
    // Non-blocking in effect: the pipe had room, so the write takes what fits and returns.
    const ssize_t written = ::write(fd_, bytes, std::min<std::size_t>(count, kPipeBytes));
    if (written < 0 && errno != EINTR && errno != EAGAIN) {
      return fail_with_errno();
    }
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
    }
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  bool ok = flush_buffer();
  if (ok && mode_ == Mode::replace) {
    if (target_exists_ && fchown(fd_, target_uid_, target_gid_) != 0) {
      // Only the superuser may give the file to its old owner; others keep their own.
    }
    ok = fchmod(fd_, target_mode_) == 0 || fail_with_errno();
  }
  ok = ok && (mode_ != Mode::copy_into || copy_into_target(error));
  if (owns_fd_) {
    ok = (::close(fd_) == 0 || fail_with_errno()) && ok;
    owns_fd_ = false;
  }
  fd_ = -1;
  ok = ok && (mode_ != Mode::replace || place(error));
  if (!ok) {
    if (error.empty()) {
      error = error_;
    }
    abandon();
    return false;
  }
  return true;
}

bool OutputFile::place(std::string& error) {
  // Exchanging the names keeps the replacement atomic without ext4's flush of data renamed
  // over an existing file; the old data, now under the temporary name, is then removed.
  if (target_exists_ &&
      renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return true;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool OutputFile::copy_into_target(std::string& error) {
  const int target = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (target < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> chunk(kBufferBytes);
  off_t offset = 0;
  bool ok = true;
  for (;;) {
    const ssize_t got = pread(fd_, chunk.data(), chunk.size(), offset);
    ok = got >= 0 && write_all(target, chunk.data(), static_cast<std::size_t>(got));
    if (!ok || got == 0) {
      break;
    }
    offset += got;
  }
  const int reason = errno;
  const bool closed = ::close(target) == 0;
  if (!ok || !closed) {
    error = std::strerror(ok ? errno : reason);
    return false;
  }
  return true;
}

void OutputFile::abandon() {
  if (owns_fd_) {
    ::close(fd_);
    owns_fd_ = false;
  }
  fd_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool OutputFile::fail_with_errno() {
  error_ = std::strerror(errno);
  return false;
}

}  // namespace vplay::output
