// The mouse driver tests' fixture: int86 called the way the program calls it, over fake input.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>

#include "platform/fakes/fakes.h"
#include "platform/mousedrv.h"

namespace platform {

constexpr int kMouse = 0x33;

// The whole word view of a block, to compare and print at once.
using Words = std::tuple<unsigned short, unsigned short, unsigned short, unsigned short,
                         unsigned short, unsigned short, unsigned short, unsigned short>;
inline Words words(const REGS& block) {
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
    host.events.drop_discards_script = true;
    host.events.idle_answers = std::numeric_limits<int>::max();
  }

  fakes::FakeHost host;
  REGS regs{};
};

}  // namespace platform
