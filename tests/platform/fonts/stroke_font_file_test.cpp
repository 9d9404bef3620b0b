// Stroke-font files: the layout written, round trips, and malformed files rejected in bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "font_test_support.h"

namespace {

using platform::fonts::parse_stroke_font;
using platform::fonts::serialize_stroke_font;
using platform::fonts::StrokeFont;
using Bytes = std::vector<std::uint8_t>;

// Two characters, 'A' and 'B', with coordinates at both ends of the 7-bit range.
StrokeFont fixture_font() {
  // 'A' has three commands and 'B' two, each followed by an end command in the file. The layout
  // and corruption tests rely on these counts for their fixed offsets.
  StrokeFont font;
  font.name = "TEST";
  font.first_char = 'A';
  font.cap = 12;
  font.descender = -4;
  font.glyphs = {{10, {{false, 0, 0}, {true, 5, 12}, {true, 10, 0}}},
                 {9, {{false, -64, 63}, {true, 63, -64}}}};
  return font;
}

// Low byte first. The bytes widen to int before the shift, so the high byte is not lost.
unsigned u16_at(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

TEST(StrokeFontFile, WritesTheClassicLayout) {
  const Bytes bytes = serialize_stroke_font(fixture_font(), "credit");
  const std::string description = "BGI Stroked Font V1.1 - credit";
  // The offset of the 0x1A mark: 4 signature bytes and 30 of description put it at 34. The fields
  // after it are addressed relative to it.
  const std::size_t end = 4 + description.size();

  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x50, 0x4B, 0x08, 0x08}));
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + end), description);
  EXPECT_EQ(bytes[end], 0x1A);
  EXPECT_EQ(u16_at(bytes, end + 1), 0x80u);
  EXPECT_EQ(std::string(bytes.begin() + end + 3, bytes.begin() + end + 7), "TEST");
  // The size of everything from the font header on: 16 header bytes, 6 of tables and 14 of strokes
  // make 36.
  EXPECT_EQ(u16_at(bytes, end + 7), bytes.size() - 0x80);
  EXPECT_EQ(Bytes(bytes.begin() + end + 9, bytes.begin() + end + 13), (Bytes{1, 1, 1, 0}));
  EXPECT_TRUE(
      std::all_of(bytes.begin() + end + 13, bytes.begin() + 0x80, [](auto b) { return !b; }));
  // Font header: '+', n = 2, first 'A', strokes at 16 + 3n, cap, baseline 0, descender.
  EXPECT_EQ(Bytes(bytes.begin() + 0x80, bytes.begin() + 0x90),
            (Bytes{'+', 2, 0, 0, 'A', 22, 0, 0, 12, 0, 0xFC, 0, 0, 0, 0, 0}));
  EXPECT_EQ(u16_at(bytes, 0x90), 0u);
  // Offsets count bytes from the start of the stroke data, and a command takes two: 4 * 2 = 8.
  EXPECT_EQ(u16_at(bytes, 0x92), 8u);  // three commands and the end command
  EXPECT_EQ(Bytes(bytes.begin() + 0x94, bytes.begin() + 0x96), (Bytes{10, 9}));
  // 'B': move to (−64, 63), draw to (63, −64), end.
  EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{0xC0, 0x3F, 0xBF, 0xC0, 0, 0}));
}

TEST(StrokeFontFile, RoundTripsAFont) {
  const StrokeFont font = fixture_font();
  EXPECT_EQ(parse_stroke_font(serialize_stroke_font(font, "credit")), font);
}

TEST(StrokeFontFile, LongCreditIsCutBeforeTheEndMarkLimit) {
  const Bytes bytes = serialize_stroke_font(fixture_font(), std::string(200, 'c'));
  // The mark and the 12 bytes of fields behind it must end before the font header at 0x80: 115 +
  // 13 = 128. That leaves 111 bytes for the description.
  EXPECT_EQ(bytes[115], 0x1A);
  EXPECT_EQ(parse_stroke_font(bytes), fixture_font());
}

TEST(StrokeFontFile, RefusesValuesTheLayoutCannotHold) {
  StrokeFont font = fixture_font();
  // One past 63, the highest value seven signed bits can hold.
  font.glyphs[0].commands.push_back({true, 64, 0});
  EXPECT_THROW(serialize_stroke_font(font, ""), std::out_of_range);
  // Start again from a good font, so that only the advance, too big for its single byte, can cause
  // the second throw.
  font = fixture_font();
  font.glyphs[1].advance = 256;
  EXPECT_THROW(serialize_stroke_font(font, ""), std::out_of_range);
}

TEST(StrokeFontFile, BuiltFontsParseWithTheirMetrics) {
  struct Case {
    std::string file, name;
    int cap, descender;
  };
  for (const Case& c : {Case{"TRIP.CHR", "TRIP", 21, -7}, Case{"LITT.CHR", "LITT", 7, -2}}) {
    SCOPED_TRACE(c.file);
    const StrokeFont font = font_tests::built_font(c.file);
    EXPECT_EQ(font.name, c.name);
    EXPECT_EQ(font.first_char, 32);
    EXPECT_EQ(font.glyphs.size(), 224u) << "codes 32 … 255";
    EXPECT_EQ(font.cap, c.cap);
    EXPECT_EQ(font.descender, c.descender);
    EXPECT_EQ(parse_stroke_font(serialize_stroke_font(font, "again")), font);
  }
}

// One edit to a valid file, and whether the parser must still accept the result.
struct Corruption {
  const char* name;
  std::function<void(Bytes&)> apply;
  bool accepted;
};

// Prefix with the 0x1A at `at` and the fields after it laid out for a reader without the limit.
void description_end_at(Bytes& b, std::size_t at) {
  // Overwrites the original mark too, so the one placed at `at` is the first a reader meets.
  std::fill(b.begin() + 4, b.begin() + at, 'x');
  b[at] = 0x1A;
  b[at + 1] = 0x80;
  b[at + 2] = 0;
  std::copy_n("TEST", 4, b.begin() + at + 3);
}

// The offsets fit the fixture's file: font header at 0x80, character offsets at 0x90, widths at
// 0x94, strokes from 0x96. With n = 2, a first code of 254 ends exactly at 255, and 255 would run
// past it. The missing end is made by turning the last command into a move to (0, 0), after which
// the data runs out.
const Corruption kCorruptions[] = {
    {"unchanged", [](Bytes&) {}, true},
    {"wrong signature", [](Bytes& b) { b[3] = 0x09; }, false},
    {"no 0x1A in the prefix", [](Bytes& b) { std::fill(b.begin() + 4, b.begin() + 0x80, 'x'); },
     false},
    {"0x1A at offset 115 (last allowed)", [](Bytes& b) { description_end_at(b, 115); }, true},
    {"0x1A at offset 116", [](Bytes& b) { description_end_at(b, 116); }, false},
    {"no '+'", [](Bytes& b) { b[0x80] = '-'; }, false},
    {"n = 0", [](Bytes& b) { b[0x81] = 0; }, false},
    {"first + n = 256", [](Bytes& b) { b[0x84] = 254; }, true},
    {"first + n > 256", [](Bytes& b) { b[0x84] = 255; }, false},
    {"n past the end of the tables",
     [](Bytes& b) {
       // The tables would need 16 + 3 * 200 = 616 bytes where 36 remain. First becomes 0 so that
       // first + n stays below 256 and only this bound can reject the file.
       b[0x81] = 200;
       b[0x84] = 0;
     },
     false},
    {"stroke data offset past the end", [](Bytes& b) { b[0x86] = 0xFF; }, false},
    {"character offset past the end", [](Bytes& b) { b[0x93] = 0xFF; }, false},
    {"missing end command", [](Bytes& b) { b[b.size() - 2] = 0x80; }, false},
    {"scan command is skipped",
     [](Bytes& b) {
       // Top bit clear in the first byte and set in the second makes a scan command. It replaces
       // the final end command, so a new end is appended.
       b[b.size() - 2] = 0x01;
       b[b.size() - 1] = 0x80;
       b.insert(b.end(), {0, 0});
     },
     true},
};

TEST(StrokeFontFile, CorruptionsAreRejected) {
  const Bytes good = serialize_stroke_font(fixture_font(), "credit");
  for (const auto& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so no corruption carries over to the next.
    Bytes bytes = good;
    c.apply(bytes);
    Bytes exact(bytes);  // exactly sized, so the sanitizers see any read past the end
    EXPECT_EQ(parse_stroke_font(exact).has_value(), c.accepted);
  }
}

TEST(StrokeFontFile, HeaderSizeFieldIsHonoured) {
  Bytes bytes = serialize_stroke_font(fixture_font(), "credit");
  const auto end = std::find(bytes.begin() + 4, bytes.end(), 0x1A) - bytes.begin();
  // Moves the font header to 0x90. The offsets inside it are relative to the header and stay
  // valid, so only the header size field has to change.
  bytes.insert(bytes.begin() + 0x80, 16, 0);
  bytes[end + 1] = 0x90;
  EXPECT_EQ(parse_stroke_font(bytes), fixture_font());
  // 0xFFFF points far beyond this 180-byte file.
  bytes[end + 1] = 0xFF;
  bytes[end + 2] = 0xFF;
  EXPECT_FALSE(parse_stroke_font(bytes));
}

TEST(StrokeFontFile, EveryTruncationIsRejected) {
  // Even the longest cut loses the last byte of the final end command, so no shorter length may
  // pass. The small fixture is joined by a real font with many more glyphs.
  for (const Bytes& whole : {serialize_stroke_font(fixture_font(), "credit"),
                             font_tests::built_font_bytes("LITT.CHR")}) {
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const Bytes cut(whole.begin(), whole.begin() + size);
      ASSERT_FALSE(parse_stroke_font(cut)) << "accepted at " << size << " bytes";
    }
  }
}

}  // namespace
