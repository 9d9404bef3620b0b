// The window's mode: every call from every mode, as one table.
#include <gtest/gtest.h>

#include "platform/session/window_mode.h"

namespace platform {
namespace {

// The one-letter names keep each table row on one line. Their order is the one the rows of results
// follow.
constexpr WindowMode C = WindowMode::Closed;
constexpr WindowMode G = WindowMode::Graphics;
constexpr WindowMode T = WindowMode::Text;
constexpr WindowMode R = WindowMode::Released;

// The place in `after` is the mode's numeric value, since the test casts 0 to 3 to WindowMode.
// Reordering the enumerators means reordering every row here.
struct Row {
  ModeCall call;
  WindowMode after[4];  // from Closed, Graphics, Text, Released
};

// Restorecrtmode and Setgraphmode leave Closed and Released as they are, while Initgraph and
// FailedStart lead to one mode from anywhere.
constexpr Row kTable[] = {
    {ModeCall::Initgraph, {G, G, G, G}},      {ModeCall::FailedStart, {C, C, C, C}},
    {ModeCall::Restorecrtmode, {C, T, T, R}}, {ModeCall::Setgraphmode, {C, G, G, R}},
    {ModeCall::Closegraph, {C, R, R, R}},
};

TEST(WindowModeTest, EveryCallFromEveryModeLeadsWhereTheTableSays) {
  for (const Row& row : kTable) {
    for (int from = 0; from < 4; ++from) {
      EXPECT_EQ(mode_after(static_cast<WindowMode>(from), row.call), row.after[from])
          << "call " << static_cast<int>(row.call) << " from mode " << from;
    }
  }
}

TEST(WindowModeTest, TheQuestionsFollowTheModeAndTheCountsItsChanges) {
  // The mode and its counts belong to the whole process, so the test resets them at both ends.
  reset_window_mode();
  EXPECT_FALSE(window_open());
  apply_mode_call(ModeCall::Initgraph);
  EXPECT_TRUE(graphics_shown() && graphics_installed() && !text_screen_shown());
  apply_mode_call(ModeCall::Restorecrtmode);
  EXPECT_TRUE(text_screen_shown() && graphics_installed() && !graphics_shown());
  apply_mode_call(ModeCall::Restorecrtmode);  // no change
  EXPECT_EQ(mode_changes(), 2u);
  apply_mode_call(ModeCall::Setgraphmode);
  apply_mode_call(ModeCall::Setgraphmode);  // graphics brought back again, no mode change
  EXPECT_EQ(graphics_returns(), 2u);
  // The three changes are Closed to Graphics, Graphics to Text and Text to Graphics. The repeated
  // Setgraphmode adds only to the returns.
  EXPECT_EQ(mode_changes(), 3u);
  apply_mode_call(ModeCall::Closegraph);
  EXPECT_TRUE(window_open() && text_screen_shown() && !graphics_installed());
  reset_window_mode();
  EXPECT_EQ(window_mode(), WindowMode::Closed);
  EXPECT_EQ(mode_changes(), 0u);
}

}  // namespace
}  // namespace platform
