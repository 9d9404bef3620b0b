// Text as characters: names on Linux are UTF-8, and a byte that is not part of a valid UTF-8
// sequence counts as a character of its own. Shared by the fonts, the text screen and the
// callers that cut text: decoding and encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

// Bytes of the character that starts `text`: 1 for ASCII and for a byte that begins no valid
// sequence, 2 … 4 for a valid sequence (no overlong forms, no surrogates, nothing past
// U+10FFFF); 0 for empty text.
constexpr std::size_t character_length(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    second_min = lead == 0xE0 ? 0xA0 : 0x80;  // 0xE0 below 0xA0: overlong
    second_max = lead == 0xED ? 0x9F : 0xBF;  // 0xED above 0x9F: surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    second_min = lead == 0xF0 ? 0x90 : 0x80;  // 0xF0 below 0x90: overlong
    second_max = lead == 0xF4 ? 0x8F : 0xBF;  // 0xF4 above 0x8F: past U+10FFFF
  } else {
    return 1;
  }
  if (text.size() < length || byte(1) < second_min || byte(1) > second_max) {
    return 1;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 1;
    }
  }
  return length;
}

// True when the character is one the fonts can have a glyph for: a single ASCII byte.
constexpr bool is_ascii(std::string_view character) {
  return character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
}

// The code point of one valid UTF-8 character (as character_length splits text).
constexpr char32_t code_point(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) {
    return lead;
  }
  char32_t code = lead & (0x7F >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
  }
  return code;
}

// The code point of a character of U+0000 … U+00FF (ASCII and Latin-1), which the fonts' 8-bit
// tables use as their codes; -1 for any other character and for a byte that begins no valid
// sequence.
constexpr int latin1_code(std::string_view character) {
  if (is_ascii(character)) {
    return static_cast<unsigned char>(character[0]);
  }
  if (character.size() != 2 || character_length(character) != 2) {
    return -1;
  }
  const char32_t code = code_point(character);
  return code <= 0xFF ? static_cast<int>(code) : -1;
}

// Calls visit(character) for each character of the text, in order.
template <class Visit>
constexpr void for_each_character(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t length = character_length(text);
    visit(text.substr(0, length));
    text.remove_prefix(length);
  }
}

// Appends the code point's UTF-8 bytes (code_point's inverse).
inline void append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace platform::utf8
