// Where a seek lands: clamped to the file's start and end, refused backwards on a stream.
#include <gtest/gtest.h>

#include "app/seek.h"

namespace vplay::testing {
namespace {

TEST(Seek, LandsWithinTheFile) {
  struct Case {
    const char* what;
    double position;
    double step;
    std::optional<double> length;
    bool can_go_back;
    std::optional<double> target;
  };
  const Case cases[] = {
      {"forth", 10, 5, 30, true, 15},
      {"back", 10, -5, 30, true, 5},
      {"back past the start", 2, -5, 30, true, 0},
      {"forth past the end", 28, 5, 30, true, 30},
      {"two keys at once", 10, -10, 30, true, 0},
      {"at the start, back does not move", 0, -5, 30, true, std::nullopt},
      {"a stream goes forth", 10, 5, std::nullopt, false, 15},
      {"a stream does not go back", 10, -5, std::nullopt, false, std::nullopt},
      {"endless: no end to clamp to", 1e6, 5, std::nullopt, true, 1e6 + 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::seek_target(c.position, c.step, c.length, c.can_go_back), c.target) << c.what;
  }
}

}  // namespace
}  // namespace vplay::testing
