// The click dispatch tests' fixture: the list screen of 30 names drawn over fakes, and clicks
// as the click wait leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "mouse/mouse.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/selection.h"

// The colours the screen is drawn in.
constexpr int kGreen = 2, kDarkGrey = 8, kYellow = 14, kWhite = 15;

inline std::vector<std::string> names(int count) {
  return dulm_test::numbered_names("N", count);
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
    dulm_test::set_catalogue(names(30), "/sounds/");
    Draw_Screen();
  }
  // The state a click wait leaves behind: position and button word of the last poll.
  static std::int16_t click(int x, int y, std::uint16_t buttons = 1) {
    mouse_x = static_cast<std::int16_t>(x);
    mouse_y = static_cast<std::int16_t>(y);
    mouse_button = static_cast<std::int16_t>(buttons);
    regs.x.bx = buttons;
    return Chk_Btn();
  }
  static bool name_field_has_white() {
    for (int y = 430; y <= 448; y++) {
      for (int x = 181; x <= 299; x++) {
        if (platform::framebuffer().at(x, y) == kWhite) {
          return true;
        }
      }
    }
    return false;
  }
  platform::fakes::FakeHost fakes;
};
