// Mouse input: the driver operations and the mouse state, the pointer start-up, the click wait.
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "program_state.h"

namespace {

// Each test starts from reset globals with graphics on and the pointer not yet initialised; a test
// calls Mouse_Initialize or MouseStartUp itself.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  platform::fakes::FakeHost fakes;
};

TEST_F(MouseTest, ResetReportsAnInstalledDriver) {
  Mouse_Initialize();
  EXPECT_EQ(mouse_flag, -1);
}

struct ButtonCase {
  std::uint16_t buttons;
};

TEST_F(MouseTest, StatusReportsButtonsAndPosition) {
  Mouse_Initialize();
  // The x position changes with the buttons (3 gives 103), so a value left over from the previous
  // status call would be noticed. Ending with 0 checks that a release is reported as well.
  for (std::uint16_t buttons : {1, 2, 3, 4, 0}) {
    fakes.pointer.push(buttons, 100 + buttons, 200);
    Mouse_Status();
    EXPECT_EQ(mouse_button, buttons);
    EXPECT_EQ(mouse_x, 100 + buttons);
    EXPECT_EQ(mouse_y, 200);
  }
}

TEST_F(MouseTest, HideAfterStatusKeepsTheButtonWordAndTheState) {
  Mouse_Initialize();
  fakes.pointer.push(2, 50, 60);
  Mouse_Status();
  Mouse_Hide();
  Mouse_Show();
  // The button word is still in the register after two further driver calls, so neither hide nor
  // show may overwrite it.
  EXPECT_EQ(regs.x.bx, 2);
  EXPECT_EQ(mouse_button, 2);
  EXPECT_EQ(mouse_x, 50);
  EXPECT_EQ(mouse_y, 60);
}

TEST_F(MouseTest, ShowNeverRaisesTheCounterAboveZero) {
  Mouse_Initialize();
  EXPECT_FALSE(fakes.pointer.cursor_visible) << "a reset hides the pointer";
  // The second show must not count. If the counter rose to 1, the single hide below would only
  // bring it back to 0 and the pointer would stay visible.
  Mouse_Show();
  Mouse_Show();
  EXPECT_TRUE(fakes.pointer.cursor_visible);
  Mouse_Hide();
  EXPECT_FALSE(fakes.pointer.cursor_visible);
}

TEST_F(MouseTest, StartUpFindsTheDriver) {
  MouseStartUp();
  EXPECT_NE(mouse_flag, 0);
  EXPECT_EQ(mouse_minx, 0);
  // The limits are inclusive: 639 and 479 are the last column and row of a 640 by 480 screen.
  EXPECT_EQ(mouse_maxx, 639);
  EXPECT_EQ(mouse_miny, 0);
  EXPECT_EQ(mouse_maxy, 479);
}

TEST_F(MouseTest, StartUpWithoutAMouseExplainsAndEndsWithOne) {
  fakes.remove_pointer();
  dulm_test::enter_graphics();
  // MouseStartUp ends the program here instead of returning, so it runs inside exit_status_of,
  // which hands back the status.
  auto status = dulm_test::exit_status_of([] { MouseStartUp(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(mouse_flag, 0);
  EXPECT_NE(fakes.console.output.find(
                "This program needs a mouse, and no mouse was found.\nPress any key to halt:"),
            std::string::npos);
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed, the text screen shown";
}

struct WaitCase {
  const char* label;
  std::vector<std::uint16_t> states;  // button states in the order the polls see them
  std::uint16_t ends_with;            // 0: the wait never ends
};

class ClickWaitTest : public MouseTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ClickWaitTest, EndsOnlyOnExactlyLeftOrRight) {
  Mouse_Initialize();
  for (auto buttons : GetParam().states) {
    fakes.pointer.push(buttons, 10, 20);
  }
  // exit_status_of comes back even when the wait never ends, so only a flag set after MouseManager
  // tells the two outcomes apart.
  bool returned = false;
  dulm_test::exit_status_of([&] {
    MouseManager();
    returned = true;
  });
  if (GetParam().ends_with == 0) {
    EXPECT_FALSE(returned);
    EXPECT_TRUE(fakes.pointer.cursor_visible) << "the pointer shows throughout the wait";
    return;
  }
  ASSERT_TRUE(returned);
  EXPECT_EQ(mouse_button, GetParam().ends_with);
  EXPECT_EQ(regs.x.bx, GetParam().ends_with);
  EXPECT_FALSE(fakes.pointer.cursor_visible) << "hidden once the wait returns";
  // A wait that ended too early would leave states in the script: with 3, 3, 2, stopping at the
  // first 3 would leave two.
  EXPECT_TRUE(fakes.pointer.script.empty()) << "ends at the first poll that qualifies";
}

// The button word is a sum of bits, 1 left, 2 right and 4 middle. Only the exact values 1 and 2
// end the wait, so 5 (left with middle) and 3 (left with right) do not.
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
  fakes.pointer.push(1, 50, 44);
  MouseManager();
  // The script is used up by now; one idle answer allows the second wait a single poll, which
  // reports the last state again.
  fakes.pointer.idle_answers = 1;
  MouseManager();  // the button is still down: the driver reports it at the first poll
  EXPECT_EQ(mouse_button, 1);
  EXPECT_EQ(mouse_x, 50);
}

}  // namespace
