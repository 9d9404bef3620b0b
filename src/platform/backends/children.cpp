// Ending our children: the request, the kill of what outlives it, and a command's group ended at
// any end of the program while the command runs.
#include "platform/backends/children.h"

#include <dirent.h>
#include <dulm_config.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/session/wake_pipe.h"

namespace platform::children {

bool reaped(pid_t child, int& status) {
  pid_t got;
  while ((got = waitpid(child, &status, WNOHANG)) == -1 && errno == EINTR) {
  }
  return got == child || (got == -1 && errno == ECHILD);
}

namespace {

// How long a killed process may take to end (one stuck in the kernel may take longer: it is
// not waited for beyond this).
constexpr auto kKillTakesEffect = std::chrono::seconds(1);

#if DULM_HAVE_PROC

// The process in /proc/PID/stat belongs to the group and has not ended (is no zombie).
bool living_member(const char* pid, pid_t group) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return false;
  }
  char line[1024];
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // "PID (NAME) STATE PPID PGRP …", where NAME may hold anything, parentheses too.
  const char* name_end = got ? std::strrchr(line, ')') : nullptr;
  char state = 0;
  long parent = 0;
  long member_of = 0;
  return name_end != nullptr &&
         std::sscanf(name_end + 1, " %c %ld %ld", &state, &parent, &member_of) == 3 &&
         member_of == group && state != 'Z' && state != 'X';
}

// Some member of the group, as /proc lists them, is no zombie (true when /proc cannot be read).
bool living_member_in_proc(pid_t group) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) {
    return true;
  }
  bool alive = false;
  while (const dirent* entry = readdir(processes)) {
    if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && living_member(entry->d_name, group)) {
      alive = true;
      break;
    }
  }
  closedir(processes);
  return alive;
}

#endif

// Some member of the group has not ended. The interpreter, the group's leader and our child,
// is reaped on the way (its wait status into `status`); members that outlive it belong to
// another parent and may stay zombies until that one reaps them, which /proc tells apart.
// Without /proc, kill alone tells: a zombie counts as living, and the wait for it ends with the
// grace and the kill as for a living member.
bool group_alive(pid_t group, int& status) {
  reaped(group, status);
  if (kill(-group, 0) != 0) {
    return errno == EPERM;
  }
#if DULM_HAVE_PROC
  return living_member_in_proc(group);
#else
  return true;
#endif
}

// The child, or a member of its group, has not ended.
bool alive(pid_t child, Reach reach, int& status) {
  return reach == Reach::Group ? group_alive(child, status) : !reaped(child, status);
}

void wait_for_end(pid_t child, Reach reach, int& status,
                  std::chrono::steady_clock::duration longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  while (alive(child, reach, status) && std::chrono::steady_clock::now() < deadline) {
    timespec pause{0, 10'000'000L};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

void end(pid_t child, Reach reach, int request, int& status) {
  const pid_t target = reach == Reach::Group ? -child : child;
  kill(target, request);
  kill(target, SIGCONT);
  wait_for_end(child, reach, status, kGrace);
  if (alive(child, reach, status)) {
    kill(target, SIGKILL);
    // A kill takes effect when the process next runs: it is gone on return.
    wait_for_end(child, reach, status, kKillTakesEffect);
  }
  // A group's leader may have ended just as the last member was looked at: reaped here.
  reaped(child, status);
}

namespace {

// The group of the command running now (0: none), and what asks it to end.
volatile pid_t running_group = 0;
volatile sig_atomic_t running_request = SIGHUP;

// The program's end cannot wait the grace time itself: when the display's connection is lost,
// Xlib ends the process from more than one thread, and the second end cuts short the first. A
// process of its own ends the group instead.
void end_running_group_at_exit() {
  const pid_t group = running_group;
  if (group <= 0) {
    return;
  }
  running_group = 0;
  const int request = running_request;
  int status = 0;
  const pid_t ender = fork();
  if (ender == 0) {
    end(group, Reach::Group, request, status);
    _exit(0);
  }
  if (ender < 0) {  // no time to give: the request, then the kill at once
    kill(-group, request);
    kill(-group, SIGKILL);
  }
}

}  // namespace

CommandGroup::CommandGroup(pid_t group, int request) {
  static const bool ends_at_exit = (std::atexit(end_running_group_at_exit), true);
  (void)ends_at_exit;
  running_request = request;
  running_group = group;
}

CommandGroup::~CommandGroup() {
  running_group = 0;
}

void CommandGroup::end(int& status) {
  const pid_t group = running_group;
  running_group = 0;
  if (group > 0) {
    children::end(group, Reach::Group, running_request, status);
  }
}

ChildEndWakes::ChildEndWakes() {
  struct sigaction wake {};
  wake.sa_handler = [](int) { wake_pipe::wake(); };
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &wake, &saved_);
}

ChildEndWakes::~ChildEndWakes() {
  sigaction(SIGCHLD, &saved_, nullptr);
}

}  // namespace platform::children
