// A command's process group (its interpreter leads it, in a session of its own): reaping the
// leader, and ending the whole group at a quit or at any end of the program.
#pragma once

#include <sys/types.h>

namespace platform::process_group {

// Reaps the child once it has ended: true then, with its wait status in `status`.
bool reaped(pid_t child, int& status);

// Hangs the group up (SIGHUP); whatever of it still lives after 2 s, the leader or not, is
// killed, and gone on return. The leader, our child, is reaped into `status` on the way.
void end(pid_t group, int& status);

// The group of the command running now. While the object lives, an end of the program (the
// display's connection lost, any exit) ends the group too, from a process of its own, since the
// ending program cannot wait the grace time.
class CommandGroup {
 public:
  explicit CommandGroup(pid_t group);
  ~CommandGroup();
  CommandGroup(const CommandGroup&) = delete;
  CommandGroup& operator=(const CommandGroup&) = delete;

  // end() for this group, at once; the program's end then has nothing left to do.
  void end(int& status);
};

}  // namespace platform::process_group
