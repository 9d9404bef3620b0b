// int86 and the interrupt 0x33 functions: register passing, reset, show and hide, status with
// latched clicks and waiting, position and ranges, quit requests, no pointing device.
#include "platform/mousedrv.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/mousedrv/pausing.h"
#include "platform/session/quit.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int kMouse = 0x33;

// The whole word view of a block, to compare and print at once.
using Words = std::tuple<unsigned short, unsigned short, unsigned short, unsigned short,
                         unsigned short, unsigned short, unsigned short, unsigned short>;
Words words(const REGS& block) {
  const WORDREGS& x = block.x;
  return {x.ax, x.bx, x.cx, x.dx, x.si, x.di, x.cflag, x.flags};
}

class MouseDriverTest : public ::testing::Test {
 protected:
  // Calls the driver the way the program does: one block as input and output.
  REGS call(std::uint16_t function, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    regs.x.ax = function;
    regs.x.cx = cx;
    regs.x.dx = dx;
    int86(kMouse, &regs, &regs);
    return regs;
  }
  REGS status() { return call(3, regs.x.cx, regs.x.dx); }

  // The driver's input: what is scripted has arrived already (a drop discards it), and with the
  // script at its end no input comes within any timeout.
  MouseDriverTest() {
    host.pointer.drop_discards_script = true;
    host.pointer.idle_answers = std::numeric_limits<int>::max();
  }

  fakes::FakeHost host;
  REGS regs{};
};

TEST_F(MouseDriverTest, ResetAnswersPresentWithThreeButtonsAndKeepsTheOtherRegisters) {
  REGS block{};
  block.x = {0, 0x1234, 5, 6, 7, 8, 1, 0x0001};
  const int returned = int86(kMouse, &block, &block);
  EXPECT_EQ(returned, 0xFFFF);
  EXPECT_EQ(words(block), (Words{0xFFFF, 3, 5, 6, 7, 8, 0, 0})) << "carry clear";
  EXPECT_EQ(host.pointer.cursor_calls, std::vector<bool>{false});
}

TEST_F(MouseDriverTest, SeparateBlocksLeaveTheInputAsItWas) {
  host.pointer.queue(2, 10, 20);
  REGS in{};
  in.x = {3, 0, 0, 0, 0x5151, 0xD1D1, 0, 0};
  REGS out{};
  int86(kMouse, &in, &out);
  EXPECT_EQ(words(in), (Words{3, 0, 0, 0, 0x5151, 0xD1D1, 0, 0}));
  EXPECT_EQ(words(out), (Words{3, 2, 10, 20, 0x5151, 0xD1D1, 0, 0}));
}

TEST_F(MouseDriverTest, ByteViewOverlaysTheWords) {
  REGS block{};
  block.x.ax = 0x1234;
  EXPECT_EQ(block.h.al, 0x34);
  EXPECT_EQ(block.h.ah, 0x12);
}

TEST_F(MouseDriverTest, WithoutAPointingDeviceTheBlockComesBackUnchanged) {
  host.remove_pointer();
  REGS block{};
  block.x = {0, 0x0B0B, 0x0C0C, 0x0D0D, 0x0E0E, 0x0F0F, 1, 0x0246};
  for (const std::uint16_t function : {0, 1, 2, 3, 4, 7, 8}) {
    block.x.ax = function;
    EXPECT_EQ(int86(kMouse, &block, &block), function);
    EXPECT_EQ(words(block), (Words{function, 0x0B0B, 0x0C0C, 0x0D0D, 0x0E0E, 0x0F0F, 1, 0x0246}))
        << "function " << function;
  }
}

TEST_F(MouseDriverTest, OtherInterruptsAndFunctionsChangeNoRegister) {
  REGS block{};
  block.x = {0, 1, 2, 3, 4, 5, 0, 0};
  int86(0x10, &block, &block);
  EXPECT_EQ(words(block), (Words{0, 1, 2, 3, 4, 5, 0, 0}));
  block.x.ax = 5;  // a driver function the layer does not offer
  int86(kMouse, &block, &block);
  EXPECT_EQ(words(block), (Words{5, 1, 2, 3, 4, 5, 0, 0}));
  EXPECT_TRUE(host.pointer.cursor_calls.empty());
}

TEST_F(MouseDriverTest, HostCursorChangesOnlyWhenTheCounterCrossesZero) {
  call(0);
  call(1);  // -1 → 0: shown
  call(1);  // stays 0
  call(2);  // 0 → -1: hidden
  call(2);  // -2
  call(1);  // -1, still hidden
  call(1);  // 0: shown
  EXPECT_EQ(host.pointer.cursor_calls, (std::vector<bool>{false, true, false, true}));
}

// The click wait's status reported 2; the hide right after it must hand bx back as it was.
TEST_F(MouseDriverTest, HideGivesBxBackUnchanged) {
  call(0);
  call(1);
  host.pointer.queue(2, 300, 200);
  EXPECT_EQ(status().x.bx, 2);
  EXPECT_EQ(words(call(2, regs.x.cx, regs.x.dx)), (Words{2, 2, 300, 200, 0, 0, 0, 0}));
}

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
  host.pointer.queue(GetParam().host_buttons, 123, 456);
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
  host.pointer.queue(1, 50, 60);
  host.pointer.queue(0, 50, 60);
  EXPECT_EQ(status().x.bx, 1);  // saw the press
  EXPECT_EQ(status().x.bx, 0);  // saw the release: the press was already reported
  host.pointer.queue(1, 70, 80);
  host.pointer.pause();
  EXPECT_EQ(status().x.bx, 1);
  EXPECT_EQ(status().x.bx, 1);  // still held
}

// A status call takes what has arrived without waiting; only one that would repeat the last
// answer with no button down sleeps for input (long; input or a quit request ends it).
TEST_F(MouseDriverTest, StatusSleepsOnlyWhenItHasNothingNewToTell) {
  call(0);
  status();  // the first since the reset answers at once
  EXPECT_EQ(host.pointer.waits_ms, (std::vector<int>{0}));
  host.pointer.waits_ms.clear();
  status();  // the same answer again: sleeps
  EXPECT_EQ(host.pointer.waits_ms, (std::vector<int>{0, 1000}));
  host.pointer.waits_ms.clear();
  host.pointer.queue(1, 20, 30);
  status();  // input had arrived
  host.pointer.pause();
  EXPECT_EQ(status().x.bx, 1) << "a held button is reported at once, again and again";
  EXPECT_EQ(host.pointer.waits_ms, (std::vector<int>{0, 0, 0}));
}

// Clicks that came while the program was busy merge into one press, at the latest one's
// place, however many they were; a quit request behind them acts in the same call.
TEST_F(MouseDriverTest, QueuedClicksMergeIntoTheLatestAndQuitWaitsForNone) {
  call(0);
  const auto hundred_clicks = [&] {
    for (int i = 0; i < 100; i++) {
      host.pointer.queue(1, 55, 46);
      host.pointer.queue(0, 55, 46);
    }
  };
  hundred_clicks();
  host.pointer.queue(2, 470, 440);
  host.pointer.queue(0, 470, 440);
  host.pointer.queue(0, 600, 10);  // the pointer moved on afterwards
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
  host.pointer.queue_quit();
  status();
  EXPECT_EQ(shut_downs, 1);
}

// The real clock's pause keeps taking the window's input: a click made during a flash is
// waiting for the next status call, and a quit request ends the pause at once.
TEST_F(MouseDriverTest, PauseTakesInputAndEndsOnAQuitRequest) {
  call(0);
  status();
  host.pointer.queue(1, 100, 110);
  host.pointer.queue(0, 100, 110);
  platform::pause_taking_input(20);
  const REGS answer = status();
  EXPECT_EQ(answer.x.bx, 1);
  EXPECT_EQ(answer.x.cx, 100);

  host.pointer.queue_quit();
  platform::pause_taking_input(60'000);  // would take a minute but for the quit request
  EXPECT_TRUE(platform::quit_pending());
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

TEST_F(MouseDriverTest, ResetPutsThePointerInTheCentreWithTheWholeScreenAsRange) {
  call(0);
  const REGS answer = status();
  EXPECT_EQ(answer.x.cx, 320);
  EXPECT_EQ(answer.x.dx, 240);
  call(7, 100, 200);
  call(8, 100, 200);
  host.pointer.queue(0, 639, 479);
  EXPECT_EQ(status().x.cx, 200);
  call(0);
  host.pointer.pause();
  EXPECT_EQ(status().x.cx, 320);  // the reset's position holds until the pointer moves
  host.pointer.queue(0, 638, 479);
  const REGS moved = status();
  EXPECT_EQ(moved.x.cx, 638);
  EXPECT_EQ(moved.x.dx, 479);
}

TEST_F(MouseDriverTest, SetPositionHoldsUntilTheHostPointerMoves) {
  call(0);
  host.pointer.queue(0, 10, 10);
  status();
  call(4, 320, 240);
  host.pointer.queue(1, 10, 10);  // a press where the pointer already was: no move
  REGS answer = status();
  EXPECT_EQ(answer.x.bx, 1);
  EXPECT_EQ(answer.x.cx, 320);
  EXPECT_EQ(answer.x.dx, 240);
  host.pointer.queue(1, 11, 10);
  answer = status();
  EXPECT_EQ(answer.x.cx, 11);
  EXPECT_EQ(answer.x.dx, 10);
}

TEST_F(MouseDriverTest, RangesClampTheReportedPositionAndTakeEitherOrder) {
  call(0);
  call(7, 200, 100);  // ends the wrong way round
  call(8, 50, 60);
  host.pointer.queue(0, 10, 400);
  const REGS answer = status();
  EXPECT_EQ(answer.x.cx, 100);
  EXPECT_EQ(answer.x.dx, 60);
  call(4, 0xFFFF, 0xFFFF);  // -1, -1
  host.pointer.pause();
  const REGS clamped = status();
  EXPECT_EQ(clamped.x.cx, 100);
  EXPECT_EQ(clamped.x.dx, 50);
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
  host.pointer.queue_quit();
  status();
  EXPECT_EQ(shutdowns, 0);  // no graphics mode: the request waits

  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  host.pointer.pause();
  status();
  EXPECT_EQ(shutdowns, 1);
  host.pointer.queue_quit();
  status();
  EXPECT_EQ(shutdowns, 2);
}

// A click made while the window showed nothing yet was aimed at what it was about to show: the
// status call that shows the first picture leaves it for the next call.
TEST_F(MouseDriverTest, InputFromBeforeTheFirstPictureGoesToTheCallAfterIt) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  call(0);
  host.pointer.queue(1, 475, 440);
  host.pointer.queue(0, 475, 440);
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
  host.pointer.queue(1, 100, 100);  // a click during playback
  host.pointer.queue(0, 100, 100);
  host.pointer.now = PointerState{0, 200, 210};
  setgraphmode(getgraphmode());
  EXPECT_EQ(host.pointer.drops, 0) << "noticed at the driver's next call";
  host.pointer.pause();
  const REGS answer = status();
  EXPECT_EQ(host.pointer.drops, 1);
  EXPECT_EQ(answer.x.bx, 0);
  EXPECT_EQ(answer.x.cx, 200);
  EXPECT_EQ(answer.x.dx, 210);
}

// Keys, wheel turns and drops that come with the pointer's input are held for the program, one
// at a time: the latest of those that arrived together stands.
TEST_F(MouseDriverTest, WindowInputIsHeldForTheProgramTheLatestInPlaceOfTheOthers) {
  call(0);
  host.pointer.queue_key(Key{Key::Name::Down});
  host.pointer.queue_wheel(1);
  host.pointer.queue_drop("/music/");
  host.pointer.queue_key(Key{Key::Name::Enter});
  status();
  const auto held = take_window_event();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->kind, InputEvent::Kind::Key);
  EXPECT_EQ(held->key.name, Key::Name::Enter);
  EXPECT_FALSE(take_window_event().has_value()) << "taken once";

  host.pointer.push_drop("/music/a.voc");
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
  host.pointer.queue_wheel(-1);
  pause_taking_input(1);
  host.pointer.waits_ms.clear();
  status();
  EXPECT_EQ(host.pointer.waits_ms, (std::vector<int>{0})) << "only the look at arrived input";
  const auto held = take_window_event();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->wheel_steps, -1);
}

TEST_F(MouseDriverTest, WindowInputHeldWhenTheTextScreenIsShownIsDropped) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  call(0);
  host.pointer.queue_key(Key{Key::Name::Enter});
  status();
  restorecrtmode();
  setgraphmode(getgraphmode());
  host.pointer.pause();
  status();
  EXPECT_FALSE(take_window_event().has_value());
}

}  // namespace
}  // namespace platform
