// The mouse driver's state rules: visibility counter, ranges and clamping, press latching.
#include "platform/mousedrv/mouse_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform::mouse_rules {
namespace {

struct CounterCase {
  std::string name;
  std::string calls;  // 's' show, 'h' hide, applied from the reset state
  int counter_after;
};
void PrintTo(const CounterCase& c, std::ostream* os) {
  *os << c.name;
}

class VisibilityCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(VisibilityCounterTest, FollowsShowsAndHides) {
  int counter = kCounterAfterReset;
  for (const char call : GetParam().calls) {
    counter = call == 's' ? counter_after_show(counter) : counter_after_hide(counter);
  }
  EXPECT_EQ(counter, GetParam().counter_after);
  EXPECT_EQ(pointer_visible(counter), counter == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibilityCounterTest,
                         ::testing::Values(CounterCase{"HiddenAfterReset", "", -1},
                                           CounterCase{"ShowMakesVisible", "s", 0},
                                           CounterCase{"ShowStopsAtZero", "ss", 0},
                                           // Two shows then one hide: hidden again.
                                           CounterCase{"TwoShowsOneHide", "ssh", -1},
                                           CounterCase{"HidesNest", "hh", -3},
                                           CounterCase{"NestedHidesNeedAsManyShows", "hhss", -1},
                                           CounterCase{"ShowHideShow", "shs", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(VisibilityCounter, NeverRunsBelowItsFloor) {
  EXPECT_EQ(counter_after_hide(kLowestCounter), kLowestCounter);
}

struct RangeCase {
  std::string name;
  std::uint16_t low, high;
  int value, reported;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.name;
}

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, ClampsWhatIsReported) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(clamp_to(range_from_registers(c.low, c.high), c.value), c.reported);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeTest,
                         ::testing::Values(RangeCase{"Inside", 0, 639, 320, 320},
                                           RangeCase{"BelowMin", 10, 600, 3, 10},
                                           RangeCase{"AboveMax", 10, 600, 639, 600},
                                           RangeCase{"EndsSwapped", 600, 10, 639, 600},
                                           RangeCase{"RegistersAreSigned", 0xFFF6, 20, -30, -10},
                                           RangeCase{"SinglePoint", 100, 100, 0, 100}),
                         [](const auto& info) { return info.param.name; });

// One step of input or a status call, with what that status call reports.
struct Step {
  enum Kind { Input, Status } kind;
  std::uint16_t buttons;  // Input: the host's buttons now; Status: the buttons reported
};

struct LatchCase {
  std::string name;
  std::vector<Step> steps;
};
void PrintTo(const LatchCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonLatchTest : public ::testing::TestWithParam<LatchCase> {};

TEST_P(ButtonLatchTest, ReportsEveryPressAtLeastOnce) {
  ButtonLatch latch;
  int step_number = 0;
  for (const Step& step : GetParam().steps) {
    ++step_number;
    if (step.kind == Step::Input) {
      latch = latch_after_input(latch, step.buttons, 0, 0);
    } else {
      EXPECT_EQ(buttons_reported(latch), step.buttons) << "status at step " << step_number;
      latch = latch_after_status(latch);
    }
  }
}

constexpr Step in(std::uint16_t buttons) {
  return {Step::Input, buttons};
}
constexpr Step status(std::uint16_t reported) {
  return {Step::Status, reported};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLatchTest,
    ::testing::Values(
        LatchCase{"NothingPressed", {status(0), in(0), status(0)}},
        LatchCase{"HeldPressIsReportedWhileHeld", {in(1), status(1), status(1), in(0), status(0)}},
        // Press and release 0 ms apart, as a scripted click makes them.
        LatchCase{"ClickBetweenStatusCallsReportedOnce", {in(1), in(0), status(1), status(0)}},
        LatchCase{"RightClickBetweenStatusCalls", {in(2), in(0), status(2), status(0)}},
        LatchCase{"SeenPressNotRepeatedAfterRelease", {in(1), status(1), in(0), status(0)}},
        LatchCase{"TwoClicksBeforeAStatusCountOnce",
                  {in(1), in(0), in(1), in(0), status(1), status(0)}},
        LatchCase{"BothButtons", {in(1), in(3), status(3), in(2), status(2), in(0), status(0)}},
        LatchCase{"MiddleAlone", {in(4), status(4), in(0), status(0)}},
        // Of presses no status call saw, the latest stands for them all.
        LatchCase{"LatestUnseenPressStandsForTheEarlierOnes",
                  {in(1), in(0), in(2), in(0), status(2), status(0)}},
        LatchCase{"ReleasedLeftGivesWayToTheRightPressedAfterIt",
                  {in(1), in(3), in(2), status(2), status(2)}}),
    [](const auto& info) { return info.param.name; });

// Clicks made while nobody asked are reported where the latest one was made, even when the
// pointer has moved on since; once seen, the current position is reported again.
TEST(ButtonLatch, UnseenPressIsReportedWhereItWasMade) {
  ButtonLatch latch;
  latch = latch_after_input(latch, 1, 10, 20);
  latch = latch_after_input(latch, 0, 10, 20);
  latch = latch_after_input(latch, 1, 300, 400);
  latch = latch_after_input(latch, 0, 300, 400);
  EXPECT_EQ(x_reported(latch, 600), 300);
  EXPECT_EQ(y_reported(latch, 470), 400);
  latch = latch_after_status(latch);
  EXPECT_EQ(x_reported(latch, 600), 600);
  EXPECT_EQ(y_reported(latch, 470), 470);
}

}  // namespace
}  // namespace platform::mouse_rules
