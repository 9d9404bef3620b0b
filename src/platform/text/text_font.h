// The 8 × 16 font of the text screen: glyphs in the hex layout ("CODE:ROWS", one line each),
// read from TEXT8X16.HEX where the stroke fonts are found, or the built-in 8 × 8 font doubled
// in height.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::text {

inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;
inline constexpr char kTextFontFile[] = "TEXT8X16.HEX";

// One glyph: 8 or 16 pixels wide (a wide character's glyph covers two cells), 16 rows from the
// top; in each row bit (width_px - 1) is the leftmost pixel.
struct Glyph {
  int width_px = kCellWidthPx;
  std::array<std::uint16_t, kCellHeightPx> rows{};
  bool operator==(const Glyph&) const = default;
};

// One line of the hex layout: the code point and its glyph; nullopt for a malformed line.
struct HexEntry {
  char32_t code;
  Glyph glyph;
};
std::optional<HexEntry> parse_hex_line(std::string_view line);

class TextFont {
 public:
  // Every well-formed line of the text; nullopt when none is.
  static std::optional<TextFont> from_hex(std::string_view text);
  // The built-in 8 × 8 glyphs, each row doubled.
  static TextFont builtin();

  // The glyph of a character, or null when the font lacks it.
  const Glyph* find(char32_t code) const;
  // The glyph to draw: the character's own, else U+FFFD, else '?'; null only when none exists.
  const Glyph* glyph_or_replacement(char32_t code) const;
  std::size_t size() const { return glyphs_.size(); }

 private:
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// The first usable TEXT8X16.HEX of files::data_file_paths, else the built-in font.
TextFont load_text_font();

}  // namespace platform::text
