// /bin/sh on a pseudo-terminal as a byte stream for the core's command session
// (text/command_session.h): keys written without waiting, its end, and the hang-up (starting it:
// pty_child.cpp; reading its output: terminal_reader.cpp; ending its process group:
// children.cpp).
#include "platform/backends/pty_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/backends.h"
#include "platform/backends/children.h"
#include "platform/backends/pty_child.h"
#include "platform/backends/terminal_reader.h"
#include "platform/text/command_session.h"

namespace platform {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_;
};

// Keys for the command's terminal, written without ever waiting: what the terminal cannot take
// now waits in a small queue for the next write, and a key that does not fit there either is
// dropped, so a command that stops reading can never hold up the wait (or a quit).
class KeyWriter {
 public:
  explicit KeyWriter(const Descriptor& terminal) : terminal_(terminal) {}

  void send(std::string_view key) {
    flush();
    if (pending_.size() + key.size() <= kQueueBytes) {
      pending_.append(key);
    }
    flush();
  }

  void flush() {
    while (!pending_.empty() && terminal_.get() >= 0) {
      const ssize_t written = write(terminal_.get(), pending_.data(), pending_.size());
      if (written > 0) {
        pending_.erase(0, static_cast<std::size_t>(written));
      } else if (written < 0 && errno == EINTR) {
        continue;
      } else {
        if (!(written < 0 && errno == EAGAIN)) {
          pending_.clear();  // the terminal is gone
        }
        return;
      }
    }
  }

 private:
  static constexpr std::size_t kQueueBytes = 256;
  const Descriptor& terminal_;
  std::string pending_;
};

// One command on its terminal as a byte stream, from its start to its end.
class PtyCommand : public CommandStream {
 public:
  PtyCommand(pid_t child, int master)
      : child_(child), master_(master), reader_(master), keys_(master_), group_(child) {}

  bool read(std::string& bytes) override {
    keys_.flush();
    return reader_.take(bytes);
  }

  int ready_fd() override { return reader_.at_end() ? -1 : reader_.ready_fd(); }

  void write(std::string_view bytes) override { keys_.send(bytes); }

  // Once the child is reaped the reader stops, so that a read takes what is left.
  std::optional<int> ended() override {
    if (!ended_ && children::reaped(child_, status_)) {
      ended_ = true;
      reader_.stop();
    }
    return ended_ ? std::optional<int>(status_) : std::nullopt;
  }

  // The terminal hangs up, and so does the command's whole process group.
  int hang_up() override {
    reader_.stop();
    master_.reset();
    group_.end(status_);
    ended_ = true;
    return status_;
  }

 private:
  pid_t child_;
  Descriptor master_;
  TerminalReader reader_;  // stopped before the terminal closes
  KeyWriter keys_;
  children::CommandGroup group_;
  bool ended_ = false;
  int status_ = 0;
};

// How the interpreter's wait status says the command ended.
CommandEnd end_from(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    return CommandEnd{.start_error = 0, .by_signal = true, .code = WTERMSIG(wait_status)};
  }
  return CommandEnd{.start_error = 0, .by_signal = false, .code = WEXITSTATUS(wait_status)};
}

CommandEnd not_started(int error) {
  return CommandEnd{.start_error = error != 0 ? error : EIO, .by_signal = false, .code = 0};
}

}  // namespace

CommandEnd PtyShell::run(const std::string& command_line) {
  std::fflush(nullptr);
  std::string slave_path;
  const int master = open_terminal(slave_path);
  if (master < 0) {
    return not_started(errno);
  }
  const children::ChildEndWakes child_end_wakes;
  const pid_t child = start_command(shell_path_, command_line, slave_path, program_folder_);
  if (child < 0) {
    const int error = errno;
    close(master);
    return not_started(error);
  }
  PtyCommand command(child, master);
  const int status = run_command_session(command);
  return end_from(status);
}

Shell& pty_shell() {
  static PtyShell shell;
  return shell;
}

}  // namespace platform
