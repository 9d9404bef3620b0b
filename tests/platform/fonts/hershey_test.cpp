// mkchr's conversion: .jhf records, mapping to font units, the fixes the data needs.
#include <gtest/gtest.h>

#include "font_test_support.h"
#include "hershey.h"

namespace {

using Command = platform::fonts::StrokeFont::Command;
using mkchr::FontRecipe;
using mkchr::HersheyGlyph;

constexpr FontRecipe kFullSize{"TEST", {1, 1}, 21, -7};
constexpr FontRecipe kThirdSize{"TEST", {1, 3}, 7, -2};

TEST(Hershey, ParsesRecordsWithPenUpsAndWrappedLines) {
  // Space (bounds only), then a record wrapped over two lines with one pen-up.
  const auto glyphs = mkchr::parse_jhf("12345  1JZ\n    1  6MWRF\nR[ RMWOW\n", 2);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].left, -8);
  EXPECT_EQ(glyphs[0].right, 8);
  EXPECT_TRUE(glyphs[0].polylines.empty());
  EXPECT_EQ(glyphs[1].polylines, (std::vector<std::vector<HersheyGlyph::Point>>{
                                     {{0, -12}, {0, 9}}, {{-5, 5}, {-3, 5}}}));
}

TEST(Hershey, RejectsShortOrMalformedData) {
  EXPECT_THROW(mkchr::parse_jhf("    1  5MWRF", 1), std::runtime_error);
  EXPECT_THROW(mkchr::parse_jhf("    1  1JZ", 2), std::runtime_error);
  EXPECT_THROW(mkchr::parse_jhf("    1 xxJZ", 1), std::runtime_error);
}

TEST(Hershey, MapsFromTheLeftBoundAndTheBaseline) {
  // A stem from the cap line to the baseline at the centre, then a point below the baseline.
  const HersheyGlyph stem{-5, 5, {{{0, -12}, {0, 9}}, {{2, 16}, {3, 16}}}};
  const auto font = mkchr::to_stroke_font({stem}, kFullSize);
  EXPECT_EQ(font.glyphs[0].advance, 10);
  EXPECT_EQ(font.glyphs[0].commands,
            (std::vector<Command>{{false, 5, 21}, {true, 5, 0}, {false, 7, -7}, {true, 8, -7}}));
}

TEST(Hershey, ThirdSizeRoundsAndKeepsCollapsedDots) {
  // At 1/3 the two points of the second line round to one: it stays as a dot.
  const HersheyGlyph glyph{-4, 4, {{{-4, -12}, {4, 16}}, {{0, 9}, {0, 8}}}};
  const auto font = mkchr::to_stroke_font({glyph}, kThirdSize);
  EXPECT_EQ(font.glyphs[0].advance, 3);  // round(8 / 3)
  EXPECT_EQ(font.glyphs[0].commands,
            (std::vector<Command>{{false, 0, 7}, {true, 3, -2}, {false, 1, 0}, {true, 1, 0}}));
}

TEST(Hershey, DropsRepeatedPointsAfterRounding) {
  const HersheyGlyph glyph{0, 9, {{{0, 9}, {1, 9}, {3, 9}}}};
  const auto font = mkchr::to_stroke_font({glyph}, kThirdSize);
  EXPECT_EQ(font.glyphs[0].commands, (std::vector<Command>{{false, 0, 0}, {true, 1, 0}}));
}

TEST(Hershey, WidensAGlyphNarrowerThanItsInk) {
  // As rowmant's 'J': both bounds at −8 while the ink spans −6 … 6.
  const HersheyGlyph narrow{-8, -8, {{{-6, 0}, {6, 0}}}};
  const auto font = mkchr::to_stroke_font({narrow}, kFullSize);
  EXPECT_EQ(font.glyphs[0].advance, 16);
  EXPECT_EQ(font.glyphs[0].commands, (std::vector<Command>{{false, 2, 9}, {true, 14, 9}}));
}

TEST(Hershey, RealDataConvertsAndRoundTrips) {
  struct Case {
    const char* file;
    FontRecipe recipe;
    int advance_of_J;
  };
  for (const Case& c : {Case{"rowmant.jhf", kFullSize, 16}, Case{"rowmans.jhf", kThirdSize, 5}}) {
    SCOPED_TRACE(c.file);
    const auto bytes = font_tests::read_bytes(std::filesystem::path(HERSHEY_DATA_DIR) / c.file);
    const auto glyphs = mkchr::parse_jhf(std::string(bytes.begin(), bytes.end()), 95);
    const auto font = mkchr::to_stroke_font(glyphs, c.recipe);
    EXPECT_EQ(font.glyphs['J' - 32].advance, c.advance_of_J);
    EXPECT_EQ(platform::fonts::parse_stroke_font(platform::fonts::serialize_stroke_font(font, "")),
              font);
  }
}

}  // namespace
