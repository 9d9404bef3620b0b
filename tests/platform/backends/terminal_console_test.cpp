// The terminal console: key waits at end of input, in raw mode on a terminal and under signals;
// output unbuffered; clearing only on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backends/backends.h"
#include "platform/dos.h"
#include "posix/descriptors.h"

namespace {

// Puts the descriptor in place of a standard stream until destroyed.
class Redirect {
 public:
  Redirect(int standard_fd, int replacement) : standard_fd_(standard_fd) {
    std::fflush(nullptr);
    saved_ = dup(standard_fd);
    dup2(replacement, standard_fd);
  }
  ~Redirect() {
    std::fflush(nullptr);
    dup2(saved_, standard_fd_);
    close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int standard_fd_;
  int saved_;
};

struct Pipe {
  Pipe() { EXPECT_EQ(posix::open_pipe(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() { close_fd(fds[0]); }
  void close_write() { close_fd(fds[1]); }
  static void close_fd(int& fd) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  int fds[2] = {-1, -1};
};

// What can be read from the descriptor within the wait, without blocking past it.
std::string available(int fd, int wait_ms = 200) {
  std::string text;
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, wait_ms) == 1 && (ready.revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
    wait_ms = 0;
  }
  return text;
}

// Runs the body in a child process; true when the child ends, with status 0, within the bound.
// A body that hangs is killed, so the test fails instead of waiting forever.
bool returns_within(std::chrono::milliseconds bound, void (*body)()) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "At once" allows for a loaded machine; a key wait that blocks at end of input never returns.
constexpr std::chrono::seconds kAtOnce{5};

TEST(Getch, ReturnsAtOnceAtEndOfInputFromDevNull) {
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null_fd, 0);
  {
    const Redirect in(STDIN_FILENO, null_fd);
    EXPECT_TRUE(returns_within(kAtOnce, [] { dos::getch(); }));
  }
  close(null_fd);
}

TEST(Getch, ReturnsAtOnceAtEndOfInputFromAClosedPipe) {
  Pipe input;
  input.close_write();
  const Redirect in(STDIN_FILENO, input.fds[0]);
  EXPECT_TRUE(returns_within(kAtOnce, [] { dos::getch(); }));
}

TEST(Getch, ReadsOneByteFromAPipe) {
  Pipe input;
  ASSERT_EQ(write(input.fds[1], "\nx", 2), 2);
  input.close_write();
  {
    const Redirect in(STDIN_FILENO, input.fds[0]);
    dos::getch();
  }
  EXPECT_EQ(available(input.fds[0]), "x");
}

TEST(ConsoleOutput, ShownAtOnceAndNotClearedWhenNotATerminal) {
  Pipe output;
  std::string written;
  {
    const Redirect out(STDOUT_FILENO, output.fds[1]);
    dos::printf("before ");
    dos::clrscr();
    dos::printf("after");
    written = available(output.fds[0]);  // no flush of our own: the text must be there already
  }
  EXPECT_EQ(written, "before after");
}

TEST(ConsoleOutput, ClearsAndHomesOnATerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    const Redirect out(STDOUT_FILENO, slave);
    dos::clrscr();
    dos::printf("x");
  }
  EXPECT_EQ(available(master), "\x1b[2J\x1b[Hx");
  close(slave);
  close(master);
}

TEST(ConsoleOutput, ErrorIsALineOnStandardError) {
  Pipe errors;
  {
    const Redirect err(STDERR_FILENO, errors.fds[1]);
    dos::print_error("found 120 files, listing 96");
  }
  EXPECT_EQ(available(errors.fds[0]), "found 120 files, listing 96\n");
}

// A child process in a session of its own whose controlling terminal is a fresh pty, so the
// key wait can be watched from outside: its mode, its echo, and how it ends.
class KeyWaitOnTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    std::fflush(nullptr);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      run_child();
    }
  }
  void TearDown() override {
    close(slave_);
    close(master_);
  }

  // Waits until the pty's mode has (or, with want_raw false, has not) line editing off.
  bool wait_for_raw(bool want_raw) {
    for (int tries = 0; tries < 2000; ++tries) {
      if (is_raw() == want_raw) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool is_raw() {
    termios mode{};
    tcgetattr(slave_, &mode);
    return (mode.c_lflag & ICANON) == 0 && (mode.c_lflag & ECHO) == 0;
  }
  int child_status() {
    int status = 0;
    waitpid(child_, &status, 0);
    return status;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;

 private:
  // Takes the pty as controlling terminal and standard input, waits for a key, and exits 0
  // when the terminal came back to line editing with echo.
  [[noreturn]] void run_child() {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    platform::terminal_console().wait_key();
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    _exit((mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0 ? 0 : 1);
  }
};

TEST_F(KeyWaitOnTerminal, RawWithoutEchoThenRestored) {
  ASSERT_TRUE(wait_for_raw(true));
  ASSERT_EQ(write(master_, "k", 1), 1);
  const int status = child_status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(available(master_, 50), "");  // the key was not echoed
}

struct SignalCase {
  const char* label;
  int signal_number;
  bool typed;  // sent by typing Ctrl+C on the terminal rather than by kill
};

const SignalCase kSignalCases[] = {
    {"CtrlC", SIGINT, true},
    {"Terminate", SIGTERM, false},
    {"HangUp", SIGHUP, false},
};

void PrintTo(const SignalCase& row, std::ostream* out) {
  *out << row.label;
}

class KeyWaitSignal : public KeyWaitOnTerminal, public testing::WithParamInterface<SignalCase> {};

TEST_P(KeyWaitSignal, RestoresTheTerminalAndEndsByTheSignal) {
  ASSERT_TRUE(wait_for_raw(true));
  if (GetParam().typed) {
    ASSERT_EQ(write(master_, "\x03", 1), 1);
  } else {
    kill(child_, GetParam().signal_number);
  }
  const int status = child_status();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal_number) << status;
  EXPECT_FALSE(is_raw());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyWaitSignal, testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A background job of the terminal must neither change its mode nor be stopped for trying.
TEST(KeyWaitInBackground, LeavesTheModeAloneAndIsNotStopped) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::fflush(nullptr);
  const pid_t leader = fork();
  ASSERT_GE(leader, 0);
  if (leader == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);  // a group of its own: not the terminal's foreground group
      dup2(slave, STDIN_FILENO);
      signal(SIGTTIN, SIG_IGN);  // its read then fails at once instead of stopping it
      platform::terminal_console().wait_key();
      _exit(0);
    }
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      _exit(2);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
  }
  int status = 0;
  waitpid(leader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  termios mode{};
  tcgetattr(slave, &mode);
  EXPECT_NE(mode.c_lflag & ICANON, 0U);
  close(slave);
  close(master);
}

}  // namespace
