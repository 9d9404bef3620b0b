// Text placement and scaling for the built-in font and both stroke fonts, and the screen's room.
#include <gtest/gtest.h>

#include "font_test_support.h"

namespace {

using namespace platform::fonts;
using font_tests::blank_frame;
using font_tests::ink_of;

constexpr std::uint8_t kInk = 15;

TEST(Scale, FactorsBySizeNumber) {
  const Scale expected[] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                            {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
  for (int size = 1; size <= 10; ++size) {
    EXPECT_EQ(scale_for_size(size).num, expected[size - 1].num) << size;
    EXPECT_EQ(scale_for_size(size).den, expected[size - 1].den) << size;
  }
  EXPECT_EQ(scale_for_size(0).num * 5, 3 * scale_for_size(0).den);
  EXPECT_EQ(scale_for_size(11).num, 4 * scale_for_size(11).den);
}

// 'I': a stem from the baseline to the cap line; 'L': a foot at the descender line, 3 wide.
StrokeFont stem_font() {
  StrokeFont font;
  font.first_char = 'I';
  font.cap = 21;
  font.descender = -7;
  font.glyphs.resize('L' - 'I' + 1);
  font.glyphs[0] = {10, {{false, 2, 0}, {true, 2, 21}}};
  font.glyphs['L' - 'I'] = {7, {{false, 0, -7}, {true, 3, -7}}};
  return font;
}

TEST(StrokeText, PlacementAndScalingAtSizes3To5) {
  // Expected values follow trunc(units · factor): cap 21, descender 7, height 28, widths 10/7.
  struct Case {
    int size, height, stem_px, foot_px, stem_x, foot_width_px, advance_i, advance_l;
  };
  const Case cases[] = {
      {3, 21, 15, 5, 1, 2, 7, 5},   // 3/4
      {4, 28, 21, 7, 2, 3, 10, 7},  // 1
      {5, 37, 28, 9, 2, 4, 13, 9},  // 4/3
  };
  const StrokeFont font = stem_font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto frame = blank_frame();
    const int x = 100, y = 50, baseline = y + c.height;
    draw_stroke_text(*frame, font, c.size, x, y, "IL", kInk);

    EXPECT_EQ(stroke_text_height(font, c.size), c.height);
    EXPECT_EQ(stroke_text_width(font, c.size, "IL"), c.advance_i + c.advance_l);
    const auto ink = ink_of(*frame, kInk);
    EXPECT_EQ(ink.left, x + c.stem_x);
    EXPECT_EQ(ink.right, x + c.advance_i + c.foot_width_px);
    EXPECT_EQ(ink.bottom, baseline + c.foot_px);
    EXPECT_EQ(ink.top, baseline - c.stem_px);
    EXPECT_EQ(frame->at(x + c.stem_x, baseline), kInk);
    EXPECT_EQ(frame->at(x + c.stem_x, baseline - c.stem_px), kInk);
    EXPECT_EQ(frame->at(x + c.advance_i, baseline + c.foot_px), kInk);
    EXPECT_EQ(ink.pixels, (c.stem_px + 1) + (c.foot_width_px + 1));
  }
}

// Each character the font lacks is one mark: a UTF-8 character once, a stray byte once.
TEST(StrokeText, CharactersTheFontLacksAreMarksOfItsOwnWidth) {
  const StrokeFont font = stem_font();  // no '?': a mark is as wide as its widest glyph, 10
  auto frame = blank_frame();
  draw_stroke_text(*frame, font, 4, 100, 50, "A\xE9I~", kInk);
  EXPECT_EQ(stroke_text_width(font, 4, "A\xE9I~"), 40);
  const auto ink = ink_of(*frame, kInk);
  EXPECT_EQ(ink.left, 101) << "the first mark";
  EXPECT_EQ(ink.right, 138) << "the last mark";
  EXPECT_EQ(frame->at(122, 50 + 28), kInk) << "the 'I' between the marks";

  const StrokeFont small = font_tests::built_font("LITT.CHR");
  const struct {
    const char* text;
    const char* as_wide_as;
  } cases[] = {
      {"\xC4\x9Fmlaut-\xE5\x90\x8D\xE5\x89\x8D.voc", "?mlaut-??.voc"},  // two-, three-byte
      {"\xF0\x9F\x8E\xB5", "?"},                                        // four-byte
      {"\xE5\x90", "??"},                                               // cut short: two bytes
      {"\xC0\xAF\xED\xA0\x80", "?????"},  // overlong, surrogate: each byte
      {"a\tb", "a?b"},                    // a control character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stroke_text_width(small, 4, c.text), stroke_text_width(small, 4, c.as_wide_as))
        << c.as_wide_as;
  }
  auto marks = blank_frame();
  draw_stroke_text(*marks, small, 4, 0, 0, "\xE5\x90\x8D", kInk);
  EXPECT_GT(ink_of(*marks, kInk).pixels, 0) << "a mark is drawn";
}

// A font of codes 32 … 255 whose only glyphs are 'e' and 'é' (U+00E9 at code 0xE9), with a
// gap at 0xEA and glyphs for the control codes 127 … 159, which text never reaches.
StrokeFont latin1_font() {
  StrokeFont font;
  font.first_char = 32;
  font.cap = 21;
  font.descender = -7;
  font.glyphs.resize(224);
  font.glyphs['?' - 32] = {8, {}};
  font.glyphs['e' - 32] = {10, {{false, 0, 0}, {true, 9, 0}}};
  font.glyphs[0xE9 - 32] = {12, {{false, 0, 0}, {true, 9, 0}, {false, 4, 20}, {true, 6, 25}}};
  for (int control = 127; control < 160; ++control) {
    font.glyphs[static_cast<std::size_t>(control - 32)] = {6, {{false, 0, 0}, {true, 0, 9}}};
  }
  return font;
}

TEST(StrokeText, Latin1CharactersAreDrawnWithTheirCodesGlyphs) {
  const StrokeFont font = latin1_font();
  EXPECT_EQ(stroke_text_width(font, 4, "\xC3\xA9"), 12) << "U+00E9 as code 0xE9";
  auto accented = blank_frame();
  draw_stroke_text(*accented, font, 4, 100, 50, "\xC3\xA9", kInk);
  const auto ink = ink_of(*accented, kInk);
  EXPECT_EQ(ink.top, 50 + 28 - 25) << "the accent";
  EXPECT_EQ(ink.right, 109);

  // Everything else is a mark as wide as '?': a gap, U+0080 … U+009F and DEL (whose codes
  // hold glyphs here), a stray byte 0xE9, a character beyond U+00FF.
  for (const char* other : {"\xC3\xAA", "\xC2\x80", "\xC2\x9F", "\x7F", "\xE9", "\xC4\x9F"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(other)));
    EXPECT_EQ(stroke_text_width(font, 4, other), 8);
    auto frame = blank_frame();
    draw_stroke_text(*frame, font, 4, 100, 50, other, kInk);
    EXPECT_EQ(ink_of(*frame, kInk).top, 50 + 28 - 21) << "the mark's box, up to the cap line";
  }
}

TEST(StrokeText, AFontWithoutTheLatin1CodesDrawsMarks) {
  const StrokeFont font = stem_font();  // codes 'I' … 'L' only
  EXPECT_EQ(stroke_text_width(font, 4, "\xC3\x89"), stroke_text_width(font, 4, "\xC4\x9F"));
  auto frame = blank_frame();
  draw_stroke_text(*frame, font, 4, 100, 50, "\xC3\x89", kInk);
  EXPECT_EQ(frame->at(101, 50 + 28), kInk) << "the mark's corner";
}

// The fonts the build made: an accented letter is its base letter's pixels plus an accent
// above (a cedilla below), as wide as the base letter.
TEST(StrokeText, BuiltFontsDrawAccentedLettersOverTheirBaseLetters) {
  const struct {
    const char* accented;
    const char* base;
    bool below;
  } cases[] = {{"\xC3\xA9", "e", false}, {"\xC3\x89", "E", false}, {"\xC3\xB1", "n", false},
               {"\xC3\x85", "A", false}, {"\xC3\xBF", "y", false}, {"\xC3\xA7", "c", true}};
  for (const char* file : {"TRIP.CHR", "LITT.CHR"}) {
    const StrokeFont font = font_tests::built_font(file);
    for (int size : {4, 5}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(file) + " size " + std::to_string(size) + " " + c.base);
        auto base = blank_frame();
        auto accented = blank_frame();
        draw_stroke_text(*base, font, size, 20, 100, c.base, kInk);
        draw_stroke_text(*accented, font, size, 20, 100, c.accented, kInk);
        EXPECT_EQ(stroke_text_width(font, size, c.accented), stroke_text_width(font, size, c.base));
        const auto base_ink = ink_of(*base, kInk);
        const auto all_ink = ink_of(*accented, kInk);
        int added_above = 0, added_below = 0;
        for (int y = 0; y < platform::kScreenHeightPx; ++y) {
          for (int x = 0; x < platform::kScreenWidthPx; ++x) {
            if (base->at(x, y) == kInk) {
              ASSERT_EQ(accented->at(x, y), kInk) << "the base letter is all there";
            } else if (accented->at(x, y) == kInk) {
              (y < base_ink.top ? added_above : added_below) += 1;
            }
          }
        }
        EXPECT_GT(c.below ? added_below : added_above, 0) << "the accent has pixels of its own";
        EXPECT_EQ(c.below ? all_ink.top : all_ink.bottom, c.below ? base_ink.top : base_ink.bottom);
      }
    }
  }
}

// Every Latin-1 character of LITT keeps to the room a name has: a list row (15 pixels from the
// name's y at size 4) and the inside of the name field (rows 430 … 448, text at y 430, size 5).
TEST(StrokeText, BuiltLatin1LettersKeepInsideTheNamesRoom) {
  const StrokeFont small = font_tests::built_font("LITT.CHR");
  std::string all;
  for (int code = 0xA0; code <= 0xFF; ++code) {
    all += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
  }
  auto row = blank_frame();
  draw_stroke_text(*row, small, 4, 0, 40, all, kInk);
  EXPECT_GE(ink_of(*row, kInk).top, 40);
  EXPECT_LE(ink_of(*row, kInk).bottom, 54);
  auto field = blank_frame();
  draw_stroke_text(*field, small, 5, 0, 430, all, kInk);
  EXPECT_GE(ink_of(*field, kInk).top, 430);
  EXPECT_LE(ink_of(*field, kInk).bottom, 448);
}

TEST(StrokeText, ClipsAtTheScreenEdges) {
  const StrokeFont font = stem_font();
  auto frame = blank_frame();
  draw_stroke_text(*frame, font, 10, 630, 400, "ILIL", kInk);
  draw_stroke_text(*frame, font, 10, -5, -100, "IL", kInk);
  EXPECT_GT(ink_of(*frame, kInk).pixels, 0);
}

// The examples of the placement rules, with the fonts the build made: a capital 'H' sits on
// the baseline and reaches the cap line.
TEST(StrokeText, BuiltFontsPlaceCapitalsOnTheBaseline) {
  struct Case {
    const char* file;
    int size, y, baseline, cap_px;
  };
  const Case cases[] = {
      {"TRIP.CHR", 3, 3, 24, 15},  // the title's font and size
      {"TRIP.CHR", 4, 3, 31, 21}, {"TRIP.CHR", 5, 3, 40, 28}, {"LITT.CHR", 3, 40, 46, 5},
      {"LITT.CHR", 4, 40, 49, 7},  // a list name, level with its item box's bottom
      {"LITT.CHR", 5, 40, 52, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " size " + std::to_string(c.size));
    const StrokeFont font = font_tests::built_font(c.file);
    auto frame = blank_frame();
    draw_stroke_text(*frame, font, c.size, 20, c.y, "H", kInk);
    const auto ink = ink_of(*frame, kInk);
    EXPECT_EQ(ink.bottom, c.baseline);
    EXPECT_EQ(ink.top, c.baseline - c.cap_px);
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.right, 20 + stroke_text_width(font, c.size, "H"));
  }
}

TEST(StrokeText, BuiltFontsDescendersReachTheDescenderLine) {
  for (const char* file : {"TRIP.CHR", "LITT.CHR"}) {
    const StrokeFont font = font_tests::built_font(file);
    for (int size : {3, 4, 5}) {
      SCOPED_TRACE(std::string(file) + " size " + std::to_string(size));
      auto frame = blank_frame();
      draw_stroke_text(*frame, font, size, 20, 100, "p", kInk);
      const Scale s = scale_for_size(size);
      const int baseline = 100 + stroke_text_height(font, size);
      EXPECT_EQ(ink_of(*frame, kInk).bottom, baseline - font.descender * s.num / s.den);
    }
  }
}

// What the screen layout needs of the fonts (widths measured with the built files).
TEST(StrokeText, LayoutRoomHolds) {
  const StrokeFont small = font_tests::built_font("LITT.CHR");
  const StrokeFont triplex = font_tests::built_font("TRIP.CHR");
  // The widest 12-character name in capitals, digits and the usual marks, and a typical one.
  EXPECT_LE(stroke_text_width(small, 4, "--------.---"), 108);
  EXPECT_LE(stroke_text_width(small, 4, "WWWWWWWW.WWW"), 108);
  EXPECT_LE(stroke_text_width(small, 5, "ABCDEFGH.VOC"), 119);
  EXPECT_LE(stroke_text_height(small, 4), 15);
  EXPECT_LT(40 + stroke_text_width(small, 5, "File to play --->"), 180);
  EXPECT_LT(425 + stroke_text_width(small, 5, "Play"), 468);
  EXPECT_LT(170 + stroke_text_width(triplex, 3, "Sound Blaster VOC Player"), 637 - 20);
  const Scale title = scale_for_size(3);
  EXPECT_LT(3 + stroke_text_height(triplex, 3) - triplex.descender * title.num / title.den, 40);
}

TEST(BuiltinText, EachSetBitBecomesABlockAtSizeN) {
  for (int size : {1, 3, 4, 5}) {
    SCOPED_TRACE(size);
    auto one = blank_frame();
    auto scaled = blank_frame();
    draw_builtin_text(*one, 1, 0, 0, "Ag", kInk);
    draw_builtin_text(*scaled, size, 30, 20, "Ag", kInk);
    for (int y = 0; y < 8 * size; ++y) {
      for (int x = 0; x < 16 * size; ++x) {
        ASSERT_EQ(scaled->at(30 + x, 20 + y), one->at(x / size, y / size)) << x << "," << y;
      }
    }
    EXPECT_EQ(ink_of(*scaled, kInk).pixels, ink_of(*one, kInk).pixels * size * size);
    EXPECT_EQ(builtin_text_width(size, "Ag"), 16 * size);
  }
}

TEST(BuiltinText, PrintableGlyphsAreDistinctAndOnlySpaceIsBlank) {
  std::vector<std::vector<std::uint8_t>> seen;
  for (int code = 32; code <= 126; ++code) {
    auto frame = blank_frame();
    draw_builtin_text(*frame, 1, 0, 0, std::string(1, static_cast<char>(code)), kInk);
    const auto ink = ink_of(*frame, kInk);
    EXPECT_EQ(ink.pixels == 0, code == ' ') << code;
    EXPECT_LT(ink.right, 8);
    EXPECT_LT(ink.bottom, 8);
    std::vector<std::uint8_t> cell;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        cell.push_back(frame->at(x, y));
      }
    }
    EXPECT_EQ(std::find(seen.begin(), seen.end(), cell), seen.end()) << "duplicate " << code;
    seen.push_back(cell);
  }
}

// The eight rows of a character's cell at size 1.
std::vector<std::uint8_t> builtin_cell(const std::string& character) {
  auto frame = blank_frame();
  draw_builtin_text(*frame, 1, 0, 0, character, kInk);
  std::vector<std::uint8_t> cell;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      cell.push_back(frame->at(x, y));
    }
  }
  return cell;
}

TEST(BuiltinText, Latin1GlyphsAreDistinctAndLowerCaseLettersKeepTheirBase) {
  std::vector<std::vector<std::uint8_t>> seen;
  for (int code = 32; code <= 126; ++code) {
    seen.push_back(builtin_cell(std::string(1, static_cast<char>(code))));
  }
  const auto mark = builtin_cell("\xE5\x90\x8D");
  for (int code = 0xA1; code <= 0xFF; ++code) {
    if (code == 0xAD) {
      continue;  // the soft hyphen is drawn as a hyphen
    }
    const auto cell = builtin_cell(
        {static_cast<char>(0xC3 - (code < 0xC0)), static_cast<char>(0x80 | (code & 0x3F))});
    EXPECT_NE(cell, mark) << code;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), cell), seen.end()) << "duplicate " << code;
    seen.push_back(cell);
  }
  for (const auto& [accented, base] : {std::pair{"\xC3\xA9", "e"}, std::pair{"\xC3\xB1", "n"},
                                       std::pair{"\xC3\xBC", "u"}, std::pair{"\xC3\xBF", "y"}}) {
    const auto a = builtin_cell(accented), b = builtin_cell(base);
    EXPECT_TRUE(std::equal(a.begin() + 16, a.end(), b.begin() + 16)) << base << ": rows 2 … 7";
    EXPECT_NE(a, b);
  }
  EXPECT_EQ(builtin_text_width(1,
                               "Gr\xC3\xBC\xC3\x9F"
                               "e"),
            5 * 8)
      << "one cell a character";
}

TEST(BuiltinText, OtherCharactersAreOneBoxEach) {
  auto frame = blank_frame();
  const std::string text = "\x01\x7F\xE9\xE5\x90\x8DI";  // control, DEL, stray byte, one CJK
  draw_builtin_text(*frame, 2, 0, 0, text, kInk);
  EXPECT_EQ(builtin_text_width(2, text), 5 * 16);
  for (int cell = 1; cell < 4; ++cell) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(frame->at(cell * 16 + x, y), frame->at(x, y)) << cell << ": " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(frame->at(2, 2), kInk) << "the box's corner";
}

}  // namespace
