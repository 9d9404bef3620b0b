// The desktop's programs for real: started as an argv without a shell, their output and status
// read back, a missing one reported as such, a quit request or any end of dulm while one runs,
// and choosers that misbehave, each ended with its whole process group.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends/backends.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/wake_pipe.h"
#include "real_wait.h"
#include "test_files.h"

namespace platform {
namespace {

constexpr std::size_t kMost = 4097;

// The window's wait as the real one does it (a child's end wakes it).
class RealWait : public WindowEvents {
 public:
  RealWait() { wake_pipe::create(); }
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    return wait_for_input(timeout_ms, readable_fd);
  }
  PointerState drop_pending() override { return {}; }
  void set_cursor_visible(bool /*visible*/) override {}
};

class DesktopProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes.use_clock(real_clock());
    use_events(wait);
  }
  // The window's input from `events`, graphics started afresh over it.
  void use_events(WindowEvents& events) {
    fakes.use_events(events);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
  }
  fakes::FakeHost fakes;
  RealWait wait;
};

TEST_F(DesktopProgramsTest, RunsTheArgumentsAsTheyAreAndReadsTheAnswer) {
  const auto run = desktop_programs().run({"printf", "%s\\n", "$HOME 'a b'; `x`"}, kMost);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 0);
  EXPECT_EQ(run->output, "$HOME 'a b'; `x`\n") << "no shell saw the argument";
  const auto failed = desktop_programs().run({"sh", "-c", "exit 5"}, kMost);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 5);
  EXPECT_FALSE(desktop_programs().run({"no-such-chooser-for-dulm-tests"}, kMost))
      << "not installed";
  EXPECT_FALSE(desktop_programs().run({}, kMost));
}

// The window's input as it comes (the program's output, read for real), and a quit request
// once the program has written its first line.
class QuitAfterFirstOutput : public fakes::WrappedEvents {
 public:
  using WrappedEvents::WrappedEvents;
  // The process ends at once instead, as it does when the display's connection is lost.
  bool exit_instead = false;

  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    if (output_seen_ && exit_instead) {
      std::exit(0);
    }
    if (output_seen_) {
      return InputEvent{InputEvent::Kind::QuitRequest};
    }
    auto input = inner_.next(timeout_ms, readable_fd);
    output_seen_ = input && input->kind == InputEvent::Kind::Readable;
    return input;
  }

 private:
  bool output_seen_ = false;
};

TEST_F(DesktopProgramsTest, AQuitRequestEndsTheProgramAndThenDulm) {
  QuitAfterFirstOutput input(wait);
  use_events(input);
  TempDir temp;
  const std::string mark = (temp.path() / "ended").string();
  // Started with SIGTERM ignored, as a program may be: the chooser must not inherit that.
  const auto inherited = std::signal(SIGTERM, SIG_IGN);
  try {
    // It says it is ready once its signal handler is in place, and takes its sleep along.
    desktop_programs().run({"sh", "-c",
                            "sleep 30 >/dev/null 2>&1 & "
                            "trap 'kill $!; echo terminated >\"$0\"; exit 0' TERM; "
                            "echo ready; wait",
                            mark},
                           kMost);
    ADD_FAILURE() << "the run went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  std::signal(SIGTERM, inherited);
  EXPECT_EQ(read_file(mark), "terminated\n") << "the program was ended before dulm";
}

TEST_F(DesktopProgramsTest, AProgramThatIgnoresTheEndIsKilledAndDulmStillEnds) {
  QuitAfterFirstOutput input(wait);
  use_events(input);
  TempDir temp;
  const std::string pid_file = (temp.path() / "pid").string();
  try {
    // The shell becomes a sleep that ignores SIGTERM, as the shell did: waiting for it to end
    // would outlast the test's time limit.
    desktop_programs().run(
        {"sh", "-c", "trap '' TERM; echo $$ >\"$0\"; echo ready; exec sleep 600", pid_file}, kMost);
    ADD_FAILURE() << "the run went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  const pid_t program = std::stoi(read_file(pid_file));
  EXPECT_NE(kill(program, 0), 0) << "the program is gone (killed and reaped)";
}

// Gone, or a zombie its new parent has yet to reap.
bool ended(pid_t pid) {
  if (kill(pid, 0) != 0) {
    return true;
  }
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const auto name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.compare(name_end, 3, ") Z") == 0;
}

TEST_F(DesktopProgramsTest, AnyEndOfDulmWhileAProgramRunsEndsItsWholeGroup) {
  TempDir temp;
  const std::string pid_file = (temp.path() / "pid").string();
  EXPECT_EXIT(
      {
        QuitAfterFirstOutput input(wait);
        input.exit_instead = true;
        use_events(input);
        desktop_programs().run(
            {"sh", "-c", "sleep 600 & echo $! >\"$0\"; echo ready; wait", pid_file}, kMost);
      },
      ::testing::ExitedWithCode(0), "");
  const pid_t member = std::stoi(read_file(pid_file));
  // The group is ended from a process of its own after the exit: it is waited for here.
  for (int tries = 0; tries < 1000 && !ended(member); ++tries) {
    usleep(10'000);
  }
  EXPECT_TRUE(ended(member)) << "the program's child outlived dulm";
}

// Choosers that misbehave, as a `zenity` found first on PATH: each writes the pids of what it
// starts to the file named by PIDS, and all of them are gone once the run has returned.
struct Misbehaviour {
  const char* name;
  const char* script;
  ProgramRun::End end;
  const char* output;
};

const Misbehaviour kMisbehaviours[] = {
    {"ClosesItsOutputAndSleeps", "echo $$ >\"$PIDS\"; echo /music; exec >&-; exec sleep 1000",
     ProgramRun::End::Ended, "/music\n"},
    {"PrintsTwoHundredMegabytes", "echo $$ >\"$PIDS\"; exec head -c 200000000 /dev/zero",
     ProgramRun::End::TooMuchOutput, nullptr},
    {"AWrappersChildOutlivesIt", "sleep 1000 >/dev/null & echo $! >\"$PIDS\"; echo /music",
     ProgramRun::End::Exited, "/music\n"},
    {"ExitsLeavingAChildHoldingItsOutput", "sleep 1000 & echo $! >\"$PIDS\"; echo /music",
     ProgramRun::End::Exited, "/music\n"},
    {"IgnoresSigterm",
     "trap '' TERM; sleep 1000 >/dev/null & echo $$ $! >\"$PIDS\"; echo /music; exec >&-; wait",
     ProgramRun::End::Ended, "/music\n"},
};

class MisbehavingChooser : public DesktopProgramsTest,
                           public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingChooser, IsBoundedAndEndedWithItsWholeGroup) {
  TempDir temp;
  const auto zenity = temp.path() / "zenity";
  std::ofstream(zenity) << "#!/bin/sh\n" << GetParam().script << "\n";
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  const std::string pids = (temp.path() / "pids").string();
  const std::string path = std::getenv("PATH");
  setenv("PATH", (temp.path().string() + ":" + path).c_str(), 1);
  setenv("PIDS", pids.c_str(), 1);
  const auto run = desktop_programs().run({"zenity", "--file-selection"}, kMost);
  setenv("PATH", path.c_str(), 1);
  unsetenv("PIDS");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->end, GetParam().end);
  if (GetParam().output != nullptr) {
    EXPECT_EQ(run->output, GetParam().output);
  }
  EXPECT_LE(run->output.size(), kMost + 4096) << "read no further than the bound";
  std::istringstream started(read_file(pids));
  int count = 0;
  for (pid_t pid = 0; started >> pid; ++count) {
    EXPECT_TRUE(ended(pid)) << pid << " outlived the run";
  }
  EXPECT_GT(count, 0);
}

INSTANTIATE_TEST_SUITE_P(Choosers, MisbehavingChooser, ::testing::ValuesIn(kMisbehaviours),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
