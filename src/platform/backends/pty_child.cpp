// Starting a command on a new pseudo-terminal: the child's environment, the terminal, and
// fork/exec with an error pipe that brings a failed exec's reason back.
#include "platform/backends/pty_child.h"

#include <dulm_config.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/text/text_screen.h"
#include "posix/descriptors.h"

extern char** environ;

namespace platform {
namespace {

// libvterm answers as an xterm does, colours included; the screen shows its 16 colours.
constexpr char kTerminalType[] = "TERM=xterm-256color";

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

// PATH cannot name a folder whose name holds its separator ':', and a relative entry would be
// looked for from the current folder.
bool fits_in_path(const std::filesystem::path& folder) {
  return folder.is_absolute() && folder.native().find(':') == std::string::npos;
}

// The parent's environment with PATH starting at the program's folder where PATH can name it,
// TERM for our emulator and the size variables of another terminal left out.
std::vector<std::string> child_environment(const std::filesystem::path& program_folder) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!named(*variable, "PATH=") && !named(*variable, "TERM=") && !named(*variable, "COLUMNS=") &&
        !named(*variable, "LINES=")) {
      variables.emplace_back(*variable);
    }
  }
  const bool first = fits_in_path(program_folder);
  variables.push_back("PATH=" + (first ? program_folder.string() + ":" : "") + inherited_path());
  variables.emplace_back(kTerminalType);
  return variables;
}

// Where PATH cannot name the program's folder, `vplay` is made a shell function running the
// folder's player by its absolute path, handed over as $1 so that no quoting is needed; the
// command line itself is run as it is.
constexpr char kPlayerByPath[] = "dulm_player=$1; shift; vplay() { \"$dulm_player\" \"$@\"; }\n";

std::vector<std::string> shell_arguments(const std::string& shell_path,
                                         const std::string& command_line,
                                         const std::filesystem::path& program_folder) {
  const std::filesystem::path player = program_folder / "vplay";
  if (!fits_in_path(program_folder) && program_folder.is_absolute() &&
      access(player.c_str(), X_OK) == 0) {
    return {shell_path, "-c", kPlayerByPath + command_line, shell_path, player.string()};
  }
  return {shell_path, "-c", command_line};
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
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

}  // namespace

// The master side of a new 80 × 25 pseudo-terminal, non-blocking; the slave's path beside it.
int open_terminal(std::string& slave_path) {
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
#if DULM_HAVE_OPENPT_FLAGS
  const int master = posix_openpt(O_RDWR | O_NOCTTY | kFlags);
#else  // POSIX names only O_RDWR and O_NOCTTY here: the rest is set after
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master >= 0 && !posix::set_descriptor_flags(master, kFlags)) {
    close(master);
    return -1;
  }
#endif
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

// Starts the interpreter on the terminal; its pid, or -1 with errno set.
pid_t start_command(const std::string& shell_path, const std::string& command_line,
                    const std::string& slave_path, const std::filesystem::path& program_folder) {
  std::vector<std::string> arguments_storage =
      shell_arguments(shell_path, command_line, program_folder);
  std::vector<char*> arguments = pointers_to(arguments_storage);
  std::vector<std::string> environment_storage = child_environment(program_folder);
  std::vector<char*> environment = pointers_to(environment_storage);
  int error_pipe[2];
  if (posix::open_pipe(error_pipe, O_CLOEXEC) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(error_pipe[0]);
    become_command(slave_path.c_str(), shell_path.c_str(), arguments.data(), environment.data(),
                   error_pipe[1]);
  }
  const int fork_error = errno;
  close(error_pipe[1]);
  if (child < 0) {
    close(error_pipe[0]);
    errno = fork_error;  // the caller reports why the command did not start
    return -1;
  }
  int error = 0;
  ssize_t got;
  while ((got = read(error_pipe[0], &error, sizeof error)) == -1 && errno == EINTR) {
  }
  close(error_pipe[0]);
  if (got > 0) {  // the exec failed: the child is gone, with the reason
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
    errno = error != 0 ? error : ENOEXEC;
    return -1;
  }
  return child;
}

}  // namespace platform
