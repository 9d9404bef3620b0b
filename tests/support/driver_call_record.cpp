// The record of int86 calls. The linker sends every reference to int86 here (--wrap of its
// mangled name, set in CMakeLists.txt), and __real_ names the platform's own int86.
#include "driver_call_record.h"

#include <cstdio>

namespace dulm_test {

std::vector<DriverCall>& driver_calls() {
  static std::vector<DriverCall> calls;
  return calls;
}

std::string to_string(const WORDREGS& block) {
  char text[96];
  std::snprintf(text, sizeof text,
                "ax=%04x bx=%04x cx=%04x dx=%04x si=%04x di=%04x cflag=%04x flags=%04x", block.ax,
                block.bx, block.cx, block.dx, block.si, block.di, block.cflag, block.flags);
  return text;
}

std::vector<unsigned short> driver_functions() {
  std::vector<unsigned short> functions;
  for (const DriverCall& call : driver_calls()) {
    functions.push_back(call.in.ax);
  }
  return functions;
}

}  // namespace dulm_test

// int86(int, REGS*, REGS*) as the linker names it.
extern "C" int __real__Z5int86iP4REGSS0_(int interrupt_number, REGS* in, REGS* out);

extern "C" int __wrap__Z5int86iP4REGSS0_(int interrupt_number, REGS* in, REGS* out) {
  const WORDREGS handed_in = in->x;
  const int result = __real__Z5int86iP4REGSS0_(interrupt_number, in, out);
  dulm_test::driver_calls().push_back(dulm_test::DriverCall{interrupt_number, handed_in, out->x});
  return result;
}
