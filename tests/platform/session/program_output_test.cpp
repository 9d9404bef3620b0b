// The wait on a desktop program through the fakes, in virtual time: read to its end while other
// window events are let go, bounded in size (a program printing without end) and in time (a
// program that closes its output but runs on, or exits while a child holds its output), and a
// quit request (a window close, Ctrl+C) ending the program before dulm.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/program_output.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

constexpr int kReadableFd = 7;  // only compared, never polled

// A program and the window around it: its output in pieces (then closed, or left open), its
// exit at a moment of virtual time (or never), endless output if asked, and window events
// answered first. A wait that nothing could end fails the test instead of hanging it.
class ScriptedProgram : public ProgramOutput, public WindowEvents {
 public:
  explicit ScriptedProgram(fakes::FakeClock& clock) : clock_(clock) {}

  std::deque<std::string> pieces;
  bool closes_output = true;          // once the pieces are read
  bool endless = false;               // writes without end
  std::optional<milliseconds> exits;  // since the start; never without
  std::deque<InputEvent> window;      // answered before anything else
  int ends = 0;

  // ProgramOutput
  int ready_fd() override { return kReadableFd; }
  bool read(std::string& text) override {
    if (endless) {
      text.append(4096, 'x');
      return true;
    }
    if (pieces.empty()) {
      return !closes_output;
    }
    text += pieces.front();
    pieces.pop_front();
    return true;
  }
  std::optional<int> exited() override {
    return ended_or_exited() ? std::optional<int>(ends > 0 ? 143 : 0) : std::nullopt;
  }
  void end() override { ++ends; }

  // WindowEvents
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    if (!window.empty()) {
      const InputEvent event = window.front();
      window.pop_front();
      return event;
    }
    const bool output_waits = endless || !pieces.empty() || closes_output;
    if (readable_fd == kReadableFd && output_waits) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
    auto until =
        exits && clock_.now() < start_ + *exits ? start_ + *exits : SteadyClock::time_point::max();
    if (timeout_ms >= 0) {
      until = std::min(until, clock_.now() + milliseconds(timeout_ms));
    }
    if (until == SteadyClock::time_point::max()) {
      throw std::logic_error("a wait nothing ends");
    }
    clock_.wait_until(until);
    return std::nullopt;
  }
  PointerState drop_pending() override { return {}; }
  void set_cursor_visible(bool /*visible*/) override {}

  SteadyClock::duration waited() const { return clock_.now() - start_; }

 private:
  bool ended_or_exited() const { return ends > 0 || (exits && clock_.now() >= start_ + *exits); }

  fakes::FakeClock& clock_;
  SteadyClock::time_point start_ = clock_.now();
};

class ProgramOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes.use_events(program);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
  }
  fakes::FakeHost fakes;
  ScriptedProgram program{fakes.clock};
};

TEST_F(ProgramOutputTest, ReadsToTheEndAndTheExitLettingOtherWindowEventsGo) {
  program.pieces = {"/music/", "voices\n"};
  program.exits = milliseconds(300);
  program.window.push_back(InputEvent{InputEvent::Kind::Key, {}, Key{Key::Name::Character, U'x'}});
  const ProgramRun run = wait_for_program(program, 4097);
  EXPECT_EQ(run.end, ProgramRun::End::Exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "/music/voices\n");
  EXPECT_EQ(program.waited(), milliseconds(300)) << "its exit ended the wait";
  EXPECT_EQ(program.ends, 0);
}

TEST_F(ProgramOutputTest, EndlessOutputIsEndedPastTheBound) {
  program.endless = true;
  const ProgramRun run = wait_for_program(program, 4097);
  EXPECT_EQ(run.end, ProgramRun::End::TooMuchOutput);
  EXPECT_EQ(program.ends, 1);
  EXPECT_GT(run.output.size(), 4097U);
  EXPECT_LE(run.output.size(), 4097U + 4096U) << "nothing read beyond one piece past the bound";
}

// Half an end (output closed, or the program exited) waits kProgramEndWait for the other half,
// then the program's group is ended.
TEST_F(ProgramOutputTest, AProgramThatClosesItsOutputButRunsOnIsEnded) {
  program.pieces = {"/music\n"};
  const ProgramRun run = wait_for_program(program, 4097);
  EXPECT_EQ(run.end, ProgramRun::End::Ended);
  EXPECT_EQ(run.output, "/music\n");
  EXPECT_EQ(program.ends, 1);
  EXPECT_EQ(program.waited(), kProgramEndWait);
}

TEST_F(ProgramOutputTest, AChildHoldingTheOutputOfAnExitedProgramIsEnded) {
  program.pieces = {"/music\n"};
  program.closes_output = false;
  program.exits = milliseconds(100);
  const ProgramRun run = wait_for_program(program, 4097);
  EXPECT_EQ(run.end, ProgramRun::End::Exited) << "the program's own answer stands";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "/music\n");
  EXPECT_EQ(program.ends, 1) << "its group, the child among it, was ended";
  EXPECT_EQ(program.waited(), milliseconds(100) + kProgramEndWait);
}

// A window close or Ctrl+C typed in the window, while output comes or once it has closed.
struct QuitCase {
  const char* name;
  bool ctrl_c;
  bool after_output_closed;
};

class QuitWhileAProgramRuns : public ProgramOutputTest,
                              public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWhileAProgramRuns, EndsTheProgramThenDulm) {
  program.pieces = {"/music/"};
  program.closes_output = GetParam().after_output_closed;
  Key ctrl_c{Key::Name::Character, U'C'};
  ctrl_c.ctrl = true;
  const InputEvent request = GetParam().ctrl_c ? InputEvent{InputEvent::Kind::Key, {}, ctrl_c}
                                               : InputEvent{InputEvent::Kind::QuitRequest, {}, {}};
  // The output is read (and closed, where it closes) before the request comes.
  program.window = {InputEvent{InputEvent::Kind::Readable, {}, {}},
                    InputEvent{InputEvent::Kind::Readable, {}, {}}, request};
  try {
    wait_for_program(program, 4097);
    ADD_FAILURE() << "the wait went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(program.ends, 1) << "the program was ended before dulm";
  EXPECT_LT(program.waited(), kProgramEndWait) << "the request was answered at once";
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitWhileAProgramRuns,
                         ::testing::Values(QuitCase{"WindowClose", false, false},
                                           QuitCase{"CtrlC", true, false},
                                           QuitCase{"WindowCloseAfterOutput", false, true},
                                           QuitCase{"CtrlCAfterOutput", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
