// The font sheets against their golden images: every glyph of the three fonts, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>

#include "font_sheet.h"
#include "image_compare.h"

namespace {

TEST(FontSheet, MatchesTheGoldenImage) {
  const auto actual = std::make_unique<platform::Framebuffer>();
  font_tests::draw_font_sheet(*actual);
  EXPECT_EQ(testing_images::compare_with_golden(*actual, FONT_TESTS_DIR "/expected/font_sheet.png"),
            "");
}

TEST(FontSheet, Latin1MatchesTheGoldenImage) {
  const auto actual = std::make_unique<platform::Framebuffer>();
  font_tests::draw_latin1_sheet(*actual);
  EXPECT_EQ(
      testing_images::compare_with_golden(*actual, FONT_TESTS_DIR "/expected/latin1_sheet.png"),
      "");
}

}  // namespace
