// The font sheet against its golden image: every glyph of the three fonts, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>

#include "font_sheet.h"

namespace {

constexpr const char* kExpected = FONT_TESTS_DIR "/expected/font_sheet.png";
constexpr const char* kActual = FONT_TESTS_DIR "/expected/font_sheet-ACTUAL.png";

TEST(FontSheet, MatchesTheGoldenImage) {
  const auto actual = std::make_unique<platform::Framebuffer>();
  font_tests::draw_font_sheet(*actual);
  const auto expected = font_tests::read_png(kExpected);
  // Stops the test here, since the loop below dereferences the image.
  ASSERT_TRUE(expected) << "cannot read " << kExpected;

  int differing = 0;
  std::string first;
  for (int y = 0; y < platform::kScreenHeightPx; ++y) {
    for (int x = 0; x < platform::kScreenWidthPx; ++x) {
      // The counter rises for each differing pixel, but the second condition holds only at the
      // first one, so first keeps the topmost, then leftmost, difference.
      if (actual->at(x, y) != expected->at(x, y) && differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  // The drawing is saved only on a mismatch, for comparison with the expected image.
  if (differing > 0) {
    font_tests::write_png(*actual, kActual);
  }
  EXPECT_EQ(differing, 0) << "first at " << first << "; the drawing is in " << kActual;
}

}  // namespace
