// The seven mouse driver operations: each one call of interrupt 0x33 through regs.
#include <cstring>

#include "mouse/mouse.h"
#include "platform/session/state_reset.h"

std::int16_t mouse_flag;
std::int16_t mouse_button;
std::int16_t mouse_x;
std::int16_t mouse_y;
std::int16_t mouse_minx;
std::int16_t mouse_maxx;
std::int16_t mouse_miny;
std::int16_t mouse_maxy;
REGS regs;

namespace {

const platform::StateReset kMouseStateReset([] {
  mouse_flag = mouse_button = mouse_x = mouse_y = 0;
  mouse_minx = mouse_maxx = mouse_miny = mouse_maxy = 0;
  std::memset(&regs, 0, sizeof regs);
});
constexpr int kMouseInterrupt = 0x33;

// The answer overwrites regs, so a caller copies what it needs before the next call.
void Call_Driver(unsigned short function) {
  regs.x.ax = function;
  int86(kMouseInterrupt, &regs, &regs);
}

void Call_Driver(unsigned short function, std::int16_t cx, std::int16_t dx) {
  regs.x.ax = function;
  // The casts keep the bits: -1 goes out as 0xFFFF.
  regs.x.cx = static_cast<unsigned short>(cx);
  regs.x.dx = static_cast<unsigned short>(dx);
  int86(kMouseInterrupt, &regs, &regs);
}
}  // namespace

void Mouse_Initialize() {
  Call_Driver(0);
  // A driver that answers returns 0xFFFF, which becomes -1 here; on 0 MouseStartUp halts.
  mouse_flag = static_cast<std::int16_t>(regs.x.ax);
}

void Mouse_Show() {
  Call_Driver(1);
}

void Mouse_Hide() {
  Call_Driver(2);
}

void Mouse_Status() {
  Call_Driver(3);
  // Both buttons down give 3, which MouseManager does not take as a click.
  mouse_button = static_cast<std::int16_t>(regs.x.bx);
  mouse_x = static_cast<std::int16_t>(regs.x.cx);
  mouse_y = static_cast<std::int16_t>(regs.x.dx);
}

void Mouse_Setposition() {
  // Mouse_Status overwrites both fields, so they are set shortly before this call: MouseStartUp
  // sends 639 / 2 = 319 and 479 / 2 = 239.
  Call_Driver(4, mouse_x, mouse_y);
}

void Mouse_Setrangeh() {
  Call_Driver(7, mouse_minx, mouse_maxx);
}

void Mouse_Setrangev() {
  Call_Driver(8, mouse_miny, mouse_maxy);
}
