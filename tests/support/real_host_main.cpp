// The main of the tests of the real back-ends: the host's first use makes the real ones, as in
// dulm, unless a test installs fakes.
#include <gtest/gtest.h>

#include "platform/backends/backends.h"

int main(int argc, char** argv) {
  platform::use_real_host();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
