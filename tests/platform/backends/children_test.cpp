// Ending a process group: every member ends, one that ignores the request is killed after the
// grace, and the wait is over once the group is.
#include "platform/backends/children.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using platform::children::end;
using platform::children::Reach;

// A child of ours in `group` (0: a group of its own), waiting for a signal; `ignores_hangup`
// makes it ignore SIGHUP. It is in its group, its signals set, on return.
pid_t start_member(pid_t group, bool ignores_hangup) {
  int ready[2];
  if (pipe(ready) != 0) {
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, group);
    if (ignores_hangup) {
      signal(SIGHUP, SIG_IGN);
    }
    close(ready[0]);
    (void)!write(ready[1], "r", 1);
    for (;;) {
      pause();
    }
  }
  close(ready[1]);
  char byte;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  return pid;
}

int ending_signal(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(ChildrenTest, EndsAGroupByTheRequest) {
  const pid_t leader = start_member(0, false);
  ASSERT_GT(leader, 0);
  int status = 0;
  end(leader, Reach::Group, SIGHUP, status);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_NE(kill(-leader, 0), 0);
}

// A member outliving its leader keeps the group alive, whether /proc or kill alone tells it,
// until the kill after the grace; it is then a zombie of ours, which bounds the wait all the same.
TEST(ChildrenTest, KillsAMemberThatOutlivesTheRequest) {
  const pid_t leader = start_member(0, false);
  ASSERT_GT(leader, 0);
  const pid_t stubborn = start_member(leader, true);
  ASSERT_GT(stubborn, 0);
  int status = 0;
  end(leader, Reach::Group, SIGHUP, status);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_EQ(ending_signal(stubborn), SIGKILL);
  EXPECT_NE(kill(-leader, 0), 0);
}

}  // namespace
