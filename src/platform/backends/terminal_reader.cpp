// The thread that reads a command's terminal into a bounded buffer, and the event through
// which it wakes the window's wait.
#include "platform/backends/terminal_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// A read of a pseudo-terminal brings a few KiB at most; more is asked for all the same.
constexpr std::size_t kReadBytes = std::size_t{1} << 16;

// What one read of the terminal brought: a count, kNothingNow, or kEnd (every writer closed
// its side, or the terminal failed).
constexpr ssize_t kNothingNow = 0;
constexpr ssize_t kEnd = -1;

ssize_t read_terminal(int fd, char* into, std::size_t most) {
  for (;;) {
    const ssize_t got = read(fd, into, most);
    if (got > 0) {
      return got;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return got < 0 && errno == EAGAIN ? kNothingNow : kEnd;
  }
}

}  // namespace

TerminalReader::TerminalReader(int terminal_fd) : terminal_fd_(terminal_fd) {
  if (!ready_.valid() || !control_.valid()) {
    return;
  }
  held_.reserve(kHeldBytes + kReadBytes);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: take() reads the terminal itself.
  }
}

TerminalReader::~TerminalReader() {
  stop();
}

int TerminalReader::ready_fd() const {
  return thread_.joinable() ? ready_.fd() : terminal_fd_;
}

bool TerminalReader::take(std::string& bytes) {
  bytes.clear();
  if (!thread_.joinable()) {
    bytes.swap(held_);
    read_directly(bytes);
    return !bytes.empty();
  }
  bool room_made = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes.swap(held_);  // held_ gets the caller's buffer, with its room
    if (!at_end_) {
      ready_.clear();
    }
    room_made = room_wanted_;
    room_wanted_ = false;
  }
  if (room_made) {
    control_.raise();
  }
  return !bytes.empty();
}

void TerminalReader::stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    control_.raise();
    thread_.join();
  }
}

void TerminalReader::run() {
  std::array<char, kReadBytes> chunk;
  bool terminal_has_output = true;
  while (wait_until_readable(terminal_has_output)) {
    const ssize_t got = read_terminal(terminal_fd_, chunk.data(), chunk.size());
    if (got == kEnd) {
      finish();
      return;
    }
    terminal_has_output = got != kNothingNow;
    if (terminal_has_output) {
      hold(chunk.data(), static_cast<std::size_t>(got));
    }
  }
}

bool TerminalReader::wait_until_readable(bool terminal_has_output) {
  for (;;) {
    if (stopping_) {
      return false;
    }
    const bool room = has_room();
    if (room && terminal_has_output) {
      return true;
    }
    pollfd fds[2] = {{control_.fd(), POLLIN, 0}, {room ? terminal_fd_ : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) > 0) {
      if (fds[0].revents != 0) {
        control_.clear();
      }
      terminal_has_output = terminal_has_output || fds[1].revents != 0;
    }
  }
}

bool TerminalReader::has_room() {
  const std::lock_guard<std::mutex> lock(mutex_);
  room_wanted_ = held_.size() >= kHeldBytes;
  return !room_wanted_;
}

void TerminalReader::hold(const char* bytes, std::size_t count) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (held_.empty()) {
    ready_.raise();
  }
  held_.append(bytes, count);
}

void TerminalReader::finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  at_end_ = true;
  ready_.raise();
}

// What the terminal holds now, up to about kHeldBytes more.
void TerminalReader::read_directly(std::string& bytes) {
  const std::size_t limit = bytes.size() + kHeldBytes;
  while (!at_end_ && bytes.size() < limit) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kReadBytes);
    const ssize_t got = read_terminal(terminal_fd_, bytes.data() + start, kReadBytes);
    bytes.resize(start + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got == kEnd) {
      at_end_ = true;
    } else if (got == kNothingNow) {
      return;
    }
  }
}

}  // namespace platform
