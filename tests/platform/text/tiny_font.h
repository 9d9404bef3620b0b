// A font of three glyphs for the text screen's and the text font's tests.
#pragma once

#include "platform/text/text_font.h"

namespace platform::text {

// 'A' as a frame of its cell, and U+3042 as a 16-pixel glyph with its outer columns set.
inline constexpr char kTinyFont[] =
    "0041:FF818181818181818181818181818181FF\n"  // 17 rows: malformed, skipped
    "0041:FF8181818181818181818181818181FF\n"
    "3042:80018001800180018001800180018001800180018001800180018001800180018001\n"
    "3042:8001800180018001800180018001800180018001800180018001800180018001\n"
    "FFFD:00000000000000000000000000000000\n";

inline TextFont tiny_font() {
  return *TextFont::from_hex(kTinyFont);
}

}  // namespace platform::text
