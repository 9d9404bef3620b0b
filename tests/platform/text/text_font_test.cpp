// The text screen's font: hex lines, the replacement glyph, the built-in fallback, and the file
// made at build time.
#include "platform/text/text_font.h"

#include <gtest/gtest.h>

#include <string>

#include "tiny_font.h"

namespace platform::text {
namespace {

TEST(TextFont, HexLinesNarrowWideAndMalformed) {
  const auto narrow = parse_hex_line("0041:0000000018242442427E424242420000");
  ASSERT_TRUE(narrow.has_value());
  EXPECT_EQ(narrow->code, U'A');
  EXPECT_EQ(narrow->glyph.width_px, 8);
  EXPECT_EQ(narrow->glyph.rows[4], 0x18);
  const auto wide = parse_hex_line(std::string("3042:") + std::string(64, 'F') + "\r");
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->glyph.width_px, 16);
  EXPECT_EQ(wide->glyph.rows[15], 0xFFFF);
  for (const char* bad :
       {"", "0041", "0041:00", "XYZ:0000000018242442427E424242420000",
        "110000:0000000018242442427E424242420000", "0041:0000000018242442427E42424242000G"}) {
    EXPECT_FALSE(parse_hex_line(bad).has_value()) << bad;
  }
  EXPECT_FALSE(TextFont::from_hex("not a font\n").has_value());
}

TEST(TextFont, MissingCharactersFallBackToTheReplacementGlyph) {
  const TextFont font = tiny_font();
  EXPECT_EQ(font.glyph_or_replacement(U'A'), font.find(U'A'));
  EXPECT_EQ(font.glyph_or_replacement(U'Z'), font.find(U'\uFFFD'));
}

TEST(TextFont, TheBuiltInFontIsTheEightByEightFontDoubledInHeight) {
  const TextFont font = TextFont::builtin();
  const Glyph* a = font.find(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width_px, 8);
  for (std::size_t row = 0; row < 16; row += 2) {
    EXPECT_EQ(a->rows[row], a->rows[row + 1]) << row;
  }
  EXPECT_NE(font.glyph_or_replacement(U'\u2500'), nullptr) << "'?' stands in";
}

// The file made at build time from GNU Unifont, found in the build folder (the tests' current
// directory) like the stroke fonts.
TEST(TextFont, TheBuiltFontCoversTheRangesTheScreenNeeds) {
  const TextFont font = load_text_font();
  for (const char32_t code : {U'A', U'~', U'\u00E9', U'\u00FF', U'\u0150', U'\u017F', U'\u2500',
                              U'\u257F', U'\u2588', U'\u259F', U'\uFFFD'}) {
    const Glyph* glyph = font.find(code);
    ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(code);
    EXPECT_EQ(glyph->width_px, 8) << std::hex << static_cast<unsigned>(code);
  }
  ASSERT_NE(font.find(U'\u3042'), nullptr);
  EXPECT_EQ(font.find(U'\u3042')->width_px, 16) << "a wide character's glyph";
}

}  // namespace
}  // namespace platform::text
