// Output files: the write plan carried out, the temporary file, and putting it in place:
// linked in and renamed over the target, or copied into it with its space reserved first.
#include "output/output_file.h"

#include <dulm_config.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/temporary_file.h"

// Sizes and offsets of files over 2 GiB on 32-bit hosts too (the build sets _FILE_OFFSET_BITS).
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits: build with _FILE_OFFSET_BITS=64");

namespace vplay::output {
namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
// What a pipe takes at once when poll says it has room: a write of more may wait for the
// reader.
constexpr std::size_t kPipeBytes = 4096;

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

#if !DULM_HAVE_POSIX_FALLOCATE
// Writes zeros from `from` up to `to`; 0 or an errno.
int write_zeros(int fd, off_t from, off_t to) {
  static const std::array<std::uint8_t, 64 * 1024> zeros{};
  for (off_t at = from; at < to;) {
    const auto count = static_cast<std::size_t>(std::min<off_t>(to - at, zeros.size()));
    const ssize_t written = pwrite(fd, zeros.data(), count, at);
    if (written < 0 && errno != EINTR) {
      return errno;
    }
    at += std::max<ssize_t>(written, 0);
  }
  return 0;
}
#endif

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int reserve_space(int fd, off_t bytes) {
  if (bytes == 0) {
    return 0;
  }
#if DULM_HAVE_FALLOCATE
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes) == 0) {
    return 0;
  }
  if (errno != EOPNOTSUPP) {
    return errno;
  }
#endif
  // Without a reserve that keeps the size, the file grows: the blocks are reserved, or taken by
  // writing past the old data, which stays as it is; a failure cuts the file back to its old
  // size.
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return errno;
  }
#if DULM_HAVE_POSIX_FALLOCATE
  const int reason = posix_fallocate(fd, 0, bytes);
#else  // zeros written past the old end (the holes of a sparse target stay unreserved)
  const int reason = write_zeros(fd, info.st_size, bytes);
#endif
  if (reason != 0 && ftruncate(fd, info.st_size) != 0) {
    return errno;
  }
  return reason;
}

OutputFile::~OutputFile() {
  abandon();
}

bool OutputFile::open(const std::string& path, std::optional<FileIdentity> input,
                      std::string& error) {
  TargetFacts facts;
  struct stat info {};
  if (!look_at_target(path, input, target_, facts, info)) {
    error = std::strerror(errno);
    return false;
  }
  const WritePlan plan = plan_write(facts);
  mode_ = plan.mode;
  switch (plan.mode) {
    case WriteMode::refuse:
      error = plan.error != 0 ? std::strerror(plan.error) : "is the input file";
      return false;
    case WriteMode::stream:
      return open_stream(target_, path == "-", error);
    case WriteMode::replace:
    case WriteMode::fill_in_place:
      break;
  }
  target_exists_ = facts.kind == TargetFacts::Kind::regular;
  target_mode_ = target_exists_ ? info.st_mode & 07777 : creation_mode();
  target_uid_ = info.st_uid;
  target_gid_ = info.st_gid;
  return open_temporary(plan.temporary_beside ? directory_of(target_) : temporary_folder(), error);
}

bool OutputFile::open_stream(const std::string& path, bool standard_output, std::string& error) {
  mode_ = WriteMode::stream;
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
  directory_ = directory;
  fd_ = open_unnamed(directory);
  unnamed_ = fd_ >= 0;
  if (!unnamed_) {
    std::string name = directory + "/" + kTemporaryName;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error = std::strerror(errno);
      return false;
    }
    temporary_ = name;
  }
  owns_fd_ = true;
  buffer_.reserve(kBufferBytes);
  if (mode_ == WriteMode::fill_in_place) {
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
  if (ok && mode_ == WriteMode::replace) {
    if (target_exists_ && fchown(fd_, target_uid_, target_gid_) != 0) {
      // Only the superuser may give the file to its old owner; others keep their own.
    }
    ok = fchmod(fd_, target_mode_) == 0 || fail_with_errno();
  }
  ok = ok && (mode_ != WriteMode::fill_in_place || copy_into_target(error));
  ok = ok && (mode_ != WriteMode::replace || !unnamed_ || name_unnamed());
  if (owns_fd_) {
    ok = (::close(fd_) == 0 || fail_with_errno()) && ok;
    owns_fd_ = false;
  }
  fd_ = -1;
  ok = ok && (mode_ != WriteMode::replace || place(error));
  if (!ok && error.empty()) {
    error = error_;
  }
  remove_temporary();  // a filled target's copy, or what failed
  return ok;
}

// A new target takes the finished file's name at once; an existing one gets it under a
// temporary name for the exchange below, the only moment a kill can leave a file behind.
bool OutputFile::name_unnamed() {
  if (!target_exists_ && link_unnamed(fd_, target_)) {
    placed_ = true;
    return true;
  }
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = fresh_temporary_name(directory_);
    if (link_unnamed(fd_, name)) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) {
      return fail_with_errno();
    }
  }
  return fail_with_errno();
}

bool OutputFile::place(std::string& error) {
  if (placed_) {
    return true;
  }
#if DULM_HAVE_RENAMEAT2
  // Exchanging the names keeps the replacement atomic without ext4's flush of data renamed
  // over an existing file; the old data, now under the temporary name, is then removed.
  if (target_exists_ &&
      renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return true;
  }
#endif
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool OutputFile::copy_into_target(std::string& error) {
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    return fail_with_errno();
  }
  const int target = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (target < 0) {
    return fail_with_errno();
  }
  // The space first, so that a full disk is found while the old data is whole.
  if (const int reason = fill_.reserve(target, info.st_size); reason != 0) {
    ::close(target);
    error = std::strerror(reason);
    return false;
  }
  bool ok = copy_pieces(target, info.st_size) || fail_with_errno();
  ok = (::close(target) == 0 || fail_with_errno()) && ok;
  return ok;
}

bool OutputFile::copy_pieces(int target, off_t size) {
  // Every signal that may be held waits until the target is whole: the copy runs at memory
  // speed. Only SIGKILL (or a power cut) can still leave it part new, part old.
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  // The write buffer is empty by now and carries the pieces.
  bool ok = true;
  for (off_t offset = 0; ok && offset < size;) {
    const ssize_t got = pread(fd_, buffer_.data(), buffer_.capacity(), offset);
    ok = got > 0 && write_all(target, buffer_.data(), static_cast<std::size_t>(got));
    offset += got;
    if (fill_.copied) {
      fill_.copied();
    }
  }
  ok = ok && ftruncate(target, size) == 0;
  const int reason = errno;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  errno = reason;
  return ok;
}

void OutputFile::abandon() {
  if (owns_fd_) {
    ::close(fd_);
    owns_fd_ = false;
  }
  fd_ = -1;
  remove_temporary();
}

void OutputFile::remove_temporary() {
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool OutputFile::fail_with_errno() {
  // EFBIG: the limit `ulimit -f` sets (its SIGXFSZ is caught), said in words of our own.
  error_ = errno == EFBIG ? "larger than the file size limit allows" : std::strerror(errno);
  return false;
}

}  // namespace vplay::output
