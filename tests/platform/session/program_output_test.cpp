// The wait on a desktop program's output through the fakes: read to its end while other window
// events are let go, and a quit request (a window close, Ctrl+C) ending the program before dulm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <string>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/program_output.h"

namespace platform {
namespace {

// Output in pieces, always ready: its descriptor is a pipe holding a byte nobody reads.
class ScriptedOutput : public ProgramOutput {
 public:
  ScriptedOutput() {
    EXPECT_EQ(pipe(ends_), 0);
    EXPECT_EQ(write(ends_[1], "x", 1), 1);
  }
  ~ScriptedOutput() override {
    close(ends_[0]);
    close(ends_[1]);
  }
  ScriptedOutput(const ScriptedOutput&) = delete;
  ScriptedOutput& operator=(const ScriptedOutput&) = delete;

  int ready_fd() override { return ends_[0]; }
  bool read(std::string& text) override {
    if (pieces.empty()) {
      return false;
    }
    text += pieces.front();
    pieces.pop_front();
    return true;
  }
  void end() override { ++ends; }

  std::deque<std::string> pieces;
  int ends = 0;

 private:
  int ends_[2] = {-1, -1};
};

class ProgramOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
  }
  fakes::FakeHost fakes;
  ScriptedOutput output;
};

TEST_F(ProgramOutputTest, ReadsToTheEndLettingOtherWindowEventsGo) {
  output.pieces = {"/music/", "voices\n"};
  fakes.events.queue_key(Key{Key::Name::Character, U'x'});
  fakes.events.queue(1, 10, 10);
  std::string text;
  EXPECT_TRUE(read_program_output(output, text));
  EXPECT_EQ(text, "/music/voices\n");
  EXPECT_EQ(output.ends, 0);
}

// A window close, or Ctrl+C typed in the window.
class QuitWhileAProgramRuns : public ProgramOutputTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(QuitWhileAProgramRuns, EndsTheProgramThenDulm) {
  output.pieces = {"/music/"};
  if (GetParam()) {
    Key ctrl_c{Key::Name::Character, U'C'};
    ctrl_c.ctrl = true;
    fakes.events.queue_key(ctrl_c);
  } else {
    fakes.events.queue_quit();
  }
  std::string text;
  try {
    read_program_output(output, text);
    ADD_FAILURE() << "the wait went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(output.ends, 1) << "the program was ended before dulm";
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitWhileAProgramRuns, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CtrlC" : "WindowClose"; });

}  // namespace
}  // namespace platform
