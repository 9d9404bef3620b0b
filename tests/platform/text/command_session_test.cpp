// A command's session on the text screen over a scripted byte stream and virtual time: pictures
// paced to frames while output pours in, keys (Ctrl+C among them) reaching the command during a
// flood, and a quit request during a flood hanging the command up before the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/text/command_session.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

class CommandSessionTest : public ::testing::Test {
 protected:
  // Text mode as during a play; a look at the window finds nothing unless scripted.
  void SetUp() override {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    restorecrtmode();
    fakes.events.idle_answers = 1'000'000;
  }

  // Pieces of output, one line each, taking 4 ms each to come: a flood of 200 ms.
  void flood(int pieces) {
    for (int i = 0; i < pieces; ++i) {
      command.output.push_back("line " + std::to_string(i) + "\r\n");
    }
    command.read_time = milliseconds(4);
  }

  fakes::FakeHost fakes;
  fakes::FakeCommandStream command{fakes.clock};
};

TEST_F(CommandSessionTest, PicturesAreShownOncePerFrameWhileOutputPoursIn) {
  flood(50);
  const int presents_before = fakes.display.presents;
  EXPECT_EQ(run_command_session(command), 0);
  const int frames = (50 * 4) / static_cast<int>(milliseconds(kTextFrameInterval).count());
  const int presents = fakes.display.presents - presents_before;
  EXPECT_GE(presents, frames) << "a picture each frame, not only at the end";
  EXPECT_LE(presents, frames + 1) << "at most a picture a frame, and the last one";
  EXPECT_EQ(text_screen().row_text(23), "line 49") << "what came last is shown";
}

TEST_F(CommandSessionTest, KeysReachTheCommandDuringAFloodCtrlCAmongThem) {
  flood(50);
  Key ctrl_c{Key::Name::Character, U'c'};
  ctrl_c.ctrl = true;
  fakes.events.type(U"q");
  fakes.events.queue_key(ctrl_c);
  EXPECT_EQ(run_command_session(command), 0) << "Ctrl+C is the command's, not a quit";
  EXPECT_EQ(command.written, "q\x03");
  ASSERT_FALSE(command.pieces_left_at_writes.empty());
  EXPECT_GT(command.pieces_left_at_writes.front(), 40u) << "taken at the first frame";
  EXPECT_EQ(command.hang_ups, 0);
}

TEST_F(CommandSessionTest, AQuitRequestDuringAFloodHangsUpAndEndsTheProgram) {
  flood(50);
  command.end_status.reset();  // it would never end by itself
  fakes.events.queue_quit();
  try {
    run_command_session(command);
    ADD_FAILURE() << "the session went on after the quit request";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(command.hang_ups, 1);
  EXPECT_GT(command.output.size(), 40u) << "ended at the first frame, not after the flood";
}

}  // namespace
}  // namespace platform
