// Flood fill and rectangle outlines on the framebuffer, as tables of cases.
#include "platform/framebuffer/framebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Outline colour of the cases. It differs from kFill and from the 0 that a new Framebuffer holds,
// so a pixel's value tells whether it is border, filled or untouched.
constexpr std::uint8_t kBorder = 15;
constexpr std::uint8_t kFill = 2;
constexpr int kAllPixels = kScreenWidthPx * kScreenHeightPx;

// Scans the whole screen, so a count also catches paint that landed where no probe looks.
int count_colour(const Framebuffer& frame, std::uint8_t colour) {
  return static_cast<int>(std::count(frame.pixels().begin(), frame.pixels().end(), colour));
}

struct Probe {
  int x, y;
  std::uint8_t colour;
};

// One row of the flood fill table: draw prepares the picture, the fill starts at the seed, then
// the count and the probes are checked. The count includes pixels that draw itself had already set
// to kFill.
struct FillCase {
  std::string name;
  std::function<void(Framebuffer&)> draw;
  int seed_x, seed_y;
  std::uint8_t border;
  int fill_pixels_after;  // pixels holding kFill afterwards
  std::vector<Probe> probes;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.name;
}

// Corners are inclusive, so the box covers 11 × 11 = 121 pixels: 40 of outline around 9 × 9 = 81
// inside. The 81 and the kAllPixels - 121 in the table come from here.
void outline_box(Framebuffer& frame) {
  draw_rectangle(frame, 10, 10, 20, 20, kBorder);
}

// A diamond of diagonal steps: its pixels touch only at corners, which holds a 4-connected
// fill but would let an 8-connected one out.
void diamond(Framebuffer& frame) {
  // Each line starts at the point where the one before it ended, so the outline is closed and the
  // fill has no gap to leave by.
  draw_line(frame, 100, 50, 150, 100, kBorder);
  draw_line(frame, 150, 100, 100, 150, kBorder);
  draw_line(frame, 100, 150, 50, 100, kBorder);
  draw_line(frame, 50, 100, 100, 50, kBorder);
}

// Inside of the diamond: rows 51 … 149, each |y - 100| pixels narrower than 49 on either side.
int diamond_inside() {
  int pixels = 0;
  for (int y = 51; y <= 149; ++y) {
    // Row 100 gives 2 · 49 + 1 = 99 pixels (x 51 … 149), rows 51 and 149 give 1 each; the sum is
    // 4901.
    pixels += 2 * (49 - std::abs(y - 100)) + 1;
  }
  return pixels;
}

class FloodFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FloodFillTest, PaintsTheRegionAroundTheSeed) {
  const FillCase& c = GetParam();
  Framebuffer frame;
  c.draw(frame);
  flood_fill(frame, c.seed_x, c.seed_y, c.border, kFill);
  // The exact count fails both for a fill that stops early and for one that leaks; the probes then
  // show where.
  EXPECT_EQ(count_colour(frame, kFill), c.fill_pixels_after);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(frame.at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

const FillCase kFillCases[] = {
    {"InsideABox",
     outline_box,
     15,
     15,
     kBorder,
     81,
     {{11, 11, kFill}, {19, 19, kFill}, {10, 15, kBorder}, {9, 15, 0}}},
    {"OutsideABox",
     outline_box,
     0,
     0,
     kBorder,
     kAllPixels - 121,
     {{639, 479, kFill}, {15, 15, 0}, {20, 20, kBorder}}},
    // A wall already in the fill colour splits the box; the fill goes through it and paints
    // the far side too.
    {"ThroughPixelsAlreadyFilled",
     [](Framebuffer& f) {
       outline_box(f);
       // The wall at x 15 has 9 pixels and the seed is to its left: 36 pixels on the left, 9 of
       // wall and 36 on the right make the 81 expected.
       draw_line(f, 15, 11, 15, 19, kFill);
     },
     12,
     15,
     kBorder,
     81,
     {{18, 15, kFill}, {15, 15, kFill}}},
    {"OtherColoursArePaintedOver",
     [](Framebuffer& f) {
       outline_box(f);
       // Colour 7 is neither border nor fill. Only the border colour stops the fill, so the
       // diagonal is painted over and all 81 inside pixels count.
       draw_line(f, 11, 11, 19, 19, 7);
     },
     12,
     18,
     kBorder,
     81,
     {{15, 15, kFill}}},
    {"DiagonalOutlineHolds",
     diamond,
     100,
     100,
     kBorder,
     diamond_inside(),
     {{100, 51, kFill}, {100, 149, kFill}, {51, 100, kFill}, {100, 49, 0}, {0, 0, 0}}},
    {"SeedOnTheBorderChangesNothing", outline_box, 10, 12, kBorder, 0, {{15, 15, 0}}},
    {"SeedOffTheScreenChangesNothing", outline_box, 640, 12, kBorder, 0, {{0, 0, 0}}},
    {"SeedBelowTheScreenChangesNothing", outline_box, 5, -1, kBorder, 0, {{0, 0, 0}}},
    {"ReachesTheLastColumnAndRow",
     [](Framebuffer& f) { draw_line(f, 600, 0, 600, 479, kBorder); },
     620,
     240,
     kBorder,
     39 * 480,
     {{639, 0, kFill}, {639, 479, kFill}, {601, 479, kFill}, {599, 240, 0}}},
    {"WholeScreen", [](Framebuffer&) {}, 320, 240, kBorder, kAllPixels, {}},
    {"WholeScreenAlreadyInTheFillColour",
     [](Framebuffer& f) { f.clear(kFill); },
     0,
     479,
     kBorder,
     kAllPixels,
     {}},
};

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FloodFillTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return info.param.name; });

// The anti-diagonal splits the screen; the count depends on the line, so the check is that
// the corners on the seed's side are painted and no pixel of the other side is.
TEST(FloodFill, StopsAtAScreenWideDiagonal) {
  Framebuffer frame;
  // The line runs from the bottom left corner to the top right one, so there is no way round its
  // ends. The probes at (0, 478) and (638, 0) lie right beside those ends on the seed's side.
  draw_line(frame, 0, 479, 639, 0, kBorder);
  flood_fill(frame, 0, 0, kBorder, kFill);
  EXPECT_EQ(frame.at(0, 0), kFill);
  EXPECT_EQ(frame.at(0, 478), kFill);
  EXPECT_EQ(frame.at(638, 0), kFill);
  EXPECT_EQ(frame.at(639, 479), 0);
  EXPECT_EQ(frame.at(1, 479), 0);
}

TEST(FloodFill, FillInTheBorderColourCoversTheRegion) {
  Framebuffer frame;
  outline_box(frame);
  flood_fill(frame, 15, 15, kBorder, kBorder);
  // The 40 outline pixels and the 81 painted ones now share a colour, hence 121.
  EXPECT_EQ(count_colour(frame, kBorder), 121);
}

struct RectangleCase {
  std::string name;
  int left, top, right, bottom;
  int pixels;  // pixels of the outline that land on the screen
  std::vector<Probe> probes;
};
void PrintTo(const RectangleCase& c, std::ostream* os) {
  *os << c.name;
}

class RectangleTest : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleTest, DrawsTheOutlineClippedToTheScreen) {
  const RectangleCase& c = GetParam();
  Framebuffer frame;
  // The corners are passed on just as the table has them, swapped or off the screen; putting them
  // in order and clipping is left to draw_rectangle.
  draw_rectangle(frame, c.left, c.top, c.right, c.bottom, kBorder);
  EXPECT_EQ(count_colour(frame, kBorder), c.pixels);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(frame.at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

// Expected counts take each corner once. 48 … 63 by 43 … 49 is two rows of 16 plus two columns of
// the 5 rows between. From (-5, -5) to (10, 10) only the bottom row (11 pixels) and the right
// column above it (10) are visible. In the far-off case right minus left is exactly INT_MAX, and
// only row 10 crosses the screen.
const RectangleCase kRectangleCases[] = {
    {"CornersIncluded",
     48,
     43,
     63,
     49,
     2 * 16 + 2 * 5,
     {{48, 43, kBorder},
      {63, 43, kBorder},
      {48, 49, kBorder},
      {63, 49, kBorder},
      {55, 46, 0},
      {64, 49, 0},
      {48, 50, 0}}},
    {"SwappedCorners", 63, 49, 48, 43, 2 * 16 + 2 * 5, {{48, 43, kBorder}, {63, 49, kBorder}}},
    {"SwappedLeftAndRightOnly", 63, 43, 48, 49, 2 * 16 + 2 * 5, {{48, 49, kBorder}}},
    {"OnePixel", 5, 5, 5, 5, 1, {{5, 5, kBorder}}},
    {"OneLine", 5, 5, 5, 9, 5, {{5, 9, kBorder}}},
    {"WholeScreen", 0, 0, 639, 479, 2 * 640 + 2 * 478, {{639, 479, kBorder}, {1, 1, 0}}},
    {"PartlyOffTheScreen", -5, -5, 10, 10, 21, {{10, 0, kBorder}, {0, 10, kBorder}}},
    {"PastTheFarEdges",
     630,
     470,
     700,
     500,
     10 + 10 - 1,
     {{630, 479, kBorder}, {639, 470, kBorder}}},
    {"WhollyOffTheScreen", 700, 10, 800, 20, 0, {}},
    {"FarOffCoordinates", INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, 10, 640, {{0, 10, kBorder}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RectangleTest, ::testing::ValuesIn(kRectangleCases),
                         [](const auto& info) { return info.param.name; });

TEST(Line, IncludesBothEndsAndClips) {
  Framebuffer frame;
  // Of x -3 … 4 only 0 … 4 are on the screen, which makes 5 pixels.
  draw_line(frame, -3, 2, 4, 2, kBorder);
  EXPECT_EQ(count_colour(frame, kBorder), 5);
  // Both ends are the same point, the last pixel of the screen; such a line still draws that one
  // pixel.
  draw_line(frame, 639, 479, 639, 479, 7);
  EXPECT_EQ(frame.at(639, 479), 7);
}

}  // namespace
}  // namespace platform
