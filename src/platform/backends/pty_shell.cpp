// /bin/sh on a pseudo-terminal wired to the text screen: the run that shows its output and
// passes keys on, its end, and the hang-up on a quit request (starting it: pty_child.cpp;
// reading its output: terminal_reader.cpp; ending its process group: process_group.cpp).
#include "platform/backends/pty_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backends/backends.h"
#include "platform/backends/process_group.h"
#include "platform/backends/pty_child.h"
#include "platform/backends/terminal_reader.h"
#include "platform/session/quit.h"
#include "platform/session/wake_pipe.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

// Output is taken in by the screen in pieces of this size, the clock looked at between them,
// so that a picture is drawn on time however much output waits.
constexpr std::size_t kPieceBytes = 32768;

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

// One command on its terminal, from its start to its end.
class CommandRun {
 public:
  CommandRun(pid_t child, int master)
      : child_(child), master_(master), reader_(master), keys_(master_), group_(child) {
    text_screen().set_key_output([this](std::string_view bytes) { keys_.send(bytes); });
  }
  ~CommandRun() { text_screen().set_key_output(nullptr); }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // Shows output and passes keys on until the command ends; its wait status. While output
  // pours in, the window's input is looked at after every picture.
  int run() {
    for (;;) {
      const bool more = show_output();
      if (child_ended()) {
        reader_.stop();
        show_output();  // what it wrote just before its end
        show_text_screen();
        return status_;
      }
      if (quit_pending()) {
        hang_up();
        honour_quit_request();
        return status_;
      }
      keys_.flush();
      if (more) {
        handle_waiting_input();
      } else {
        handle(wait_on_text_screen(reader_.at_end() ? -1 : reader_.ready_fd()));
      }
    }
  }

 private:
  // Takes in the output read so far, drawing the screen whenever a frame's time has passed;
  // true when it drew with output still to come.
  bool show_output() {
    bool drew = false;
    while (reader_.take(output_)) {
      const std::string_view all = output_;
      for (std::size_t at = 0; at < all.size(); at += kPieceBytes) {
        text_screen().write(all.substr(at, kPieceBytes));
        if (SteadyClock::now() - last_draw_ >= kTextFrameInterval) {
          show_text_screen();
          last_draw_ = SteadyClock::now();
          drew = true;
        }
      }
      if (drew) {
        return true;
      }
    }
    return false;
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

  // The window's input that is there already, without waiting (a quit request answers every
  // wait while it is pending: it ends the look).
  void handle_waiting_input() {
    while (!quit_pending()) {
      const auto input = host().input->wait(0, -1);
      if (!input) {
        return;
      }
      handle(input);
    }
  }

  bool child_ended() {
    if (!ended_) {
      ended_ = process_group::reaped(child_, status_);
    }
    return ended_;
  }

  // The terminal hangs up, and so does the command's whole process group.
  void hang_up() {
    reader_.stop();
    master_.reset();
    group_.end(status_);
    ended_ = true;
  }

  pid_t child_;
  Descriptor master_;
  TerminalReader reader_;  // stopped before the terminal closes
  KeyWriter keys_;
  process_group::CommandGroup group_;
  std::string output_;
  SteadyClock::time_point last_draw_ = SteadyClock::now();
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
  const ChildEndWakes child_end_wakes;
  const pid_t child = start_command(shell_path_, command_line, slave_path);
  if (child < 0) {
    const int error = errno;
    close(master);
    return not_started(error);
  }
  const int status = CommandRun(child, master).run();
  return end_from(status);
}

Shell& pty_shell() {
  static PtyShell shell;
  return shell;
}

}  // namespace platform
