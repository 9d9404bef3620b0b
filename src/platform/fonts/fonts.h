// Text on the framebuffer: stroke-font files (TRIP.CHR, LITT.CHR) and the built-in 8 × 8 font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framebuffer/framebuffer.h"
#include "platform/utf8.h"

namespace platform::fonts {

// The code a character is drawn with from the fonts' 8-bit tables: printable ASCII (32 … 126)
// and printable Latin-1 (U+00A0 … U+00FF, codes 160 … 255); -1 for any other character, which
// every font draws as its replacement mark.
constexpr int glyph_code(std::string_view character) {
  const int code = utf8::latin1_code(character);
  return (code >= 0x20 && code <= 0x7E) || code >= 0xA0 ? code : -1;
}

// A parsed stroke font: per character its advance and its stroke commands.
struct StrokeFont {
  struct Command {
    bool draw;  // false: move the pen, true: draw a line from the pen
    int x;      // font units from the character's origin, x to the right
    int y;      // font units from the baseline, y upwards
    bool operator==(const Command&) const = default;
  };
  struct Glyph {
    int advance = 0;
    std::vector<Command> commands;
    bool operator==(const Glyph&) const = default;
  };
  std::string name;  // the four letters of the file's font name, e.g. "LITT"
  int first_char = 32;
  int cap = 0;                // origin to top of capitals (positive)
  int descender = 0;          // origin to bottom of descenders (negative)
  std::vector<Glyph> glyphs;  // glyphs[c - first_char]; one without strokes and advance is a gap
  bool operator==(const StrokeFont&) const = default;
};

// Parses a stroke-font file; nullopt for anything malformed, never reading out of bounds.
std::optional<StrokeFont> parse_stroke_font(std::span<const std::uint8_t> bytes);

// Writes a stroke-font file in the classic layout (what mkchr produces), the credit ending the
// description; throws std::out_of_range for values its fields cannot hold.
std::vector<std::uint8_t> serialize_stroke_font(const StrokeFont& font, std::string_view credit);

// Size numbers 1 … 10 scale a stroke font by these fractions (size 4 = one pixel a unit);
// sizes below 1 count as 1, above 10 as 10, here and in the built-in font.
struct Scale {
  int num, den;
};
Scale scale_for_size(int size);

// Text with its top-left corner at (x, y) in the given size; only the strokes' pixels are set.
// The text is read as UTF-8 characters (platform/utf8.h), each drawn with the glyph of its
// glyph_code; a character without a code, or one the font has no glyph for (outside its range
// or a gap), is drawn as a replacement mark, an open box as wide as the font's '?' (or its
// widest glyph).
void draw_stroke_text(Framebuffer& frame, const StrokeFont& font, int size, int x, int y,
                      std::string_view text, std::uint8_t colour);
int stroke_text_width(const StrokeFont& font, int size, std::string_view text);
int stroke_text_height(const StrokeFont& font, int size);

// The built-in 8 × 8 font: each set bit an n × n block at size n, 8n advance and height.
// Every character (UTF-8, as above) takes one cell; one without a glyph_code is drawn as a box.
void draw_builtin_text(Framebuffer& frame, int size, int x, int y, std::string_view text,
                       std::uint8_t colour);
int builtin_text_width(int size, std::string_view text);
// The eight rows of a built-in glyph (top first, bit 7 leftmost); null outside 32 … 126 and
// 160 … 255.
const std::uint8_t* builtin_glyph_rows(unsigned char code);

// Reads a font file by its name ("TRIP.CHR") from the first of files::data_file_paths that holds a
// usable one; nullopt when none does.
std::optional<StrokeFont> load_font_file(const std::string& file_name);
// The first usable font file of the given paths; a rejected file is passed over.
std::optional<StrokeFont> load_first_font(std::span<const std::filesystem::path> paths);

}  // namespace platform::fonts
