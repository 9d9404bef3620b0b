// Hershey glyph data (.jhf) and its conversion into a stroke font.
#pragma once

#include <string_view>
#include <vector>

#include "platform/fonts/fonts.h"

namespace mkchr {

// One .jhf record in Hershey units: x from the centre line, y downwards.
struct HersheyGlyph {
  struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
  };
  int left = 0;
  int right = 0;
  std::vector<std::vector<Point>> polylines;  // pen down along each, lifted between them
};

// The first `count` records of a .jhf file; throws std::runtime_error when the text has fewer
// or a record is malformed.
std::vector<HersheyGlyph> parse_jhf(std::string_view text, int count);

struct FontRecipe {
  std::string_view name;         // four letters: TRIP, LITT
  platform::fonts::Scale scale;  // Hershey units to font units
  int cap;
  int descender;
};

// The glyphs as a stroke font of codes 32 upwards, in font units.
platform::fonts::StrokeFont to_stroke_font(const std::vector<HersheyGlyph>& glyphs,
                                           const FontRecipe& recipe);

}  // namespace mkchr
