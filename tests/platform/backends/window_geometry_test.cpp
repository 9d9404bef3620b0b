// The window's whole-number scale, its letterbox, and the way back from window positions to
// framebuffer pixels.
#include "platform/backends/window_geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform::display {
namespace {

// Three tables check the window arithmetic: the scale a first window takes on a desktop, the box
// the picture fills in a window of a given size, and the framebuffer pixel under a pointer
// position. A row's name serves both as the suffix of its test's name and as its text in failure
// messages. The mapping rows use boxes written out here, not ones from letterbox_for, so a mistake
// in the letterbox does not show up as a failed mapping. No state passes between rows.
struct FirstScaleCase {
  std::string name;
  int desktop_width_px, desktop_height_px;
  int scale;
};
// GoogleTest finds this overload by the argument's namespace, so it has to stay beside the struct.
// Without it a failing row prints as raw bytes.
void PrintTo(const FirstScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstScaleTest : public ::testing::TestWithParam<FirstScaleCase> {};

TEST_P(FirstScaleTest, TakesTheLargestMultipleThatFitsComfortably) {
  const FirstScaleCase& c = GetParam();
  EXPECT_EQ(first_scale(c.desktop_width_px, c.desktop_height_px), c.scale);
}

// Fitting is not enough: 1280 × 960 holds the picture exactly twice and still expects 1, while
// 1920 × 1080 leaves room around 1280 × 960 and expects 2. A desktop smaller than the picture
// keeps 1, not 0. GoogleTest requires the names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Desktops, FirstScaleTest,
                         ::testing::Values(FirstScaleCase{"Small", 800, 600, 1},
                                           FirstScaleCase{"ExactlyTwiceIsNotComfortable", 1280, 960,
                                                          1},
                                           FirstScaleCase{"FullHd", 1920, 1080, 2},
                                           FirstScaleCase{"Xvfb", 1600, 1200, 2},
                                           FirstScaleCase{"Wide4K", 3840, 2160, 4},
                                           FirstScaleCase{"TinyStillOne", 320, 200, 1}),
                         [](const auto& info) { return info.param.name; });

struct LetterboxCase {
  std::string name;
  int window_width_px, window_height_px;
  Letterbox box;
};
void PrintTo(const LetterboxCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

// The picture at a whole scale, its top-left corner at (left, top).
constexpr Letterbox whole(int left_px, int top_px, int scale) {
  return {left_px, top_px, kScreenWidthPx * scale, kScreenHeightPx * scale};
}

TEST_P(LetterboxTest, CentresTheLargestWholeScaleOrTheWholePictureScaledDown) {
  const LetterboxCase& c = GetParam();
  const Letterbox box = letterbox_for(c.window_width_px, c.window_height_px);
  EXPECT_EQ(box.left_px, c.box.left_px);
  EXPECT_EQ(box.top_px, c.box.top_px);
  EXPECT_EQ(box.width_px, c.box.width_px);
  EXPECT_EQ(box.height_px, c.box.height_px);
  // The two bounds depend on the window alone, so they also catch a row whose expected box is
  // itself too large.
  EXPECT_LE(box.left_px + box.width_px, c.window_width_px) << "never cropped";
  EXPECT_LE(box.top_px + box.height_px, c.window_height_px) << "never cropped";
}

// AlmostTriple is one pixel short of 1920 × 1440, so the scale stays 2 and the odd spare pixel
// rounds down: (1919 - 1280) / 2 = 319. WideButLow is one row short of scale 1: 479 * 640 / 480
// gives 638, and 638 * 480 / 640 gives 478. Tiny expects a height of 1 where rounding down alone
// would give 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxTest,
    ::testing::Values(LetterboxCase{"Exact", 640, 480, whole(0, 0, 1)},
                      LetterboxCase{"ExactDouble", 1280, 960, whole(0, 0, 2)},
                      LetterboxCase{"BarsLeftAndRight", 1920, 1080, whole(320, 60, 2)},
                      LetterboxCase{"BarsAboveAndBelow", 1300, 1200, whole(10, 120, 2)},
                      LetterboxCase{"AlmostTriple", 1919, 1439, whole(319, 239, 2)},
                      LetterboxCase{"WideButLow", 1000, 479, {181, 0, 638, 478}},
                      LetterboxCase{"ShrunkBarsLeftAndRight", 500, 300, {50, 0, 400, 300}},
                      LetterboxCase{"ShrunkBarsAboveAndBelow", 320, 400, {0, 80, 320, 240}},
                      LetterboxCase{"Tiny", 1, 1, {0, 0, 1, 1}}),
    [](const auto& info) { return info.param.name; });

struct MappingCase {
  std::string name;
  Letterbox box;
  int window_x_px, window_y_px;
  PixelPosition pixel;
};
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.name;
}

class PointerMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PointerMappingTest, GivesTheFramebufferPixelUnderThePointer) {
  const MappingCase& c = GetParam();
  const PixelPosition pixel = framebuffer_pixel(c.box, c.window_x_px, c.window_y_px);
  EXPECT_EQ(pixel.x_px, c.pixel.x_px);
  EXPECT_EQ(pixel.y_px, c.pixel.y_px);
}

// The bars are half of what the doubled picture leaves: (1920 - 1280) / 2 = 320 and (1080 - 960) /
// 2 = 60.
constexpr Letterbox kDoubleWithBars = whole(320, 60, 2);  // at 2× in a 1920 × 1080 window
constexpr Letterbox kShrunk{50, 0, 400, 300};             // in a 500 × 300 window

// The box's corner comes off first, then the scale: 421 - 320 = 101 is pixel 50 at 2×. Column 1600
// is the first one past the picture, would be pixel 640, and clamps to 639. In the shrunk box 255
// * 640 / 400 = 408, and its last column 399 reaches 638, so pixel 639 comes from the bar beside
// it.
INSTANTIATE_TEST_SUITE_P(
    Positions, PointerMappingTest,
    ::testing::Values(MappingCase{"UnscaledCorner", whole(0, 0, 1), 639, 479, {639, 479}},
                      MappingCase{"DoubleFirstPixel", whole(0, 0, 2), 1, 1, {0, 0}},
                      MappingCase{"DoubleSecondPixel", whole(0, 0, 2), 2, 3, {1, 1}},
                      MappingCase{"DoubleLastPixel", whole(0, 0, 2), 1279, 959, {639, 479}},
                      MappingCase{"TripleInside", whole(0, 0, 3), 152, 131, {50, 43}},
                      MappingCase{"LetterboxOrigin", kDoubleWithBars, 320, 60, {0, 0}},
                      MappingCase{"LetterboxInside", kDoubleWithBars, 421, 147, {50, 43}},
                      MappingCase{"LeftBarClamps", kDoubleWithBars, 0, 500, {0, 220}},
                      MappingCase{"JustLeftOfThePicture", kDoubleWithBars, 319, 59, {0, 0}},
                      MappingCase{"RightBarClamps", kDoubleWithBars, 1919, 1079, {639, 479}},
                      MappingCase{"JustRightOfThePicture", kDoubleWithBars, 1600, 1020, {639, 479}},
                      MappingCase{"OutsideTheWindow", kDoubleWithBars, -50, 5000, {0, 479}},
                      MappingCase{"ShrunkOrigin", kShrunk, 50, 0, {0, 0}},
                      MappingCase{"ShrunkPlayButton", kShrunk, 50 + 255, 275, {408, 440}},
                      MappingCase{"ShrunkLastPixel", kShrunk, 449, 299, {638, 478}},
                      MappingCase{"ShrunkRightBar", kShrunk, 499, 150, {639, 240}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace platform::display
