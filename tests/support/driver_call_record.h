// Test support: every call the program makes through int86, with the register block it handed
// in and the one that came back, in order. Linking driver_call_record routes the program's int86
// calls through the record to the platform's own int86, which answers them unchanged.
#pragma once

#include <string>
#include <vector>

#include "platform/mousedrv.h"

namespace dulm_test {

struct DriverCall {
  int interrupt_number;
  WORDREGS in;
  WORDREGS out;
};

// The calls since the test program started or since the test last cleared the list.
std::vector<DriverCall>& driver_calls();

// "ax=0003 bx=0001 …": all eight fields, for comparing whole blocks with a readable failure.
std::string to_string(const WORDREGS& block);

// The function numbers (ax as handed in) of the recorded calls, in order.
std::vector<unsigned short> driver_functions();

}  // namespace dulm_test
