// The parts the Latin-1 glyphs are composed of, in Hershey units (x from the centre line, y
// downwards): the font's heights, stroke helpers, the accents' strokes, and an accent placed on
// a base letter.
#pragma once

#include <vector>

#include "hershey.h"

namespace mkchr {

using Point = HersheyGlyph::Point;
using Polyline = std::vector<Point>;
using Strokes = std::vector<Polyline>;

inline constexpr int kFirstAscii = 32;
inline constexpr int kCapTop = -12;
inline constexpr int kXHeightTop = -5;
inline constexpr int kBaseline = 9;

struct Box {
  int left, top, right, bottom;
  int centre_x() const { return (left + right) / 2; }
  int centre_y() const { return (top + bottom) / 2; }
};

Box ink_box(const Strokes& strokes);
Strokes moved(Strokes strokes, int dx, int dy);
void append(Strokes& to, const Strokes& more);

enum class Accent { grave, acute, circumflex, tilde, diaeresis, ring, macron, cedilla };

// The glyphs a composition draws on: the font's ASCII glyphs and its own dot (the dot of 'i',
// centred on (0, 0)), which the diaeresis and the division sign use.
class Parts {
 public:
  explicit Parts(const std::vector<HersheyGlyph>& ascii);
  const HersheyGlyph& glyph(char c) const {
    return ascii_.at(static_cast<std::size_t>(c - kFirstAscii));
  }
  // The base letter's strokes; 'i' without its dot, so an accent takes the dot's place.
  Strokes base_strokes(char c) const { return c == 'i' ? dotless_i_ : glyph(c).polylines; }
  Strokes dot_at(int x, int y) const { return moved(dot_, x, y); }
  int dot_height() const {
    const Box box = ink_box(dot_);
    return box.bottom - box.top;
  }

  // The accent's strokes centred on x = 0 with their bottom on y = 0, in the full-size box.
  Strokes accent(Accent accent) const;

 private:
  const std::vector<HersheyGlyph>& ascii_;
  Strokes dot_;
  Strokes dotless_i_;
};

// The base letter with the accent above it (below it for the cedilla), on the letter's own
// height: squashed above a capital.
HersheyGlyph accented(const Parts& parts, char base, Accent accent);
// A spacing accent: the accent alone, as above a lower-case letter, as wide as a space.
HersheyGlyph spacing(const Parts& parts, Accent accent);

}  // namespace mkchr
