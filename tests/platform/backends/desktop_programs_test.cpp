// The desktop's programs for real: started as an argv without a shell, their output and status
// read back, a missing one reported as such, and a quit request while one runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>
#include <string>

#include "platform/backends/backends.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "test_files.h"

namespace platform {
namespace {

class DesktopProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
  }
  fakes::FakeHost fakes;
};

TEST_F(DesktopProgramsTest, RunsTheArgumentsAsTheyAreAndReadsTheAnswer) {
  const auto run = desktop_programs().run({"printf", "%s\\n", "$HOME 'a b'; `x`"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 0);
  EXPECT_EQ(run->output, "$HOME 'a b'; `x`\n") << "no shell saw the argument";
  const auto failed = desktop_programs().run({"sh", "-c", "exit 5"});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 5);
  EXPECT_FALSE(desktop_programs().run({"no-such-chooser-for-dulm-tests"})) << "not installed";
  EXPECT_FALSE(desktop_programs().run({}));
}

// The window's input as it comes (the program's output, read for real), and a quit request
// once the program has written its first line.
class QuitAfterFirstOutput : public fakes::WrappedEvents {
 public:
  using WrappedEvents::WrappedEvents;
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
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
  QuitAfterFirstOutput input(fakes.events);
  fakes.use_events(input);
  SetUp();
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
                            mark});
    ADD_FAILURE() << "the run went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  std::signal(SIGTERM, inherited);
  EXPECT_EQ(read_file(mark), "terminated\n") << "the program was ended before dulm";
}

TEST_F(DesktopProgramsTest, AProgramThatIgnoresTheEndIsKilledAndDulmStillEnds) {
  QuitAfterFirstOutput input(fakes.events);
  fakes.use_events(input);
  SetUp();
  TempDir temp;
  const std::string pid_file = (temp.path() / "pid").string();
  try {
    // The shell becomes a sleep that ignores SIGTERM, as the shell did: waiting for it to end
    // would outlast the test's time limit.
    desktop_programs().run(
        {"sh", "-c", "trap '' TERM; echo $$ >\"$0\"; echo ready; exec sleep 600", pid_file});
    ADD_FAILURE() << "the run went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  const pid_t program = std::stoi(read_file(pid_file));
  EXPECT_NE(kill(program, 0), 0) << "the program is gone (killed and reaped)";
}

}  // namespace
}  // namespace platform
