// The desktop's programs (the folder choosers), started without a shell in a process group of
// their own, their output a pipe for the core's wait on it (session/program_output.h), and the
// group's end when the wait asks or dulm ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/children.h"
#include "platform/session/program_output.h"
#include "posix/descriptors.h"

extern char** environ;

namespace platform {
namespace {

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A process group of its own, which its children join, so that they are ended with it; every
// signal at its default and none blocked, whatever dulm was started with: the SIGTERM that ends
// the group must reach it.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Its standard input reads nothing, its standard output goes to `output`; the rest is
// inherited (its messages reach the terminal that started dulm).
pid_t start(const std::vector<std::string>& argv, int output, int& error) {
  SpawnActions actions;
  const SpawnAttributes attributes;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), output, STDOUT_FILENO);
  std::vector<char*> arguments;
  for (const auto& argument : argv) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  pid_t child = -1;
  error = posix_spawnp(&child, arguments[0], actions.get(), attributes.get(), arguments.data(),
                       environ);
  return error == 0 ? child : -1;
}

// The program's standard output, the read end of its pipe, and its process group.
class ProgramPipe : public ProgramOutput {
 public:
  ProgramPipe(pid_t child, int output) : child_(child), output_(output), group_(child, SIGTERM) {}
  // What is left of the group once the run is over (a wrapper's child that closed its output)
  // is ended with it.
  ~ProgramPipe() override { end(); }
  ProgramPipe(const ProgramPipe&) = delete;
  ProgramPipe& operator=(const ProgramPipe&) = delete;

  int ready_fd() override { return output_; }

  bool read(std::string& text) override {
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
      return false;
    }
    text.append(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    return true;
  }

  std::optional<int> exited() override {
    int status = 0;
    if (reaped_ || !children::reaped(child_, status)) {
      return reaped_ ? std::optional<int>(exit_status_) : std::nullopt;
    }
    reaped_ = true;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_status_;
  }

  void end() override {
    int status = 0;
    group_.end(status);
  }

 private:
  pid_t child_;
  int output_;
  children::CommandGroup group_;
  bool reaped_ = false;
  int exit_status_ = 0;
};

class SpawnedPrograms : public DesktopPrograms {
 public:
  std::optional<ProgramRun> run(const std::vector<std::string>& argv,
                                std::size_t most_output) override {
    int pipe_ends[2];
    if (argv.empty() || posix::open_pipe(pipe_ends, O_CLOEXEC) != 0) {
      return std::nullopt;
    }
    const children::ChildEndWakes child_end_wakes;
    int error = 0;
    const pid_t child = start(argv, pipe_ends[1], error);
    close(pipe_ends[1]);
    if (child < 0) {
      close(pipe_ends[0]);
      return std::nullopt;  // not installed, or not startable: the same to the caller
    }
    ProgramPipe program(child, pipe_ends[0]);
    ProgramRun run = wait_for_program(program, most_output);
    close(pipe_ends[0]);
    return run;
  }
};

}  // namespace

DesktopPrograms& desktop_programs() {
  static SpawnedPrograms programs;
  return programs;
}

}  // namespace platform
