// /bin/sh on a pseudo-terminal wired to the text screen: the run that shows its output and
// passes keys on, its end, and the hang-up on a quit request (starting it: pty_child.cpp).
#include "platform/backends/pty_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/pty_child.h"
#include "platform/session/quit.h"
#include "platform/session/wake_pipe.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

constexpr auto kHangUpGrace = std::chrono::seconds(2);
// While output pours in, the screen is drawn at most this often.
constexpr auto kDrawInterval = std::chrono::milliseconds(16);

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

// SIGCHLD wakes the wait, so the end of the command is seen at once.
class ChildEndWakes {
 public:
  ChildEndWakes() {
    struct sigaction wake {};
    wake.sa_handler = [](int) { wake_pipe::wake(); };
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &wake, &saved_);
  }
  ~ChildEndWakes() { sigaction(SIGCHLD, &saved_, nullptr); }
  ChildEndWakes(const ChildEndWakes&) = delete;
  ChildEndWakes& operator=(const ChildEndWakes&) = delete;

 private:
  struct sigaction saved_ {};
};

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd one{fd, POLLOUT, 0};
      poll(&one, 1, 100);  // the command reads slowly: a key waits for room
    } else if (!(written < 0 && errno == EINTR)) {
      return;  // the terminal is gone
    }
  }
}

// One command on its terminal, from its start to its end.
class CommandRun {
 public:
  CommandRun(pid_t child, int master) : child_(child), master_(master) {
    text_screen().set_key_output([this](std::string_view bytes) {
      if (master_.get() >= 0) {
        write_all(master_.get(), bytes);
      }
    });
  }
  ~CommandRun() { text_screen().set_key_output(nullptr); }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // Shows output and passes keys on until the command ends; its wait status.
  int run() {
    for (;;) {
      read_output();
      if (child_ended()) {
        read_output();  // what it wrote just before its end
        show_text_screen();
        return status_;
      }
      if (quit_pending()) {
        hang_up();
        honour_quit_request();
        return status_;
      }
      handle(wait_on_text_screen(output_open_ ? master_.get() : -1));
    }
  }

 private:
  // Everything the terminal holds now, drawn at least every kDrawInterval while it pours in.
  void read_output() {
    auto last_draw = std::chrono::steady_clock::now();
    std::array<char, 16384> buffer;
    while (output_open_) {
      const ssize_t got = read(master_.get(), buffer.data(), buffer.size());
      if (got > 0) {
        text_screen().write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        if (std::chrono::steady_clock::now() - last_draw >= kDrawInterval) {
          show_text_screen();
          last_draw = std::chrono::steady_clock::now();
        }
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        // EAGAIN: nothing more for now; EIO or 0: every writer closed its side.
        output_open_ = got < 0 && errno == EAGAIN;
        return;
      }
    }
  }

  void handle(const std::optional<InputEvent>& input) {
    if (!input) {
      return;
    }
    if (input->kind == InputEvent::Kind::Key) {
      text_screen().send_key(input->key);
    } else if (input->kind == InputEvent::Kind::QuitRequest) {
      note_quit_request();
    }
  }

  bool child_ended() {
    if (ended_) {
      return true;
    }
    pid_t got;
    while ((got = waitpid(child_, &status_, WNOHANG)) == -1 && errno == EINTR) {
    }
    ended_ = got == child_ || (got == -1 && errno == ECHILD);
    return ended_;
  }

  // The terminal hung up (its whole session sees SIGHUP); a command still alive after the
  // grace time is killed with its process group.
  void hang_up() {
    master_.reset();
    kill(-child_, SIGHUP);
    kill(-child_, SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + kHangUpGrace;
    while (!child_ended() && std::chrono::steady_clock::now() < deadline) {
      timespec pause{0, 10'000'000L};
      nanosleep(&pause, nullptr);
    }
    if (!child_ended()) {
      kill(-child_, SIGKILL);
      kill(child_, SIGKILL);
      while (waitpid(child_, &status_, 0) == -1 && errno == EINTR) {
      }
      ended_ = true;
    }
  }

  pid_t child_;
  Descriptor master_;
  bool output_open_ = true;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace

std::string status_line(int wait_status) {
  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
    return {};
  }
  const std::string how = WIFSIGNALED(wait_status)
                              ? "was ended by signal " + std::to_string(WTERMSIG(wait_status))
                              : "ended with status " + std::to_string(WEXITSTATUS(wait_status));
  return "The player " + how + ". Press any key to return to the list.";
}

int PtyShell::run(const std::string& command_line) {
  std::fflush(nullptr);
  std::string slave_path;
  const int master = open_terminal(slave_path);
  if (master < 0) {
    return errno != 0 ? errno : EIO;
  }
  const ChildEndWakes child_end_wakes;
  const pid_t child = start_command(shell_path_, command_line, slave_path);
  if (child < 0) {
    const int error = errno;
    close(master);
    return error != 0 ? error : EIO;
  }
  const int status = CommandRun(child, master).run();
  const std::string line = status_line(status);
  if (!line.empty() && window_open()) {
    const bool at_line_start = text_screen().cursor().column == 0;
    // In bright white, apart from the player's own text.
    text_screen().write(std::string("\x1b[0;97m") + (at_line_start ? "" : "\r\n") + line);
    show_text_screen();
    host().console->wait_key();
  }
  return 0;
}

Shell& pty_shell() {
  static PtyShell shell;
  return shell;
}

}  // namespace platform
