// int86 and the interrupt 0x33 functions: register passing, reset, show and hide, no pointing
// device, position and ranges.
#include "platform/mousedrv.h"

#include <gtest/gtest.h>

#include <vector>

#include "mouse_driver_test.h"

namespace platform {
namespace {

TEST_F(MouseDriverTest, ResetAnswersPresentWithThreeButtonsAndKeepsTheOtherRegisters) {
  REGS block{};
  block.x = {0, 0x1234, 5, 6, 7, 8, 1, 0x0001};
  const int returned = int86(kMouse, &block, &block);
  EXPECT_EQ(returned, 0xFFFF);
  EXPECT_EQ(words(block), (Words{0xFFFF, 3, 5, 6, 7, 8, 0, 0})) << "carry clear";
  EXPECT_EQ(host.events.cursor_calls, std::vector<bool>{false});
}

TEST_F(MouseDriverTest, SeparateBlocksLeaveTheInputAsItWas) {
  host.events.queue(2, 10, 20);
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

TEST_F(MouseDriverTest, WithoutAMouseDriverTheBlockComesBackUnchanged) {
  host.remove_mouse_driver();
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
  EXPECT_TRUE(host.events.cursor_calls.empty());
}

TEST_F(MouseDriverTest, HostCursorChangesOnlyWhenTheCounterCrossesZero) {
  call(0);
  call(1);  // -1 → 0: shown
  call(1);  // stays 0
  call(2);  // 0 → -1: hidden
  call(2);  // -2
  call(1);  // -1, still hidden
  call(1);  // 0: shown
  EXPECT_EQ(host.events.cursor_calls, (std::vector<bool>{false, true, false, true}));
}

// The click wait's status reported 2; the hide right after it must hand bx back as it was.
TEST_F(MouseDriverTest, HideGivesBxBackUnchanged) {
  call(0);
  call(1);
  host.events.queue(2, 300, 200);
  EXPECT_EQ(status().x.bx, 2);
  EXPECT_EQ(words(call(2, regs.x.cx, regs.x.dx)), (Words{2, 2, 300, 200, 0, 0, 0, 0}));
}

TEST_F(MouseDriverTest, ResetPutsThePointerInTheCentreWithTheWholeScreenAsRange) {
  call(0);
  const REGS answer = status();
  EXPECT_EQ(answer.x.cx, 320);
  EXPECT_EQ(answer.x.dx, 240);
  call(7, 100, 200);
  call(8, 100, 200);
  host.events.queue(0, 639, 479);
  EXPECT_EQ(status().x.cx, 200);
  call(0);
  host.events.pause();
  EXPECT_EQ(status().x.cx, 320);  // the reset's position holds until the pointer moves
  host.events.queue(0, 638, 479);
  const REGS moved = status();
  EXPECT_EQ(moved.x.cx, 638);
  EXPECT_EQ(moved.x.dx, 479);
}

TEST_F(MouseDriverTest, SetPositionHoldsUntilTheHostPointerMoves) {
  call(0);
  host.events.queue(0, 10, 10);
  status();
  call(4, 320, 240);
  host.events.queue(1, 10, 10);  // a press where the pointer already was: no move
  REGS answer = status();
  EXPECT_EQ(answer.x.bx, 1);
  EXPECT_EQ(answer.x.cx, 320);
  EXPECT_EQ(answer.x.dx, 240);
  host.events.queue(1, 11, 10);
  answer = status();
  EXPECT_EQ(answer.x.cx, 11);
  EXPECT_EQ(answer.x.dx, 10);
}

TEST_F(MouseDriverTest, RangesClampTheReportedPositionAndTakeEitherOrder) {
  call(0);
  call(7, 200, 100);  // ends the wrong way round
  call(8, 50, 60);
  host.events.queue(0, 10, 400);
  const REGS answer = status();
  EXPECT_EQ(answer.x.cx, 100);
  EXPECT_EQ(answer.x.dx, 60);
  call(4, 0xFFFF, 0xFFFF);  // -1, -1
  host.events.pause();
  const REGS clamped = status();
  EXPECT_EQ(clamped.x.cx, 100);
  EXPECT_EQ(clamped.x.dx, 50);
}

}  // namespace
}  // namespace platform
