// Our children and how they end: reaping one, the one routine that ends a child or a whole
// process group (a request, 2 s of grace, then SIGKILL), the running group ended at any end of
// the program, and a child's end waking the window's wait.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>

namespace platform::children {

// How long what was asked to end may take before it is killed.
inline constexpr auto kGrace = std::chrono::seconds(2);

// Reaps the child once it has ended: true then, with its wait status in `status`.
bool reaped(pid_t child, int& status);

// What is ended: the child alone, or the process group it leads with every member.
enum class Reach { Child, Group };

// Sends `request` (SIGHUP, SIGTERM) to the child or its group, with SIGCONT so that stopped
// members see it; whatever still lives after kGrace is killed, and gone on return. The child is
// reaped into `status` on the way.
void end(pid_t child, Reach reach, int request, int& status);

// The group of the command (or desktop program) running now. While the object lives, an end of
// the program (the display's connection lost, any exit) ends the group too with `request`, from
// a process of its own, since the ending program cannot wait the grace time.
class CommandGroup {
 public:
  explicit CommandGroup(pid_t group, int request = SIGHUP);
  ~CommandGroup();
  CommandGroup(const CommandGroup&) = delete;
  CommandGroup& operator=(const CommandGroup&) = delete;

  // Ends the group (end() with the request), at once; the program's end then has nothing left
  // to do.
  void end(int& status);
};

// While the object lives, a child's end (SIGCHLD) wakes the window's wait through the wake pipe.
class ChildEndWakes {
 public:
  ChildEndWakes();
  ~ChildEndWakes();
  ChildEndWakes(const ChildEndWakes&) = delete;
  ChildEndWakes& operator=(const ChildEndWakes&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace platform::children
