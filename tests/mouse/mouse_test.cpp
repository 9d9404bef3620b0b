// Mouse input: the driver operations and the mouse state, the pointer start-up, the click wait.
#include <gtest/gtest.h>

#include "driver_call_record.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/graphics/showing.h"
#include "program_state.h"

namespace {

// The fixture the mouse tests share. `fakes` is a member, so each test gets a host of its own,
// already in place when SetUp runs. SetUp resets the program's globals before graphics starts,
// since the mouse variables and `regs` would otherwise carry over from the test before.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
    // On screen already: what is scripted from here on is input the user gave while seeing it.
    platform::present_if_graphics();
  }
  platform::fakes::FakeHost fakes;
};

TEST_F(MouseTest, ResetReportsAnInstalledDriver) {
  Mouse_Initialize();
  EXPECT_EQ(mouse_flag, -1);
}

TEST_F(MouseTest, StatusReportsButtonsAndPosition) {
  Mouse_Initialize();
  // The released state comes last, so a status call that kept an old button would fail; x moves
  // with the buttons (4 gives 104, then 0 gives 100), so a stale position shows as well.
  for (std::uint16_t buttons : {1, 2, 3, 4, 0}) {
    fakes.events.push(buttons, 100 + buttons, 200);
    Mouse_Status();
    EXPECT_EQ(mouse_button, buttons);
    EXPECT_EQ(mouse_x, 100 + buttons);
    EXPECT_EQ(mouse_y, 200);
  }
}

// Hide and Show go through the same `regs` block as the status call, so bx must still hold the 2
// it reported after both.
TEST_F(MouseTest, HideAfterStatusKeepsTheButtonWordAndTheState) {
  Mouse_Initialize();
  fakes.events.push(2, 50, 60);
  Mouse_Status();
  Mouse_Hide();
  Mouse_Show();
  EXPECT_EQ(regs.x.bx, 2);
  EXPECT_EQ(mouse_button, 2);
  EXPECT_EQ(mouse_x, 50);
  EXPECT_EQ(mouse_y, 60);
}

// The reset leaves the driver's counter at -1 and the first Show raises it to 0, where the second
// must leave it. Had it climbed to 1, the single Hide would only bring it back to 0 and the
// pointer would still show.
TEST_F(MouseTest, ShowNeverRaisesTheCounterAboveZero) {
  Mouse_Initialize();
  EXPECT_FALSE(fakes.events.cursor_visible) << "a reset hides the pointer";
  Mouse_Show();
  Mouse_Show();
  EXPECT_TRUE(fakes.events.cursor_visible);
  Mouse_Hide();
  EXPECT_FALSE(fakes.events.cursor_visible);
}

TEST_F(MouseTest, StartUpFindsTheDriver) {
  MouseStartUp();
  EXPECT_NE(mouse_flag, 0);
  EXPECT_EQ(mouse_minx, 0);
  EXPECT_EQ(mouse_maxx, 639);
  EXPECT_EQ(mouse_miny, 0);
  EXPECT_EQ(mouse_maxy, 479);
}

TEST_F(MouseTest, StartUpWithoutAMouseExplainsAndEndsWithOne) {
  fakes.remove_mouse_driver();
  dulm_test::enter_graphics();
  // The start-up ends the program here, so it runs inside exit_status_of, which hands back the
  // status and lets the checks below go on.
  auto status = dulm_test::exit_status_of([] { MouseStartUp(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(mouse_flag, 0);
  EXPECT_EQ(fakes.console.output,
            "<CLS>This program needs a mouse, and no mouse was found.\nPress any key to halt:")
      << "the text screen is cleared before the message";
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed, the text screen shown";
}

// What each operation hands the driver: its function number in ax, the fields it sets, and
// every other field as the block already held it; and the block that comes back is kept.
struct OperationCase {
  // Becomes the end of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* label;
  void (*operation)();
  unsigned short function;
  unsigned short cx, dx;  // handed in
};

// Values no operation sets: a case that expects them says the operation leaves cx and dx alone.
constexpr unsigned short kHeldCx = 0xC3C3, kHeldDx = 0xD4D4;

class DriverOperationTest : public MouseTest,
                            public ::testing::WithParamInterface<OperationCase> {};

TEST_P(DriverOperationTest, CallsItsFunctionWithItsFieldsSet) {
  Mouse_Initialize();
  // All six values differ, so a mixed-up field shows: Setrangev must hand over 13 and 466, not the
  // 11 and 622 of the horizontal range.
  mouse_minx = 11;
  mouse_maxx = 622;
  mouse_miny = 13;
  mouse_maxy = 466;
  mouse_x = 101;
  mouse_y = 202;
  // Every register gets its own pattern, and `expected` departs from it only in ax, cx and dx, so
  // a change to any other register fails the comparison.
  regs.x = WORDREGS{0xA1A1, 0xB2B2, kHeldCx, kHeldDx, 0x5E5E, 0xD1D1, 0x0C0C, 0xF0F0};
  WORDREGS expected = regs.x;
  expected.ax = GetParam().function;
  expected.cx = GetParam().cx;
  expected.dx = GetParam().dx;
  fakes.events.push(0, 10, 20);  // for the status call
  // Drops the reset made by Mouse_Initialize above, which would otherwise count as a second call.
  dulm_test::driver_calls().clear();

  GetParam().operation();

  const auto& calls = dulm_test::driver_calls();
  ASSERT_EQ(calls.size(), 1u) << "one driver call";
  EXPECT_EQ(calls[0].interrupt_number, 0x33);
  EXPECT_EQ(dulm_test::to_string(calls[0].in), dulm_test::to_string(expected));
  EXPECT_EQ(dulm_test::to_string(regs.x), dulm_test::to_string(calls[0].out))
      << "regs holds what came back";
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DriverOperationTest,
    ::testing::Values(OperationCase{"Initialize", Mouse_Initialize, 0, kHeldCx, kHeldDx},
                      OperationCase{"Show", Mouse_Show, 1, kHeldCx, kHeldDx},
                      OperationCase{"Hide", Mouse_Hide, 2, kHeldCx, kHeldDx},
                      OperationCase{"Status", Mouse_Status, 3, kHeldCx, kHeldDx},
                      OperationCase{"Setposition", Mouse_Setposition, 4, 101, 202},
                      OperationCase{"Setrangeh", Mouse_Setrangeh, 7, 11, 622},
                      OperationCase{"Setrangev", Mouse_Setrangev, 8, 13, 466}),
    [](const auto& info) { return std::string(info.param.label); });

// The start-up's calls in order, each handed the block the previous one left with its own
// fields set: the reset, the ranges from the clip rectangle, the position.
TEST_F(MouseTest, StartUpResetsThenSetsTheRangesAndThePosition) {
  // The clip rectangle is global. It is put back before the first ASSERT, because a failing ASSERT
  // leaves the test at once and would skip the restoring.
  const std::int16_t saved[] = {clipx1, clipy1, clipx2, clipy2};
  clipx1 = 10;
  clipy1 = 20;
  clipx2 = 600;
  clipy2 = 400;
  dulm_test::driver_calls().clear();
  MouseStartUp();
  clipx1 = saved[0];
  clipy1 = saved[1];
  clipx2 = saved[2];
  clipy2 = saved[3];

  const auto calls = dulm_test::driver_calls();
  ASSERT_EQ(dulm_test::driver_functions(), (std::vector<unsigned short>{0, 7, 8, 4}));
  // Row i - 1 belongs to call i, as the reset has no row. The last row takes the position the
  // start-up chose, which is only held to the rectangle's bounds further down.
  const struct {
    unsigned short cx, dx;
  } fields[] = {{10, 600},
                {20, 400},
                {static_cast<unsigned short>(mouse_x), static_cast<unsigned short>(mouse_y)}};
  for (std::size_t i = 1; i < calls.size(); i++) {
    SCOPED_TRACE("call " + std::to_string(i));
    // For call 2 this is what call 1 returned, with ax 8, cx 20 and dx 400; ax can come from the
    // call itself because the function numbers were checked above.
    WORDREGS expected = calls[i - 1].out;
    expected.ax = calls[i].in.ax;
    expected.cx = fields[i - 1].cx;
    expected.dx = fields[i - 1].dx;
    EXPECT_EQ(dulm_test::to_string(calls[i].in), dulm_test::to_string(expected));
  }
  EXPECT_GE(mouse_x, 10) << "the position lies in the rectangle";
  EXPECT_LE(mouse_x, 600);
  EXPECT_GE(mouse_y, 20);
  EXPECT_LE(mouse_y, 400);
}

// `ends_with` is also the button expected afterwards; 0 is free to mean no end, as a wait cannot
// end with no button down.
struct WaitCase {
  const char* label;
  std::vector<std::uint16_t> states;  // button states in the order the polls see them
  std::uint16_t ends_with;            // 0: the wait never ends
};

class ClickWaitTest : public MouseTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ClickWaitTest, EndsOnlyOnExactlyLeftOrRight) {
  Mouse_Initialize();
  for (auto buttons : GetParam().states) {
    fakes.events.push(buttons, 10, 20);
  }
  // Tells the two outcomes apart: a wait that never ends is left through exit_status_of once the
  // script has run out, without reaching the assignment.
  bool returned = false;
  dulm_test::exit_status_of([&] {
    MouseManager();
    returned = true;
  });
  if (GetParam().ends_with == 0) {
    EXPECT_FALSE(returned);
    EXPECT_TRUE(fakes.events.cursor_visible) << "the pointer shows throughout the wait";
    return;
  }
  ASSERT_TRUE(returned);
  EXPECT_EQ(mouse_button, GetParam().ends_with);
  EXPECT_EQ(regs.x.bx, GetParam().ends_with);
  EXPECT_FALSE(fakes.events.cursor_visible) << "hidden once the wait returns";
  // An end that came too early would leave events behind: {3, 3, 2} ended at its first 3 would
  // leave two.
  EXPECT_TRUE(fakes.events.script.empty()) << "ends at the first poll that qualifies";
}

// The button word is compared whole, not bit by bit: 3 is both buttons, and 5, 6 and 7 contain
// left or right together with the middle one (4), so none of them ends the wait.
INSTANTIATE_TEST_SUITE_P(Cases, ClickWaitTest,
                         ::testing::Values(WaitCase{"left", {0, 0, 1}, 1},
                                           WaitCase{"right", {0, 2}, 2},
                                           WaitCase{"both_then_right_alone", {3, 3, 2}, 2},
                                           WaitCase{"both_then_left_alone", {3, 1}, 1},
                                           WaitCase{"middle_never", {4, 0, 4, 6, 5, 7}, 0},
                                           WaitCase{"moves_only", {0, 0, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MouseTest, HeldButtonEndsTheNextWaitAtOnce) {
  Mouse_Initialize();
  fakes.events.push(1, 50, 44);
  MouseManager();
  // No new event is pushed, so the second wait must end on the state the first one left, with no
  // release in between.
  fakes.events.idle_answers = 1;
  MouseManager();  // the button is still down: the driver reports it at the first poll
  EXPECT_EQ(mouse_button, 1);
  EXPECT_EQ(mouse_x, 50);
}

}  // namespace
