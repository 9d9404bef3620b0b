// Reading and writing stroke-font files (the classic .CHR layout), bounds-checked throughout.
#include <stdexcept>

#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace {

constexpr std::uint8_t kSignature[] = {0x50, 0x4B, 0x08, 0x08};
constexpr std::uint8_t kDescriptionEnd = 0x1A;
constexpr std::size_t kDescriptionEndLimit = 116;  // the 0x1A must come before this offset
// The writer pads its prefix to this size and puts the font header here; the reader takes the
// header's position from the file instead.
constexpr std::size_t kHeaderSize = 0x80;
constexpr std::size_t kFontHeaderSize = 16;
constexpr std::uint8_t kStrokeFontMark = '+';
constexpr std::string_view kDescriptionStart = "BGI Stroked Font V1.1 - ";
constexpr std::size_t kNameLength = 4;
constexpr std::uint8_t kVersion[] = {1, 1, 1, 0};

// Little-endian fields of a byte span; callers check has() before reading.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t count) const {
    // Written as a subtraction because offset + count could wrap round for huge values. The first
    // test keeps the subtraction from going below zero.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint8_t u8(std::size_t offset) const { return bytes_[offset]; }
  int s8(std::size_t offset) const { return static_cast<std::int8_t>(bytes_[offset]); }
  std::size_t u16(std::size_t offset) const {
    return bytes_[offset] | static_cast<std::size_t>(bytes_[offset + 1]) << 8;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A stroke coordinate: 7-bit two's complement in bits 0–6.
int seven_bit(std::uint8_t b) {
  // The top bit belongs to the command and is masked off. So 0x3F gives 63, 0x40 gives -64 and
  // 0x7F gives -1.
  const int v = b & 0x7F;
  return (v & 0x40) ? v - 0x80 : v;
}

// The commands of one character, up to its end command; nullopt if the file ends first.
std::optional<std::vector<StrokeFont::Command>> read_strokes(const Reader& in, std::size_t pos) {
  std::vector<StrokeFont::Command> commands;
  // Each command is two bytes, x then y, with one command bit on top of each. The bytes 0x85 0x03
  // move to (5, 3) and 0x85 0x83 draw to it; two clear top bits end the character, whatever the
  // lower bits hold.
  for (; in.has(pos, 2); pos += 2) {
    const bool op0 = in.u8(pos) & 0x80;
    const bool op1 = in.u8(pos + 1) & 0x80;
    if (!op0 && !op1) {
      return commands;
    }
    if (op0) {  // op bits (0, 1) are the unused "scan" command: skipped
      commands.push_back({op1, seven_bit(in.u8(pos)), seven_bit(in.u8(pos + 1))});
    }
  }
  return std::nullopt;
}

// Checks the prefix and takes the font name from it; returns where the font header starts.
std::optional<std::size_t> read_prefix(const Reader& in, std::string& name) {
  if (!in.has(0, sizeof kSignature)) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < sizeof kSignature; ++i) {
    if (in.u8(i) != kSignature[i]) {
      return std::nullopt;
    }
  }
  std::size_t end = sizeof kSignature;
  // If the file ends before the mark, end stops at the file's size and the check for the name
  // below fails.
  while (end < kDescriptionEndLimit && in.has(end, 1) && in.u8(end) != kDescriptionEnd) {
    ++end;
  }
  const std::size_t header_size_at = end + 1;
  const std::size_t name_at = header_size_at + 2;
  // The two bytes of the header offset lie just before the name, so this one check also covers the
  // u16 read at the end.
  if (end == kDescriptionEndLimit || !in.has(name_at, kNameLength)) {
    return std::nullopt;
  }
  name.clear();
  for (std::size_t i = 0; i < kNameLength; ++i) {
    name.push_back(static_cast<char>(in.u8(name_at + i)));
  }
  return in.u16(header_size_at);
}

std::optional<StrokeFont> read_font(const Reader& in) {
  StrokeFont font;
  const auto header = read_prefix(in, font.name);
  // The order matters: the header position must exist before it is used, and its 16 bytes must be
  // in range before the mark and the fields below are read.
  if (!header || !in.has(*header, kFontHeaderSize) || in.u8(*header) != kStrokeFontMark) {
    return std::nullopt;
  }
  const std::size_t count = in.u16(*header + 1);
  font.first_char = in.u8(*header + 4);
  // The strokes' position is relative to the font header, and each glyph's offset is relative to
  // the strokes.
  const std::size_t strokes_at = *header + in.u16(*header + 5);
  font.cap = in.s8(*header + 8);
  font.descender = in.s8(*header + 10);
  const std::size_t offsets_at = *header + kFontHeaderSize;
  const std::size_t widths_at = offsets_at + 2 * count;
  // Each glyph takes three table bytes, two for its offset and one for its width. Character codes
  // must fit a byte: from first_char 32, 224 glyphs are accepted and 225 are not.
  if (count == 0 || font.first_char + count > 256 || !in.has(offsets_at, 3 * count)) {
    return std::nullopt;
  }
  font.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The offset comes unchecked from the file; read_strokes checks the range before every pair it
    // reads, so a bad offset yields nullopt.
    auto commands = read_strokes(in, strokes_at + in.u16(offsets_at + 2 * i));
    if (!commands) {
      return std::nullopt;
    }
    font.glyphs[i] = {in.u8(widths_at + i), std::move(*commands)};
  }
  return font;
}

// Little-endian fields appended to a byte vector.
class Writer {
 public:
  // One byte, signed or unsigned.
  void u8(int v) {
    // The range joins signed and unsigned bytes: a descender of -7 is stored as 0xF9, which
    // Reader::s8 turns back into -7, while an advance of 200 is stored as 200.
    if (v < -128 || v > 255) {
      throw std::out_of_range("stroke font field does not fit a byte");
    }
    bytes_.push_back(static_cast<std::uint8_t>(v));
  }
  void u16(std::size_t v) {
    bytes_.resize(bytes_.size() + 2);
    put_u16(bytes_.size() - 2, v);
  }
  void text(std::string_view s) {
    for (char c : s) {
      u8(static_cast<unsigned char>(c));
    }
  }
  // This would also cut a longer vector, so callers must have written no more than size bytes.
  void zeros_to(std::size_t size) { bytes_.resize(size, 0); }
  // Overwrites two bytes that already exist; offset + 1 must be below size().
  void put_u16(std::size_t offset, std::size_t v) {
    if (v > 0xFFFF) {
      throw std::out_of_range("stroke font too large for its 16-bit fields");
    }
    bytes_[offset] = static_cast<std::uint8_t>(v & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::uint8_t stroke_byte(bool op, int v) {
  if (v < -64 || v > 63) {
    throw std::out_of_range("stroke coordinate outside -64 … 63");
  }
  // The reverse of seven_bit, with the command bit on top: -1 becomes 0xFF with the bit and 0x7F
  // without it.
  return static_cast<std::uint8_t>((op ? 0x80 : 0) | (v & 0x7F));
}

// Description (cut so its end mark stays before the limit, NULs left out), then the fields.
// Returns the offset of the data-size field, which is known only at the end.
std::size_t write_prefix(Writer& out, const StrokeFont& font, std::string_view credit) {
  std::string description{kDescriptionStart};
  for (char c : credit) {
    // The reader stops at the first end mark, so one inside the credit would cut the description
    // short and misplace the fields after it.
    if (c != '\0' && c != static_cast<char>(kDescriptionEnd)) {
      description.push_back(c);
    }
  }
  // At most 116 - 4 - 1 = 111 characters remain, which puts the end mark at offset 115 at the
  // latest. With the fields after it the prefix then comes to exactly 128 bytes, kHeaderSize.
  description.resize(std::min(description.size(), kDescriptionEndLimit - sizeof kSignature - 1));
  for (std::uint8_t b : kSignature) {
    out.u8(b);
  }
  out.text(description);
  out.u8(kDescriptionEnd);
  out.u16(kHeaderSize);
  std::string name = font.name;
  // A short name is padded with spaces and a long one cut, since the field has exactly four bytes.
  name.resize(kNameLength, ' ');
  out.text(name);
  const std::size_t data_size_at = out.size();
  out.u16(0);
  for (std::uint8_t b : kVersion) {
    out.u8(b);
  }
  out.zeros_to(kHeaderSize);
  return data_size_at;
}

void write_font_header(Writer& out, const StrokeFont& font) {
  const std::size_t count = font.glyphs.size();
  out.u8(kStrokeFontMark);
  out.u16(count);
  out.u8(0);
  out.u8(font.first_char);
  // The strokes follow this header and the two tables: with 2 glyphs they start at 16 + 6 = 22
  // from the header.
  out.u16(kFontHeaderSize + 3 * count);
  out.u8(0);
  out.u8(font.cap);
  out.u8(0);  // baseline
  out.u8(font.descender);
  out.zeros_to(kHeaderSize + kFontHeaderSize);
}

}  // namespace

std::optional<StrokeFont> parse_stroke_font(std::span<const std::uint8_t> bytes) {
  return read_font(Reader{bytes});
}

std::vector<std::uint8_t> serialize_stroke_font(const StrokeFont& font, std::string_view credit) {
  Writer out;
  const std::size_t data_size_at = write_prefix(out, font, credit);
  write_font_header(out, font);
  // Strokes are gathered apart because the offset table and the widths must precede them in the
  // file, while the offsets are known only as the strokes are built.
  std::vector<std::uint8_t> strokes;
  for (const auto& glyph : font.glyphs) {
    out.u16(strokes.size());
    for (const auto& c : glyph.commands) {
      // The first command bit is set for moves and draws alike; the second tells them apart.
      strokes.push_back(stroke_byte(true, c.x));
      strokes.push_back(stroke_byte(c.draw, c.y));
    }
    // Even a glyph without commands gets an end command; otherwise the reader would run on into
    // the next glyph's strokes.
    strokes.insert(strokes.end(), {0, 0});
  }
  for (const auto& glyph : font.glyphs) {
    out.u8(glyph.advance);
  }
  for (std::uint8_t b : strokes) {
    out.u8(b);
  }
  // The size counts everything after the prefix: one glyph without commands gives 16 + 3 + 2 = 21.
  // A total above 65535 throws here.
  out.put_u16(data_size_at, out.size() - kHeaderSize);
  return out.take();
}

}  // namespace platform::fonts
