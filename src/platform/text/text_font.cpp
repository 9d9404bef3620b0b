// The text screen's font: the hex-layout reader, the built-in fallback, the file search.
#include "platform/text/text_font.h"

#include <charconv>
#include <system_error>

#include "platform/files/data_files.h"
#include "platform/fonts/fonts.h"

namespace platform::text {
namespace {

// Turns hex-layout text into a map from code point to glyph and answers lookups in it.
// load_text_font tries the candidate paths in order and passes the bytes it reads to
// TextFont::from_hex, which splits them into lines for parse_hex_line; that in turn uses
// hex_number for the code and for each row. A malformed line is dropped alone, while a file that
// yields no glyph passes the turn to the next path and in the end to the built-in glyphs.
constexpr std::size_t kNarrowDigits = kCellHeightPx * 2;  // 8 pixels: two hex digits a row
constexpr std::size_t kWideDigits = kCellHeightPx * 4;    // 16 pixels: four

// Far above any subset we build; a larger file is not our font.
constexpr std::uintmax_t kMaxFontFileBytes = 4 << 20;

// from_chars stops at the first character that is no hex digit and reports no error for it, so
// comparing end with the end of the digits is what rejects "4G".
std::optional<std::uint32_t> hex_number(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<HexEntry> parse_hex_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const std::size_t colon = line.find(':');
  // Six digits are enough for 10FFFF. An empty code, as in ":00", passes here and is refused by
  // hex_number.
  if (colon == std::string_view::npos || colon > 6) {
    return std::nullopt;
  }
  const auto code = hex_number(line.substr(0, colon));
  const std::string_view bits = line.substr(colon + 1);
  if (!code || *code > 0x10FFFF || (bits.size() != kNarrowDigits && bits.size() != kWideDigits)) {
    return std::nullopt;
  }
  HexEntry entry{static_cast<char32_t>(*code), {}};
  // 32 digits give 2 a row and a width of 8, 64 give 4 and 16, so a row's value fits its 16 bits.
  const std::size_t digits_per_row = bits.size() / kCellHeightPx;
  entry.glyph.width_px = static_cast<int>(digits_per_row * 4);
  for (std::size_t row = 0; row < kCellHeightPx; ++row) {
    const auto value = hex_number(bits.substr(row * digits_per_row, digits_per_row));
    if (!value) {
      return std::nullopt;
    }
    entry.glyph.rows[row] = static_cast<std::uint16_t>(*value);
  }
  return entry;
}

std::optional<TextFont> TextFont::from_hex(std::string_view text) {
  TextFont font;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (const auto entry = parse_hex_line(text.substr(0, end))) {
      // A later line for the same code replaces the earlier glyph.
      font.glyphs_[entry->code] = entry->glyph;
    }
    // A last line without a newline makes end npos: substr took all that was left, and removing it
    // all ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return font.glyphs_.empty() ? std::nullopt : std::optional(std::move(font));
}

TextFont TextFont::builtin() {
  TextFont font;
  for (int code = 0; code < 128; ++code) {
    if (const std::uint8_t* rows = fonts::builtin_glyph_rows(static_cast<unsigned char>(code))) {
      Glyph& glyph = font.glyphs_[static_cast<char32_t>(code)];
      for (int row = 0; row < kCellHeightPx; ++row) {
        // Rows 0 and 1 take source row 0, rows 14 and 15 source row 7.
        glyph.rows[static_cast<std::size_t>(row)] = rows[row / 2];
      }
    }
  }
  return font;
}

const Glyph* TextFont::find(char32_t code) const {
  const auto found = glyphs_.find(code);
  return found == glyphs_.end() ? nullptr : &found->second;
}

const Glyph* TextFont::glyph_or_replacement(char32_t code) const {
  for (const char32_t candidate : {code, char32_t{0xFFFD}, char32_t{'?'}}) {
    if (const Glyph* glyph = find(candidate)) {
      return glyph;
    }
  }
  return nullptr;
}

TextFont load_text_font() {
  for (const auto& path : files::data_file_paths(kTextFontFile)) {
    if (const auto bytes = files::read_small_file(path, kMaxFontFileBytes)) {
      const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
      if (auto font = TextFont::from_hex(text)) {
        return std::move(*font);
      }
    }
  }
  return TextFont::builtin();
}

}  // namespace platform::text
