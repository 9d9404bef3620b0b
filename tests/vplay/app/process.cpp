// Starting, watching and ending the program under test.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <cerrno>

#include <gtest/gtest.h>

#include <thread>

#include "test_files.h"

namespace vplay::testing {

namespace {

// In the child: forks the program as the terminal's foreground job and waits for it as a shell
// does, ending the same way it ends. Returns in the job.
void start_job() {
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    // Setting the foreground group from a background one raises SIGTTOU, which would stop the job
    // here. The default comes back afterwards because an ignored signal stays ignored across
    // execv.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    return;
  }
  int status = 0;
  // Without WUNTRACED a stopped job does not end this wait, so the job can be suspended and
  // continued while this parent stays.
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    // Dying by the job's own signal lets wait() report it as if the program were a direct child.
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

Process::Process(const std::filesystem::path& dir, std::vector<std::string> args,
                 ProcessSetup setup)
    : out_(dir / "stdout"), err_(dir / "stderr") {
  // The test keeps both ends open, so modes() and queued_input() can still ask the terminal after
  // the program has ended.
  if (setup.terminal && openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return;
  }
  pid_ = fork();
  if (pid_ != 0) {
    return;
  }
  // Whatever the test runner ignores or blocks (the tests ignore SIGPIPE), the program gets
  // every signal as usual.
  for (int number = 1; number < NSIG; ++number) {
    ::signal(number, SIG_DFL);
  }
  // Set after the loop above, which would otherwise undo it; ignored signals stay ignored through
  // execv.
  for (const int number : setup.ignored_signals) {
    ::signal(number, SIG_IGN);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Signals that dump core end the program without leaving a core file.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (setup.file_size_limit) {
    const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  for (const auto& [name, value] : setup.env) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  if (setup.terminal) {
    ::close(master_);
    login_tty(slave_);  // a session of its own, the terminal its controlling one
    // Needs login_tty first: the job takes the foreground of the controlling terminal on
    // descriptor 0. From here pid_ is the waiting parent, and the job is its child.
    if (setup.job) {
      start_job();
    }
  } else {
    const int in = open(setup.standard_input.c_str(), O_RDONLY);
    const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
  }
  // The group goes first, since after setuid the process may no longer have the right to change
  // it.
  if (setup.user && (setgid(*setup.user) != 0 || setuid(*setup.user) != 0)) {
    _exit(126);
  }
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

Process::~Process() {
  // Once wait() has reaped the program its number may belong to another process, so only an
  // unreaped one is killed.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
  if (slave_ >= 0) {
    ::close(slave_);
  }
}

pid_t Process::job_group() const {
  const pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  // Without a job the program leads the session and its foreground group equals pid_, which gives
  // -1; a job has a group of its own.
  return group > 0 && group != pid_ ? group : -1;
}

void Process::signal(int number) {
  const pid_t group = job_group();
  if (group > 0) {
    kill(-group, number);
  } else {
    kill(pid_, number);
  }
}

Outcome Process::wait(std::chrono::milliseconds timeout) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polls instead of blocking, so that the screen is drained meanwhile; a program writing to a
  // full terminal would otherwise never end.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ADD_FAILURE() << "the program did not end in time";
      break;
    }
    read_screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended_ = true;
  // Picks up what was written between the last poll and the end.
  read_screen();
  // On a terminal, output and errors arrive mixed in `out`, and `err` stays empty.
  Outcome outcome{
      WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0,
      master_ >= 0 ? screen_ : read_file(out_), master_ >= 0 ? std::string() : read_file(err_)};
  return outcome;
}

bool Process::wait_stopped(std::chrono::milliseconds timeout) {
  return wait_for(
      [this] {
        read_screen();
        const pid_t group = job_group();
        const std::string stat =
            read_file("/proc/" + std::to_string(group > 0 ? group : pid_) + "/stat");
        // The name may itself hold parentheses, so the last one counts: in "42 (a) b) T 1" it is
        // at 8 and the state at 10.
        const std::size_t end_of_name = stat.rfind(')');
        return end_of_name != std::string::npos && stat.size() > end_of_name + 2 &&
               stat[end_of_name + 2] == 'T';
      },
      timeout);
}

std::string Process::waiting_in() const {
  return read_file("/proc/" + std::to_string(pid_) + "/wchan");
}

std::vector<std::string> Process::open_files() const {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
    files.push_back(std::filesystem::read_symlink(entry.path(), error).string());
  }
  return files;
}

bool Process::signal_pending() const {
  const std::string status = read_file("/proc/" + std::to_string(pid_) + "/status");
  // Pending signals of the thread and of the whole process, as hexadecimal masks. Each field
  // string is 8 characters with its newline, hence the offset below; SIGHUP alone, number 1, reads
  // as 1.
  for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
    const std::size_t at = status.find(field);
    if (at != std::string::npos && std::stoull(status.substr(at + 8), nullptr, 16) != 0) {
      return true;
    }
  }
  return false;
}

long Process::peak_memory_kb() const {
  const std::string status = read_file("/proc/" + std::to_string(pid_) + "/status");
  const std::size_t at = status.find("VmHWM:");
  // stol skips the blanks after the 6 characters of the label and stops before the unit; -1 means
  // there is no such line.
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

std::string Process::screen() {
  read_screen();
  return screen_;
}

void Process::type(const std::string& bytes) {
  ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

termios Process::modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

int Process::queued_input() const {
  int bytes = -1;
  ioctl(slave_, FIONREAD, &bytes);
  return bytes;
}

void Process::read_screen() {
  if (master_ < 0) {
    return;
  }
  pollfd input{master_, POLLIN, 0};
  char bytes[4096];
  // The zero timeout makes this take only what is there already, so it never waits for output.
  while (poll(&input, 1, 0) > 0 && (input.revents & POLLIN)) {
    const ssize_t got = ::read(master_, bytes, sizeof bytes);
    if (got <= 0) {
      break;
    }
    screen_.append(bytes, static_cast<std::size_t>(got));
  }
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Tested before the deadline, so a condition that came true during the last sleep still counts,
  // and even a zero timeout tests once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vplay::testing
