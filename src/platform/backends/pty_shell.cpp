// /bin/sh on a pseudo-terminal wired to the text screen: starting it in its own session, the
// loop that shows its output and passes keys on, its end, and the hang-up on a quit request.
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
#include "platform/files/executable.h"
#include "platform/session/quit.h"
#include "platform/session/wake_pipe.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"

extern char** environ;

namespace platform {
namespace {

// libvterm answers as an xterm does, colours included; the screen shows its 16 colours.
constexpr char kTerminalType[] = "TERM=xterm-256color";
constexpr auto kHangUpGrace = std::chrono::seconds(2);
// While output pours in, the screen is drawn at most this often.
constexpr auto kDrawInterval = std::chrono::milliseconds(16);

// The inherited PATH, or the system's default one when none is set.
std::string inherited_path() {
  if (const char* path = std::getenv("PATH")) {
    return path;
  }
  std::string fallback(confstr(_CS_PATH, nullptr, 0), '\0');
  confstr(_CS_PATH, fallback.data(), fallback.size());
  fallback.pop_back();  // confstr's terminating zero
  return fallback;
}

bool named(const char* variable, std::string_view name) {
  return std::strncmp(variable, name.data(), name.size()) == 0;
}

// The parent's environment with PATH starting at the executable's directory, TERM for our
// emulator and the size variables of another terminal left out.
std::vector<std::string> child_environment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!named(*variable, "PATH=") && !named(*variable, "TERM=") && !named(*variable, "COLUMNS=") &&
        !named(*variable, "LINES=")) {
      variables.emplace_back(*variable);
    }
  }
  const std::string directory = executable_directory().string();
  variables.push_back("PATH=" + (directory.empty() ? "" : directory + ":") + inherited_path());
  variables.emplace_back(kTerminalType);
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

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

// The master side of a new 80 × 25 pseudo-terminal, non-blocking; the slave's path beside it.
int open_terminal(std::string& slave_path) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master < 0) {
    return -1;
  }
  std::array<char, 128> name{};
  winsize size{};
  size.ws_row = text::kRows;
  size.ws_col = text::kColumns;
  if (grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, name.data(), name.size()) != 0 || ioctl(master, TIOCSWINSZ, &size) != 0) {
    close(master);
    return -1;
  }
  slave_path = name.data();
  return master;
}

// In the child, between fork and exec: only async-signal-safe calls. A new session whose
// controlling terminal is the slave, the slave as standard input, output and error, default
// signal actions, nothing blocked. On failure the errno goes to the parent through the pipe.
[[noreturn]] void become_command(const char* slave_path, const char* shell, char* const* arguments,
                                 char* const* environment, int error_pipe) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE}) {
    sigaction(signal_number, &default_action, nullptr);
  }
  int slave = -1;
  if (setsid() >= 0 && (slave = open(slave_path, O_RDWR)) >= 0 && ioctl(slave, TIOCSCTTY, 0) == 0 &&
      dup2(slave, STDIN_FILENO) >= 0 && dup2(slave, STDOUT_FILENO) >= 0 &&
      dup2(slave, STDERR_FILENO) >= 0) {
    if (slave > STDERR_FILENO) {
      close(slave);
    }
    execve(shell, arguments, environment);
  }
  const int error = errno;
  (void)!write(error_pipe, &error, sizeof error);
  _exit(127);
}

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
class Session {
 public:
  Session(pid_t child, int master) : child_(child), master_(master) {
    text_screen().set_key_output([this](std::string_view bytes) {
      if (master_.get() >= 0) {
        write_all(master_.get(), bytes);
      }
    });
  }
  ~Session() { text_screen().set_key_output(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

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

// Starts the interpreter on the terminal; its pid, or -1 with errno set.
pid_t start_command(const std::string& shell_path, const std::string& command_line,
                    const std::string& slave_path) {
  std::vector<std::string> arguments_storage{shell_path, "-c", command_line};
  std::vector<char*> arguments = pointers_to(arguments_storage);
  std::vector<std::string> environment_storage = child_environment();
  std::vector<char*> environment = pointers_to(environment_storage);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(error_pipe[0]);
    become_command(slave_path.c_str(), shell_path.c_str(), arguments.data(), environment.data(),
                   error_pipe[1]);
  }
  close(error_pipe[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(error_pipe[0], &error, sizeof error)) == -1 && errno == EINTR) {
  }
  close(error_pipe[0]);
  if (child < 0) {
    return -1;
  }
  if (got > 0) {  // the exec failed: the child is gone, with the reason
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
    errno = error != 0 ? error : ENOEXEC;
    return -1;
  }
  return child;
}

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
  host().display->set_title(command_line);
  const int status = Session(child, master).run();
  const std::string line = status_line(status);
  if (!line.empty() && window_open()) {
    const bool at_line_start = text_screen().cursor().column == 0;
    // In bright white, apart from the player's own text.
    text_screen().write(std::string("\x1b[0;97m") + (at_line_start ? "" : "\r\n") + line);
    show_text_screen();
    host().console->wait_key();
  }
  host().display->set_title(kProgramTitle);
  return 0;
}

Shell& pty_shell() {
  static PtyShell shell;
  return shell;
}

}  // namespace platform
