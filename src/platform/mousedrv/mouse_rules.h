// The mouse driver's state rules as plain functions: visibility counter, ranges and clamping,
// press latching. No host access here, so every rule is tested as a table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/framebuffer/framebuffer.h"

namespace platform::mouse_rules {

// The pointer is visible while the counter is 0 and hidden below it; after a reset it is -1.
inline constexpr int kCounterAfterReset = -1;
inline constexpr int kLowestCounter = -32768;

constexpr int counter_after_show(int counter) {
  return std::min(counter + 1, 0);
}
constexpr int counter_after_hide(int counter) {
  return std::max(counter - 1, kLowestCounter);
}
constexpr bool pointer_visible(int counter) {
  return counter == 0;
}

// Register values are unsigned words; the driver treats coordinates as signed ones.
constexpr int coordinate_from_register(std::uint16_t value) {
  return static_cast<std::int16_t>(value);
}

struct Range {
  int min = 0;
  int max = 0;
};

// A range given with its ends the wrong way round is taken the right way round.
constexpr Range range_from_registers(std::uint16_t low, std::uint16_t high) {
  const int a = coordinate_from_register(low);
  const int b = coordinate_from_register(high);
  return {std::min(a, b), std::max(a, b)};
}

constexpr int clamp_to(Range range, int value) {
  return std::clamp(value, range.min, range.max);
}

inline constexpr Range kWholeWidth{0, kScreenWidthPx - 1};
inline constexpr Range kWholeHeight{0, kScreenHeightPx - 1};
inline constexpr int kResetX = kScreenWidthPx / 2;
inline constexpr int kResetY = kScreenHeightPx / 2;

// Buttons as the host reports them, and the press that no status call has seen yet. A press
// released before the next status call is still reported down by that one call, so a click
// whose press and release come together is never lost; of presses that came while nobody
// asked, only the latest is kept, with the position it was made at, so clicks made while the
// program was busy do not pile up.
struct ButtonLatch {
  std::uint16_t down = 0;
  std::uint16_t unseen_press = 0;  // the buttons of the latest press no status call saw
  int press_x = 0;                 // where that press was made
  int press_y = 0;
};

constexpr ButtonLatch latch_after_input(ButtonLatch latch, std::uint16_t buttons_now, int x,
                                        int y) {
  const auto pressed = static_cast<std::uint16_t>(buttons_now & ~latch.down);
  if (pressed != 0) {
    latch.unseen_press = pressed;
    latch.press_x = x;
    latch.press_y = y;
  }
  latch.down = buttons_now;
  return latch;
}

constexpr std::uint16_t buttons_reported(ButtonLatch latch) {
  return latch.down | latch.unseen_press;
}

// An unseen press is reported where it was made; otherwise the position is the current one.
constexpr int x_reported(ButtonLatch latch, int x) {
  return latch.unseen_press != 0 ? latch.press_x : x;
}
constexpr int y_reported(ButtonLatch latch, int y) {
  return latch.unseen_press != 0 ? latch.press_y : y;
}

constexpr ButtonLatch latch_after_status(ButtonLatch latch) {
  latch.unseen_press = 0;
  return latch;
}

}  // namespace platform::mouse_rules
