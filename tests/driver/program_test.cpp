// The whole program through the fakes: start-up order, main loop, shut-down, failure paths.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "driver/driver.h"
#include "driver_call_record.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/session/quit.h"
#include "platform/text/screen_console.h"
#include "program_state.h"
#include "selection/selection.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;

constexpr int kQuitX = 475, kPlayX = 408, kButtonY = 440;
constexpr int kYellow = 14;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    // main's own status call after the start-up reads the pointer once.
    fakes.events.push(0, 320, 240);
  }
  std::optional<int> run() {
    return dulm_test::exit_status_of([] { Run_Program(); });
  }

  platform::fakes::FakeHost fakes;
  VoiceDir dir{{"B.VOC", "A.VOC"}};
  ScopedEnv voc{"VOC", dir.prefix()};
};

TEST_F(ProgramTest, FirstClickOnQuitEndsWithZeroOnACleanTextScreen) {
  fakes.events.click(kQuitX, kButtonY);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fakes.console.output, "<CLS>") << "nothing is written on this path";
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed, the text screen shown";
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400});
  EXPECT_EQ(which_one, -1);
}

// The window appears at the graphics start, long before the list is on it when the folder is
// large; a click on Quit made meanwhile waits in the queue until the first status call, main's
// own, whose answer nothing reads. It still ends the program.
TEST_F(ProgramTest, AClickQueuedBeforeTheFirstStatusCallActs) {
  fakes.events.script.clear();
  fakes.events.queue(1, kQuitX, kButtonY);
  fakes.events.queue(0, kQuitX, kButtonY);
  fakes.events.pause();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(which_one, -1);
}

TEST_F(ProgramTest, ClicksOtherThanQuitKeepTheLoopGoing) {
  fakes.events.click(300, 300);             // nothing
  fakes.events.click(55, 46 + 15);          // selects item 1, B.VOC
  fakes.events.click(kPlayX, kButtonY);     // plays it
  fakes.events.click(kPlayX, kButtonY, 2);  // the right button plays again
  fakes.events.click(kQuitX, kButtonY);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(fakes.shell.calls.size(), 2u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '" + dir.prefix() + "B.VOC' /Q");
  EXPECT_EQ(fakes.shell.calls[1].command_line, fakes.shell.calls[0].command_line);
  EXPECT_EQ(fakes.console.output, "<CLS><CLS><CLS>");
}

// A hundred clicks on an item that came while the program was busy, then one on Quit: they
// merge into the latest, so the program quits after one flash instead of a hundred.
TEST_F(ProgramTest, ClicksThatPiledUpMergeIntoTheLatest) {
  for (int i = 0; i < 100; i++) {
    fakes.events.queue(1, 55, 46);
    fakes.events.queue(0, 55, 46);
  }
  fakes.events.click(kQuitX, kButtonY);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400});
  EXPECT_STREQ(str, "") << "the item was never dispatched";
}

TEST_F(ProgramTest, WindowCloseEndsLikeQuit) {
  fakes.events.click(55, 46);
  fakes.events.push_quit();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fakes.console.output, "<CLS>");
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed, the text screen shown";
}

TEST_F(ProgramTest, FailedGraphicsStartIsReportedWithStatusOne) {
  fakes.display.open_succeeds = false;
  fakes.display.open_failure_reason = "no display could be opened";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(fakes.console.output,
            "Graphics error: no display could be opened\nPress any key to halt:");
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_EQ(num_recs, 0) << "nothing after the failed start";
}

TEST_F(ProgramTest, MissingVocLeavesGraphicsAndEndsWithZero) {
  ScopedEnv no_voc("VOC", std::nullopt);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fakes.console.output.rfind("<CLS>Please set an environment variable 'VOC'", 0), 0u);
  EXPECT_EQ(fakes.display.opens, 1) << "graphics was entered before the catalogue was read";
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed, the text screen shown";
}

// The explanation's key wait is on the window's text screen, where a quit request (the window
// closed, or SIGTERM, which notes a request) ends as Quit does: graphics is closed already, so
// the end is the plain one, with status 0.
TEST_F(ProgramTest, AQuitRequestWhileMissingVocIsExplainedEndsWithZero) {
  ScopedEnv no_voc("VOC", std::nullopt);
  platform::ScreenConsole screen(fakes.console);
  platform::host().console = &screen;
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "signal" : "window closed");
    dulm_test::reset_program_state();
    if (by_signal) {
      platform::note_quit_request();
    } else {
      fakes.events.push_quit();
    }
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(fakes.console.key_waits, 0) << "no key was waited for";
    EXPECT_EQ(getgraphmode(), grNoInitGraph);
  }
}

// Graphics first, then the catalogue and the whole screen, and only then the mouse: the reset
// of the pointer start-up, main's reset, show and status call, then the click wait. The pointer
// is never shown before the screen is drawn.
TEST_F(ProgramTest, StartUpOrderDrawsTheScreenBeforeTheMouseComesUp) {
  std::vector<std::string> calls;
  fakes.events.observer = [&](const char* call) {
    if (call == std::string("input") && !calls.empty() && calls.back() == "input") {
      return;  // one entry for a run of input calls
    }
    const bool drawn = platform::framebuffer().at(kQuitX, kButtonY) == kYellow &&
                       platform::framebuffer().at(55, 46) == kYellow;  // the first item box
    calls.push_back(std::string(call) + (fakes.display.is_open ? "" : " before graphics") +
                    (num_recs == 3 ? "" : " before the catalogue") +
                    (drawn ? "" : " before the drawing"));
  };
  fakes.events.click(kQuitX, kButtonY);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "hide", "show",  // start-up
                                             "input", "hide"}))       // status calls
      << "each call is named with what had not been done before it";
}

// Each driver call of the start-up once, in order, then the click wait's show, its status
// calls and its hide; the first click on Quit ends the program without another call.
TEST_F(ProgramTest, StartUpCallsTheDriverOnceEachBeforeTheFirstWait) {
  fakes.events.click(kQuitX, kButtonY);
  dulm_test::driver_calls().clear();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(dulm_test::driver_functions(),
            (std::vector<unsigned short>{0, 7, 8, 4,  // the pointer start-up
                                         0, 1, 3,     // main: reset, show, status
                                         1, 3, 2}));  // the click wait
}

TEST_F(ProgramTest, StartUpLeavesThePointerReadyAtTheCentre) {
  fakes.events.script.clear();
  fakes.events.idle_answers = 1;  // main's status call finds nothing new
  EXPECT_EQ(run(), std::nullopt) << "waits for a click while the pointer is never used";
  EXPECT_NE(mouse_flag, 0);
  EXPECT_EQ(mouse_x, 320) << "the second reset puts the pointer back to its default place";
  EXPECT_EQ(mouse_y, 240);
}

}  // namespace
