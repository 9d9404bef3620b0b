// The desktop's programs (the folder choosers), started without a shell, their output read
// while the window goes on answering, and a quit request honoured meanwhile.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/children.h"
#include "platform/session/quit.h"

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

// Every signal at its default and none blocked, whatever dulm was started with: the SIGTERM
// that ends the program on a quit request must reach it.
class DefaultSignals {
 public:
  DefaultSignals() {
    posix_spawnattr_init(&attributes_);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~DefaultSignals() { posix_spawnattr_destroy(&attributes_); }
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Its standard input reads nothing, its standard output goes to `output`; the rest is
// inherited (its messages reach the terminal that started dulm).
pid_t start(const std::vector<std::string>& argv, int output, int& error) {
  SpawnActions actions;
  const DefaultSignals signals;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), output, STDOUT_FILENO);
  std::vector<char*> arguments;
  for (const auto& argument : argv) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  pid_t child = -1;
  error =
      posix_spawnp(&child, arguments[0], actions.get(), signals.get(), arguments.data(), environ);
  return error == 0 ? child : -1;
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SpawnedPrograms : public DesktopPrograms {
 public:
  std::optional<ProgramRun> run(const std::vector<std::string>& argv) override {
    int pipe_ends[2];
    if (argv.empty() || pipe2(pipe_ends, O_CLOEXEC) != 0) {
      return std::nullopt;
    }
    int error = 0;
    const pid_t child = start(argv, pipe_ends[1], error);
    close(pipe_ends[1]);
    if (child < 0) {
      close(pipe_ends[0]);
      return std::nullopt;  // not installed, or not startable: the same to the caller
    }
    ProgramRun run;
    const bool ran_to_its_end = read_output(child, pipe_ends[0], run.output);
    close(pipe_ends[0]);
    run.status = ran_to_its_end ? wait_for(child) : 128 + SIGTERM;
    return run;
  }

 private:
  // Until the program closes its output (true); a quit request ends the program and then dulm
  // (false, should the quit not end it).
  static bool read_output(pid_t child, int output, std::string& text) {
    for (;;) {
      const auto input = host().events->next(-1, output);
      if (asks_to_quit(input) || quit_pending()) {
        // A program that ignores the request is killed, so a quit never waits on it long.
        int status = 0;
        children::end(child, children::Reach::Child, SIGTERM, status);
        note_quit_request();
        honour_quit_request();
        return false;
      }
      if (!input || input->kind != InputEvent::Kind::Readable) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(output, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        return true;
      }
      text.append(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
  }
};

}  // namespace

DesktopPrograms& desktop_programs() {
  static SpawnedPrograms programs;
  return programs;
}

}  // namespace platform
