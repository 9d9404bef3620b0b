// The status call of interrupt 0x33: buttons with latched clicks, waiting, the pause, quit
// requests, and the window input held beside the pointer's.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "mouse_driver_test.h"
#include "platform/graphics.h"
#include "platform/mousedrv.h"
#include "platform/mousedrv/pausing.h"
#include "platform/session/quit.h"
#include "platform/window.h"

namespace platform {
namespace {

struct ButtonCase {
  std::uint16_t host_buttons;
  std::uint16_t reported;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << "buttons " << c.host_buttons;
}

class StatusButtonsTest : public MouseDriverTest,
                          public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StatusButtonsTest, ReportsTheButtonBitsAndPosition) {
  call(0);
  host.events.queue(GetParam().host_buttons, 123, 456);
  const REGS answer = status();
  EXPECT_EQ(answer.x.bx, GetParam().reported);
  EXPECT_EQ(answer.x.cx, 123);
  EXPECT_EQ(answer.x.dx, 456);
}

INSTANTIATE_TEST_SUITE_P(Buttons, StatusButtonsTest,
                         ::testing::Values(ButtonCase{0, 0}, ButtonCase{1, 1}, ButtonCase{2, 2},
                                           ButtonCase{3, 3}, ButtonCase{4, 4}),
                         [](const auto& info) {
                           return "HostButtons" + std::to_string(info.param.host_buttons);
                         });

TEST_F(MouseDriverTest, AClickBetweenTwoStatusCallsIsReportedDownOnce) {
  call(0);
  host.events.queue(1, 50, 60);
  host.events.queue(0, 50, 60);
  EXPECT_EQ(status().x.bx, 1);  // saw the press
  EXPECT_EQ(status().x.bx, 0);  // saw the release: the press was already reported
  host.events.queue(1, 70, 80);
  host.events.pause();
  EXPECT_EQ(status().x.bx, 1);
  EXPECT_EQ(status().x.bx, 1);  // still held
}

// A status call takes what has arrived without waiting; only one that would repeat the last
// answer with no button down sleeps for input (long; input or a quit request ends it).
TEST_F(MouseDriverTest, StatusSleepsOnlyWhenItHasNothingNewToTell) {
  call(0);
  status();  // the first since the reset answers at once
  EXPECT_EQ(host.events.waits_ms, (std::vector<int>{0}));
  host.events.waits_ms.clear();
  status();  // the same answer again: sleeps
  EXPECT_EQ(host.events.waits_ms, (std::vector<int>{0, 1000}));
  host.events.waits_ms.clear();
  host.events.queue(1, 20, 30);
  status();  // input had arrived
  host.events.pause();
  EXPECT_EQ(status().x.bx, 1) << "a held button is reported at once, again and again";
  EXPECT_EQ(host.events.waits_ms, (std::vector<int>{0, 0, 0}));
}

// Clicks that came while the program was busy merge into one press, at the latest one's
// place, however many they were; a quit request behind them acts in the same call.
TEST_F(MouseDriverTest, QueuedClicksMergeIntoTheLatestAndQuitWaitsForNone) {
  call(0);
  const auto hundred_clicks = [&] {
    for (int i = 0; i < 100; i++) {
      host.events.queue(1, 55, 46);
      host.events.queue(0, 55, 46);
    }
  };
  hundred_clicks();
  host.events.queue(2, 470, 440);
  host.events.queue(0, 470, 440);
  host.events.queue(0, 600, 10);  // the pointer moved on afterwards
  REGS answer = status();
  EXPECT_EQ(answer.x.bx, 2);
  EXPECT_EQ(answer.x.cx, 470);
  EXPECT_EQ(answer.x.dx, 440);
  answer = status();
  EXPECT_EQ(answer.x.bx, 0) << "one press pending, no more";
  EXPECT_EQ(answer.x.cx, 600);

  static int shut_downs = 0;
  set_shutdown_handler([] { ++shut_downs; });
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  hundred_clicks();
  host.events.queue_quit();
  status();
  EXPECT_EQ(shut_downs, 1);
}

// The pause keeps taking the window's input: a click made during a flash is waiting for the
// next status call, the pause lasting its whole time, and a quit request ends the pause at once.
TEST_F(MouseDriverTest, PauseTakesInputAndEndsOnAQuitRequest) {
  using std::chrono::milliseconds;
  call(0);
  status();
  host.events.queue(1, 100, 110);
  host.events.queue(0, 100, 110);
  host.events.pause();
  host.clock.arrivals = {milliseconds(5)};
  const SteadyClock::time_point start = host.clock.now();
  platform::pause_taking_input(20);
  EXPECT_EQ(host.clock.now() - start, milliseconds(20)) << "the click does not end the pause";
  EXPECT_EQ(host.clock.delays_ms, std::vector<int>{20});
  const REGS answer = status();
  EXPECT_EQ(answer.x.bx, 1);
  EXPECT_EQ(answer.x.cx, 100);

  host.events.queue_quit();
  host.clock.arrivals = {milliseconds(1'000)};
  const SteadyClock::time_point before_quit = host.clock.now();
  platform::pause_taking_input(60'000);  // would take a minute but for the quit request
  EXPECT_TRUE(platform::quit_pending());
  EXPECT_LT(host.clock.now() - before_quit, milliseconds(60'000));
}

TEST_F(MouseDriverTest, StatusShowsTheFramebufferFirstOnlyInGraphicsMode) {
  call(0);
  status();
  EXPECT_EQ(host.display.presents, 0);
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  status();
  EXPECT_EQ(host.display.presents, 1);
}

// The program's shut-down handler ends the process; here it only records the call.
int shutdowns = 0;
void count_shutdown() {
  ++shutdowns;
}

TEST_F(MouseDriverTest, AQuitRequestCallsTheShutDownHandlerInGraphicsMode) {
  shutdowns = 0;
  set_shutdown_handler(count_shutdown);
  call(0);
  host.events.queue_quit();
  status();
  EXPECT_EQ(shutdowns, 0);  // no graphics mode: the request waits

  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  host.events.pause();
  status();
  EXPECT_EQ(shutdowns, 1);
  host.events.queue_quit();
  status();
  EXPECT_EQ(shutdowns, 2);
  Key ctrl_c{Key::Name::Character, U'c'};
  ctrl_c.ctrl = true;
  host.events.queue_key(ctrl_c);  // the window passes Ctrl+C on as a key; here it asks to quit
  status();
  EXPECT_EQ(shutdowns, 3);
  EXPECT_FALSE(take_window_event().has_value()) << "not held as a key";
}

// A click made while the window showed nothing yet was aimed at what it was about to show: the
// status call that shows the first picture leaves it for the next call.
TEST_F(MouseDriverTest, InputFromBeforeTheFirstPictureGoesToTheCallAfterIt) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  call(0);
  host.events.queue(1, 475, 440);
  host.events.queue(0, 475, 440);
  const REGS showing = status();
  EXPECT_EQ(host.display.presents, 1);
  EXPECT_EQ(words(showing), (Words{3, 0, 320, 240, 0, 0, 0, 0})) << "as after the reset";
  const REGS next = status();
  EXPECT_EQ(words(next), (Words{3, 1, 475, 440, 0, 0, 0, 0})) << "the click, down once";
  EXPECT_EQ(status().x.bx, 0);
}

TEST_F(MouseDriverTest, ShowingTheWindowAgainDropsInputThatCameWhileHidden) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  call(0);
  restorecrtmode();
  host.events.queue(1, 100, 100);  // a click during playback
  host.events.queue(0, 100, 100);
  host.events.now = PointerState{0, 200, 210};
  setgraphmode(getgraphmode());
  EXPECT_EQ(host.events.drops, 0) << "noticed at the driver's next call";
  host.events.pause();
  const REGS answer = status();
  EXPECT_EQ(host.events.drops, 1);
  EXPECT_EQ(answer.x.bx, 0);
  EXPECT_EQ(answer.x.cx, 200);
  EXPECT_EQ(answer.x.dx, 210);
}

// Keys, wheel turns and drops that come with the pointer's input are held for the program, all
// of them, and taken in the order they came.
TEST_F(MouseDriverTest, WindowInputIsHeldForTheProgramInTheOrderItCame) {
  call(0);
  host.events.queue_key(Key{Key::Name::Down});
  host.events.queue_wheel(1);
  host.events.queue_drop("/music/");
  host.events.queue_key(Key{Key::Name::Enter});
  status();
  const auto down = take_window_event();
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->key.name, Key::Name::Down);
  EXPECT_EQ(take_window_event()->wheel_steps, 1);
  EXPECT_EQ(take_window_event()->path, "/music/");
  const auto enter = take_window_event();
  ASSERT_TRUE(enter.has_value());
  EXPECT_EQ(enter->kind, InputEvent::Kind::Key);
  EXPECT_EQ(enter->key.name, Key::Name::Enter);
  EXPECT_FALSE(take_window_event().has_value()) << "each taken once";

  host.events.push_drop("/music/a.voc");
  status();
  const auto drop = take_window_event();
  ASSERT_TRUE(drop.has_value());
  EXPECT_EQ(drop->kind, InputEvent::Kind::Drop);
  EXPECT_EQ(drop->path, "/music/a.voc");
}

// A key that came during a pause (a flash) is there for the next status call, which answers at
// once instead of sleeping until more input comes.
TEST_F(MouseDriverTest, AStatusCallWithWindowInputHeldDoesNotSleep) {
  call(0);
  status();
  host.events.queue_wheel(-1);
  host.clock.arrivals = {std::chrono::milliseconds(0)};
  pause_taking_input(1);
  host.events.waits_ms.clear();
  status();
  EXPECT_EQ(host.events.waits_ms, (std::vector<int>{0})) << "only the look at arrived input";
  const auto held = take_window_event();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->wheel_steps, -1);
}

TEST_F(MouseDriverTest, WindowInputHeldWhenTheTextScreenIsShownIsDropped) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  call(0);
  host.events.queue_key(Key{Key::Name::Enter});
  status();
  restorecrtmode();
  setgraphmode(getgraphmode());
  host.events.pause();
  status();
  EXPECT_FALSE(take_window_event().has_value());
}

}  // namespace
}  // namespace platform
