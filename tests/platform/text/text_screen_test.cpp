// The text screen: bytes become cells, keys become what a terminal sends, only changed cells
// are drawn.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/text/text_screen.h"
#include "tiny_font.h"

namespace platform::text {
namespace {

// A case's label as a test name: letters and digits, the rest '_'.
std::string test_name(const char* label) {
  std::string name;
  for (const char c : std::string(label)) {
    // Parameterized test names may hold only letters, digits and underscores, and must be unique
    // within a suite, so two labels must not differ in punctuation alone. The cast matters because
    // isalnum is undefined for a negative char.
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

// Only the rows listed are compared, so a case that cares about an empty row must name it as "".
// The cursor is a row and a column, both counted from 0.
struct WriteCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> rows;  // the first rows, top first
  CellPosition cursor;
};

std::string repeated(char c, int times) {
  return std::string(static_cast<std::size_t>(times), c);
}

std::string numbered_lines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    // The last line gets no line end, so the cursor stays just after it and the count of scrolls
    // is easy to tell. On 25 rows, 26 lines hold 25 line ends: 24 reach the bottom row and the
    // last one scrolls once.
    text += "line " + std::to_string(line) + (line < count ? "\r\n" : "");
  }
  return text;
}

const WriteCase kWriteCases[] = {
    {"plain text", "hello", {"hello"}, {0, 5}},
    {"a line end returns the carriage only with CR", "ab\ncd\r\nef", {"ab", "  cd", "ef"}, {2, 2}},
    {"carriage return overwrites", "abc\rX", {"Xbc"}, {0, 1}},
    {"backspace moves back", "abc\bX", {"abX"}, {0, 3}},
    {"wraps at column 80", repeated('x', 85), {repeated('x', 80), "xxxxx"}, {1, 5}},
    {"the 26th line scrolls the first away", numbered_lines(26), {"line 2", "line 3"}, {24, 7}},
    {"many scrolls keep the rows in order",
     numbered_lines(60),
     {"line 36", "line 37", "line 38", "line 39", "line 40", "line 41", "line 42",
      "line 43", "line 44", "line 45", "line 46", "line 47", "line 48", "line 49",
      "line 50", "line 51", "line 52", "line 53", "line 54", "line 55", "line 56",
      "line 57", "line 58", "line 59", "line 60"},
     {24, 7}},
    {"a scroll region scrolls alone",
     "top\x1b[2;4r\x1b[2Ha\r\nb\r\nc\r\nd\x1b[5Hbelow",
     {"top", "b", "c", "d", "below"},
     {4, 5}},
    {"reverse index at the top scrolls down",
     "one\r\ntwo\x1b[H\x1bMzero",
     {"zero", "one", "two"},
     {0, 4}},
    {"scroll up and down by count",
     numbered_lines(4) + "\x1b[2S\x1b[1T",
     {"", "line 3", "line 4"},
     {3, 6}},
    {"insert and delete lines",
     numbered_lines(4) + "\x1b[2H\x1b[L\x1b[4H\x1b[2M",
     {"line 1", "", "line 2", "", ""},
     {3, 0}},
    {"delete lines inside a region leave the rows below",
     numbered_lines(6) + "\x1b[2;4r\x1b[2H\x1b[M",
     {"line 1", "line 3", "line 4", "", "line 5", "line 6"},
     {1, 0}},
    {"insert and delete characters",
     "abcdef\x1b[1;3H\x1b[2@XY\x1b[1;8H\x1b[2P",
     {"abXYcde"},
     {0, 7}},
    {"a selective erase keeps protected characters", "\x1b[1\"qP\x1b[0\"qQ\x1b[?2K", {"P"}, {0, 2}},
    {"the test pattern fills every cell", "\x1b#8", {repeated('E', 80), repeated('E', 80)}, {0, 0}},
    {"clearing sequences", "junk\x1b[2J\x1b[Hok", {"ok"}, {0, 2}},
    {"UTF-8 Latin and box drawing",
     "\xc3\xa9\xc5\x91\xe2\x94\x80",
     {"\xc3\xa9\xc5\x91\xe2\x94\x80"},
     {0, 3}},
};

class TextScreenWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(TextScreenWriteTest, BytesBecomeCells) {
  TextScreen screen(tiny_font());
  screen.write(GetParam().bytes);
  // Rows past the listed ones go unchecked. The text read back carries no trailing blanks, so
  // "hello" matches a row of 80 cells.
  for (std::size_t row = 0; row < GetParam().rows.size(); ++row) {
    EXPECT_EQ(screen.row_text(static_cast<int>(row)), GetParam().rows[row]) << "row " << row;
  }
  EXPECT_EQ(screen.cursor(), GetParam().cursor);
}

// The label becomes the test's name, so a failing case can be picked out by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, TextScreenWriteTest, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return test_name(info.param.label); });

TEST(TextScreen, ColoursAreOurPaletteNumbers) {
  TextScreen screen(tiny_font());
  // default; red; bold blue (brightened); reverse; a 256-colour orange; bright background
  screen.write("d\x1b[31mr\x1b[1;34mb\x1b[0;7mv\x1b[0;38;5;208mo\x1b[0;103my");
  struct Expected {
    std::uint8_t foreground, background;
  };
  // Terminal colours count red as 1 and blue as 4, the palette here the other way round. So 31
  // gives 4, and 34 gives 1, which bold lifts by 8 to 9. Colour 208 lands on 6, and the bright
  // yellow background 103 on 14.
  const Expected expected[] = {{7, 0}, {4, 0}, {9, 0}, {0, 7}, {6, 0}, {7, 14}};
  for (int column = 0; column < 6; ++column) {
    const Cell cell = screen.cell({0, column});
    EXPECT_EQ(cell.foreground, expected[column].foreground) << "column " << column;
    EXPECT_EQ(cell.background, expected[column].background) << "column " << column;
  }
}

// Counts the pixels that differ over the whole picture and gives the leftmost and rightmost
// columns they touch. With no difference lowest_x stays at the width and highest_x at -1, so the
// two are a range only when the count is above 0.
int differing_pixels(const Framebuffer& a, const Framebuffer& b, int& lowest_x, int& highest_x) {
  int count = 0;
  lowest_x = kScreenWidthPx;
  highest_x = -1;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        ++count;
        lowest_x = std::min(lowest_x, x);
        highest_x = std::max(highest_x, x);
      }
    }
  }
  return count;
}

// A scroll, an erase and an insertion blank cells in the background colour in effect; the
// reverse-screen mode swaps the colours of every cell.
TEST(TextScreen, BlankedCellsTakeTheCurrentBackground) {
  struct Case {
    const char* label;
    std::string bytes;
    CellPosition position;
    std::uint8_t foreground, background;
  };
  const Case cases[] = {
      {"scrolled in", numbered_lines(25) + "\x1b[44m\r\n", {24, 10}, 7, 1},
      {"scrolled in by a region", "\x1b[2;5r\x1b[5H\x1b[42m\n", {4, 0}, 7, 2},
      {"erased to the line's end", "\x1b[41;33mab\x1b[K", {0, 40}, 6, 4},
      {"inserted line", "\x1b[43m\x1b[L", {0, 79}, 7, 6},
      {"inserted characters", "abc\x1b[H\x1b[45m\x1b[@", {0, 0}, 7, 5},
      {"kept by a scroll", "\x1b[31;42mx\r\n" + numbered_lines(25), {0, 0}, 4, 2},
      {"reverse screen", "\x1b[31mx\x1b[?5h", {0, 0}, 0, 4},
      {"reverse screen on a blank", "\x1b[?5h", {3, 3}, 0, 7},
      {"reverse screen and reverse pen", "\x1b[7mx\x1b[?5h", {0, 0}, 7, 0},
  };
  for (const Case& row : cases) {
    TextScreen screen(tiny_font());
    screen.write(row.bytes);
    const Cell cell = screen.cell(row.position);
    EXPECT_EQ(cell.foreground, row.foreground) << row.label;
    EXPECT_EQ(cell.background, row.background) << row.label;
  }
}

// Lines that came by scrolling are drawn as the same lines placed directly.
TEST(TextScreen, ScrolledRowsAreDrawnWhereTheyStand) {
  std::string scrolled;
  std::string placed;
  for (int line = 0; line < 40; ++line) {
    // The colour is reset after each "A", because a row scrolled in takes the background in effect
    // and would otherwise be coloured along its whole width. The differing indents and colours
    // make a row drawn in the wrong place show up.
    const std::string text =
        repeated(' ', line % 70) + "\x1b[4" + std::to_string(line % 8) + "mA\x1b[0m";
    scrolled += (line > 0 ? "\r\n" : "") + text;
    if (line >= 15) {
      placed += "\x1b[" + std::to_string(line - 14) + "H" + text;
    }
  }
  TextScreen by_scrolling(tiny_font());
  TextScreen by_placing(tiny_font());
  // This drawing comes before any text, so the later one has to find the changed cells after 15
  // scrolls. Without it the later drawing would be the first, which draws every cell and would
  // hide a row missed by the scrolling.
  by_scrolling.render(false);
  by_scrolling.write(scrolled);
  by_scrolling.render(false);
  by_placing.write(placed);
  by_placing.render(false);
  int lowest_x = 0;
  int highest_x = 0;
  EXPECT_EQ(differing_pixels(by_scrolling.picture(), by_placing.picture(), lowest_x, highest_x), 0);
}

TEST(TextScreen, AWideCharacterTakesTwoCellsAndIsDrawnAcrossThem) {
  TextScreen screen(tiny_font());
  screen.write("\xe3\x81\x82!");  // U+3042, then '!'
  EXPECT_EQ(screen.cell({0, 0}).code, U'\u3042');
  EXPECT_EQ(screen.cell({0, 0}).width, 2);
  // The second cell holds a marker instead of a character, so the text that follows starts at
  // column 2.
  EXPECT_EQ(screen.cell({0, 1}).code, Cell::kWideContinuation);
  EXPECT_EQ(screen.cell({0, 2}).code, U'!');
  EXPECT_EQ(screen.cursor(), (CellPosition{0, 3}));
  screen.render(false);
  const Framebuffer& picture = screen.picture();
  EXPECT_EQ(picture.at(0, kTopPx + 5), kDefaultForeground) << "left column of the glyph";
  EXPECT_EQ(picture.at(15, kTopPx + 5), kDefaultForeground) << "right column, second cell";
  // The glyph sets only its outermost columns, so the second cell's first pixel must be blank.
  // Drawing the left half twice would set it.
  EXPECT_EQ(picture.at(8, kTopPx + 5), kDefaultBackground);
}

TEST(TextScreen, DrawsOnlyTheCellsThatChanged) {
  TextScreen screen(tiny_font());
  EXPECT_TRUE(screen.render(true)) << "the first drawing draws every cell";
  EXPECT_FALSE(screen.render(true)) << "nothing changed";
  screen.write("A");
  // A copy is needed here, since picture() gives a reference to the buffer that the next drawing
  // changes.
  const Framebuffer before = screen.picture();
  EXPECT_TRUE(screen.render(true));
  int lowest_x = 0;
  int highest_x = 0;
  EXPECT_GT(differing_pixels(before, screen.picture(), lowest_x, highest_x), 0);
  EXPECT_EQ(lowest_x, 0);
  // Each cell is 8 pixels wide: the frame-shaped "A" starts at 0, and the cursor's line in the
  // second cell ends at 15.
  EXPECT_EQ(highest_x, 15) << "the 'A' cell and the cursor's new cell only";
  EXPECT_FALSE(screen.render(true));
}

TEST(TextScreen, TheScreenSitsCentredWithBlackBarsAndTheCursorBlinks) {
  TextScreen screen(tiny_font());
  screen.write("\x1b[47m\x1b[2J");  // every cell light grey
  screen.render(false);
  // Being a reference, it shows the result of each later render, so the checks below always read
  // the latest drawing.
  const Framebuffer& picture = screen.picture();
  EXPECT_EQ(picture.at(0, kTopPx - 1), 0) << "bar above";
  EXPECT_EQ(picture.at(639, kTopPx), 7);
  // Twenty-five rows of 16 pixels make 400, so offset 399 is the last line of the text and 400 the
  // first of the lower bar.
  EXPECT_EQ(picture.at(639, kTopPx + 399), 7);
  EXPECT_EQ(picture.at(0, kTopPx + 400), 0) << "bar below";
  // The colour reset has to come before the erase, which fills with the current background and
  // would otherwise leave the cells grey.
  screen.write("\x1b[0m\x1b[2J\x1b[H");
  screen.render(true);
  EXPECT_EQ(picture.at(3, kTopPx + 15), kDefaultForeground) << "cursor line, blink on";
  EXPECT_EQ(picture.at(3, kTopPx + 13), kDefaultBackground);
  screen.render(false);
  EXPECT_EQ(picture.at(3, kTopPx + 15), kDefaultBackground) << "blink off";
  screen.write("\x1b[?25l");
  screen.render(true);
  EXPECT_EQ(picture.at(3, kTopPx + 15), kDefaultBackground) << "a hidden cursor stays hidden";
}

// The reverse-screen mode too, which the terminal state forgets to report on a reset.
TEST(TextScreen, ClearResetsTextColoursAndModes) {
  TextScreen screen(tiny_font());
  // Thirty lines make the screen scroll before the clear, so the rows are no longer in their first
  // order when it runs.
  screen.write(numbered_lines(30) + "\x1b[31;44mtext\x1b[?25l\x1b[?5h");
  screen.clear();
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(screen.row_text(row), "") << "row " << row;
  }
  EXPECT_EQ(screen.cursor(), (CellPosition{0, 0}));
  EXPECT_TRUE(screen.cursor_visible());
  // Writing one character shows the pen and the screen mode together: a pen left over would give
  // red on blue, and a reverse screen left on would swap the default colours.
  screen.write("x");
  EXPECT_EQ(screen.cell({0, 0}).foreground, kDefaultForeground);
  EXPECT_EQ(screen.cell({0, 0}).background, kDefaultBackground);
}

struct KeyCase {
  const char* label;
  Key key;
  std::string bytes;
};

Key named(Key::Name name) {
  Key key;
  key.name = name;
  return key;
}

Key character(char32_t c, bool ctrl = false, bool alt = false) {
  Key key;
  key.character = c;
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

// The number counts only together with the Function name, so both are set here.
Key function(int number) {
  Key key = named(Key::Name::Function);
  key.function_number = number;
  return key;
}

// The bytes are those for a new screen with no modes switched on. Ctrl keeps the low five bits of
// the letter, so "c", 0x63, becomes 0x03, and Alt puts an escape in front. In new cases, mind that
// a \x escape takes in every hex digit after it: a letter from A to F straight after \x1b needs a
// split string.
const KeyCase kKeyCases[] = {
    {"letter", character(U'q'), "q"},
    {"e acute as UTF-8", character(U'\u00E9'), "\xc3\xa9"},
    {"Ctrl+C is the interrupt character", character(U'c', true), "\x03"},
    {"Ctrl+D", character(U'd', true), "\x04"},
    {"Alt+x", character(U'x', false, true), "\x1bx"},
    {"Enter", named(Key::Name::Enter), "\r"},
    {"Backspace", named(Key::Name::Backspace), "\x7f"},
    {"Tab", named(Key::Name::Tab), "\t"},
    {"Escape", named(Key::Name::Escape), "\x1b"},
    {"Up", named(Key::Name::Up), "\x1b[A"},
    {"Left", named(Key::Name::Left), "\x1b[D"},
    {"Home", named(Key::Name::Home), "\x1b[H"},
    {"Delete", named(Key::Name::Delete), "\x1b[3~"},
    {"PageDown", named(Key::Name::PageDown), "\x1b[6~"},
    {"F1", function(1), "\x1bOP"},
    {"F5", function(5), "\x1b[15~"},
    {"F12", function(12), "\x1b[24~"},
};

class TextScreenKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TextScreenKeyTest, KeysBecomeTheBytesATerminalSends) {
  TextScreen screen(tiny_font());
  std::string sent;
  // The bytes are appended, so a key sent in several pieces would still be compared as a whole.
  screen.set_key_output([&](std::string_view bytes) { sent += bytes; });
  screen.send_key(GetParam().key);
  EXPECT_EQ(sent, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextScreenKeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return test_name(info.param.label); });

TEST(TextScreen, TheCursorKeysFollowTheApplicationMode) {
  TextScreen screen(tiny_font());
  std::string sent;
  screen.set_key_output([&](std::string_view bytes) { sent += bytes; });
  screen.write("\x1b[?1h");  // what full-screen programs switch on
  screen.send_key(named(Key::Name::Up));
  // The same key gives "\x1b[A" on a new screen, as the key table has it. The mode changes the
  // bracket to an "O".
  EXPECT_EQ(sent, "\x1bOA");
}

}  // namespace
}  // namespace platform::text
