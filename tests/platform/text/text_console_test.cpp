// The console on the text screen, through the fakes: text and clearing land in the cells, the
// key wait takes a key typed in the window, and a quit request there ends as Quit does; and how
// the wait in text mode paces the pictures it shows.
#include <gtest/gtest.h>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/text/screen_console.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

using fakes::FakeHost;
using fakes::ProcessExit;

class TextConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    closegraph();  // the window stays, showing the text screen
  }

  FakeHost fakes;
  ScreenConsole console{fakes.console};
};

TEST_F(TextConsoleTest, TextGoesToTheScreenWithLineEndsAsTheOldConsoleHadThem) {
  const int presents_before = fakes.display.presents;
  console.write("first\nsecond");
  EXPECT_EQ(text_screen().row_text(0), "first");
  EXPECT_EQ(text_screen().row_text(1), "second");
  EXPECT_GT(fakes.display.presents, presents_before) << "shown at once";
  console.clear_screen();
  EXPECT_EQ(text_screen().row_text(0), "");
  EXPECT_EQ(text_screen().cursor(), (text::CellPosition{0, 0}));
}

TEST_F(TextConsoleTest, TheKeyWaitTakesAKeyTypedInTheWindowAndNothingElse) {
  fakes.events.script.push_back(InputEvent{InputEvent::Kind::Pointer, {1, 5, 5}, {}});
  fakes.events.type(U"x");
  fakes.events.type(U"y");
  console.wait_key();
  ASSERT_EQ(fakes.events.script.size(), 1u) << "one key taken, the pointer passed over";
}

TEST_F(TextConsoleTest, AQuitRequestOrCtrlCInTheKeyWaitEndsWithZeroOnAClearedScreen) {
  Key ctrl_c;
  ctrl_c.character = U'c';
  ctrl_c.ctrl = true;
  for (const bool by_key : {false, true}) {
    console.write("Press any key to halt:");
    if (by_key) {
      fakes.events.queue_key(ctrl_c);
    } else {
      fakes.events.queue_quit();
    }
    try {
      console.wait_key();
      ADD_FAILURE() << "the key wait returned";
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(fakes.console.output, "<CLS>") << "cleared through the console in use";
    fakes.console.output.clear();
  }
}

// A command's output keeps the wait from handing over more than a picture a frame; any other
// wait shows the screen at once. The wait ends at the blink, or at the frame it held back.
TEST(TextWaitPlan, PicturesOfAPouringCommandComeOnceAFrame) {
  using std::chrono::milliseconds;
  const SteadyClock::time_point now{milliseconds(100'000)};
  const auto blink = now + milliseconds(300);
  struct Case {
    const char* label;
    SteadyClock::time_point presented, next_blink;
    bool watching_output;
    TextWaitPlan plan;
  };
  const Case cases[] = {
      {"a key wait shows at once", now - milliseconds(1), blink, false, {true, blink}},
      {"output, a frame ago", now - kTextFrameInterval, blink, true, {true, blink}},
      {"output, never shown", {}, blink, true, {true, blink}},
      {"output, just shown",
       now - milliseconds(4),
       blink,
       true,
       {false, now + kTextFrameInterval - milliseconds(4)}},
      {"output, the blink before the frame",
       now - milliseconds(4),
       now + milliseconds(2),
       true,
       {false, now + milliseconds(2)}},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(plan_text_wait(now, row.next_blink, row.presented, row.watching_output), row.plan)
        << row.label;
  }
}

}  // namespace
}  // namespace platform
