// The accents of the Latin-1 letters and the stroke helpers the compositions share.
#include "accents.h"

#include <algorithm>
#include <limits>

namespace mkchr {
namespace {

// Accents are drawn in a box 6 units high above a lower-case letter, 2 units above it; above a
// capital they are squashed to 4 units and 1 unit of gap, so an accented capital at its
// highest (−17) keeps inside the room a name has (the name field's inside at font 2 size 5).
constexpr int kAccentHeight = 6;
constexpr int kLowerGap = 2;
constexpr int kCapitalGap = 1;
constexpr int kCapitalAccentHeight = 4;

// Squashes an accent from the full-size box to the capitals' box.
Strokes squashed(Strokes strokes) {
  for (auto& line : strokes) {
    for (auto& p : line) {
      p.y = p.y * kCapitalAccentHeight / kAccentHeight;
    }
  }
  return strokes;
}

}  // namespace

Box ink_box(const Strokes& strokes) {
  Box box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
          std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
  for (const auto& line : strokes) {
    for (const auto& p : line) {
      box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
             std::max(box.bottom, p.y)};
    }
  }
  return box;
}

Strokes moved(Strokes strokes, int dx, int dy) {
  for (auto& line : strokes) {
    for (auto& p : line) {
      p = {p.x + dx, p.y + dy};
    }
  }
  return strokes;
}

void append(Strokes& to, const Strokes& more) {
  to.insert(to.end(), more.begin(), more.end());
}

Parts::Parts(const std::vector<HersheyGlyph>& ascii) : ascii_(ascii) {
  const auto& i = glyph('i');
  for (const auto& line : i.polylines) {
    if (ink_box({line}).bottom < kXHeightTop) {
      dot_.push_back(line);
    } else {
      dotless_i_.push_back(line);
    }
  }
  const Box box = ink_box(dot_);
  dot_ = moved(dot_, -box.centre_x(), -box.centre_y());
}

Strokes Parts::accent(Accent accent) const {
  const int h = kAccentHeight;
  switch (accent) {
    case Accent::grave:
      return {{{-2, -h}, {1, 0}}};
    case Accent::acute:
      return {{{2, -h}, {-1, 0}}};
    case Accent::circumflex:
      return {{{-3, 0}, {0, -h + 1}, {3, 0}}};
    case Accent::tilde:
      return {{{-4, -1}, {-3, -3}, {-1, -4}, {1, -2}, {3, -1}, {4, -3}}};
    case Accent::diaeresis: {
      const int y = -dot_height() / 2 - 1;
      Strokes dots = dot_at(-3, y);
      append(dots, dot_at(3, y));
      return dots;
    }
    case Accent::ring:
      return {{{-1, 0}, {1, 0}, {2, -1}, {2, -3}, {1, -4}, {-1, -4}, {-2, -3}, {-2, -1}, {-1, 0}}};
    case Accent::macron:
      return {{{-4, -1}, {4, -1}}};
    case Accent::cedilla:  // hangs from y = 0 downwards
      return {{{0, 0}, {0, 2}, {2, 3}, {2, 5}, {-1, 6}}};
  }
  return {};
}

HersheyGlyph accented(const Parts& parts, char base, Accent accent) {
  const HersheyGlyph& letter = parts.glyph(base);
  HersheyGlyph out{letter.left, letter.right, parts.base_strokes(base)};
  const Box box = ink_box(out.polylines);
  if (accent == Accent::cedilla) {
    append(out.polylines, moved(parts.accent(accent), box.centre_x(), kBaseline));
    return out;
  }
  const bool capital = box.top < kXHeightTop - 3;
  const Strokes mark = capital ? squashed(parts.accent(accent)) : parts.accent(accent);
  const int gap = capital ? kCapitalGap : kLowerGap;
  append(out.polylines, moved(mark, box.centre_x(), box.top - gap));
  return out;
}

HersheyGlyph spacing(const Parts& parts, Accent accent) {
  const HersheyGlyph& space = parts.glyph(' ');
  const int centre = (space.left + space.right) / 2;
  const int y = accent == Accent::cedilla ? kBaseline : kXHeightTop - kLowerGap;
  return {space.left, space.right, moved(parts.accent(accent), centre, y)};
}

}  // namespace mkchr
