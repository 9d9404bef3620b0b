// Latin-1 letters and signs (codes 160 … 255) composed from the ASCII glyphs of a Hershey font
// and accent strokes of our own.
#pragma once

#include <vector>

#include "hershey.h"

namespace mkchr {

// The first code of the Latin-1 letters and signs, and how many there are (160 … 255).
inline constexpr int kLatin1First = 0xA0;
inline constexpr int kLatin1Count = 96;

// The glyphs of codes 160 … 255 made from `ascii` (codes 32 … 126, as parse_jhf reads them):
// a letter is its base letter's strokes with an accent above or below, placed on the base
// letter's own height; a code without a composition is an empty glyph (no strokes, no advance).
std::vector<HersheyGlyph> compose_latin1(const std::vector<HersheyGlyph>& ascii);

// The whole table from code 32: `ascii`, empty glyphs for the control codes 127 … 159, then the
// composed codes 160 … 255.
std::vector<HersheyGlyph> with_latin1(const std::vector<HersheyGlyph>& ascii);

}  // namespace mkchr
