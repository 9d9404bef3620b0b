// mkchr's Latin-1 glyphs, composed from the real Hershey data: base letters keep their strokes,
// accents sit above (or a cedilla below) on the letter's own height, the table keeps its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "font_test_support.h"
#include "hershey.h"
#include "latin1.h"

namespace {

using mkchr::HersheyGlyph;
using Strokes = std::vector<std::vector<HersheyGlyph::Point>>;

// The Hershey y of the baseline. As y grows downwards, a smaller value is higher: a cap line at
// -12 stands 9 - (-12) = 21 units above it.
constexpr int kBaseline = 9;
// The highest an accent may reach (Hershey y grows downwards): the name field's room.
constexpr int kHighestAccent = -17;

// Glyph 0 is the space and 95 glyphs are read, so the result covers codes 32 to 126.
std::vector<HersheyGlyph> ascii_of(const char* file) {
  const auto bytes = font_tests::read_bytes(std::filesystem::path(HERSHEY_DATA_DIR) / file);
  return mkchr::parse_jhf(std::string(bytes.begin(), bytes.end()), 95);
}

// Takes a character code, not an index; at() throws for a code outside the composed range.
const HersheyGlyph& code(const std::vector<HersheyGlyph>& latin1, int c) {
  return latin1.at(static_cast<std::size_t>(c - mkchr::kLatin1First));
}

// The vertical span of some strokes. It starts inverted, so the first point sets both ends;
// without points it stays inverted.
struct Extent {
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
};

Extent extent_of(const Strokes& strokes) {
  Extent e;
  for (const auto& line : strokes) {
    for (const auto& p : line) {
      e = {std::min(e.top, p.y), std::max(e.bottom, p.y)};
    }
  }
  return e;
}

// The composed glyph's strokes beyond those of its base; fails when the base's are not its start.
Strokes added_to(const HersheyGlyph& composed, const Strokes& base) {
  // Composition must append the accent after the base letter's unchanged strokes, because the
  // accent is found by position: whatever follows the first base.size() polylines.
  EXPECT_GT(composed.polylines.size(), base.size());
  EXPECT_TRUE(std::equal(base.begin(), base.end(), composed.polylines.begin()));
  return {composed.polylines.begin() + static_cast<std::ptrdiff_t>(base.size()),
          composed.polylines.end()};
}

// Runs each test once per Hershey file. ascii must stay declared before latin1, since members are
// initialised in that order and latin1 is composed from ascii.
class Latin1Test : public ::testing::TestWithParam<const char*> {
 protected:
  const std::vector<HersheyGlyph> ascii = ascii_of(GetParam());
  const std::vector<HersheyGlyph> latin1 = mkchr::compose_latin1(ascii);
  const HersheyGlyph& base(char c) const { return ascii.at(static_cast<std::size_t>(c - 32)); }
};

TEST_P(Latin1Test, AccentedLettersAreTheirBaseLetterWithAnAccentAbove) {
  const struct {
    int code;
    char base;
  } cases[] = {{0xE9, 'e'}, {0xE0, 'a'}, {0xF1, 'n'}, {0xFC, 'u'},
               {0xC9, 'E'}, {0xC5, 'A'}, {0xD5, 'O'}, {0xDD, 'Y'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const HersheyGlyph& letter = code(latin1, c.code);
    EXPECT_EQ(letter.left, base(c.base).left);
    EXPECT_EQ(letter.right, base(c.base).right);
    const Extent accent = extent_of(added_to(letter, base(c.base).polylines));
    // Strictly less, so the accent's lowest point leaves a gap of at least one unit above the
    // letter's highest.
    EXPECT_LT(accent.bottom, extent_of(base(c.base).polylines).top) << "above the letter";
    EXPECT_GE(accent.top, kHighestAccent);
  }
  EXPECT_LT(extent_of(code(latin1, 0xC9).polylines).top,
            extent_of(code(latin1, 0xE9).polylines).top)
      << "an accent on a capital sits higher than on a lower-case letter";
}

TEST_P(Latin1Test, AnAccentedITakesTheDotsPlace) {
  const Extent dotless = extent_of(code(latin1, 0xED).polylines);
  EXPECT_LT(dotless.top, -5) << "the acute rises above the x-height";
  // The four accented forms of i: grave, acute, circumflex and diaeresis.
  for (int accented_i = 0xEC; accented_i <= 0xEF; ++accented_i) {
    const auto& lines = code(latin1, accented_i).polylines;
    for (const auto& dot_line : base('i').polylines) {
      // A line counts as the dot only when even its lowest point is above y = -5. The stem reaches
      // further down, so it is not looked for and may stay in the composed glyph.
      if (extent_of({dot_line}).bottom < -5) {  // the dot of 'i'
        EXPECT_EQ(std::find(lines.begin(), lines.end(), dot_line), lines.end()) << accented_i;
      }
    }
  }
}

TEST_P(Latin1Test, ACedillaHangsBelowTheBaseline) {
  for (const auto& [cedilla, letter] : {std::pair{0xC7, 'C'}, std::pair{0xE7, 'c'}}) {
    const Extent mark = extent_of(added_to(code(latin1, cedilla), base(letter).polylines));
    // The mark may touch the baseline, so its top may equal 9, but some part of it must hang
    // lower.
    EXPECT_GE(mark.top, kBaseline) << cedilla;
    EXPECT_GT(mark.bottom, kBaseline) << cedilla;
  }
}

TEST_P(Latin1Test, TheTableRunsFrom32To255WithTheControlCodesEmpty) {
  const auto table = mkchr::with_latin1(ascii);
  // 255 - 32 + 1 = 224 entries, one per code, so that code - 32 is the index even across the gap
  // from 127 to 159.
  ASSERT_EQ(table.size(), 224u);
  for (int c = 127; c < 160; ++c) {
    const auto& gap = table[static_cast<std::size_t>(c - 32)];
    // Equal bounds give the placeholder no width, as well as no strokes.
    EXPECT_TRUE(gap.polylines.empty() && gap.left == gap.right) << c;
  }
  for (int c = 0xC0; c <= 0xFF; ++c) {
    EXPECT_FALSE(code(latin1, c).polylines.empty()) << "letter " << c;
  }
  // Draws nothing but must advance as far as the ordinary space.
  const auto& no_break_space = code(latin1, 0xA0);
  EXPECT_TRUE(no_break_space.polylines.empty());
  EXPECT_EQ(no_break_space.right - no_break_space.left, base(' ').right - base(' ').left);
}

// The first seven characters drop ".jhf", because a test name may not contain a dot.
INSTANTIATE_TEST_SUITE_P(BothFonts, Latin1Test, ::testing::Values("rowmant.jhf", "rowmans.jhf"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

}  // namespace
