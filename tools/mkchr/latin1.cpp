// Composing the Latin-1 glyphs: the accented letters, and the signs and ligatures built from
// the ASCII glyphs, all in Hershey units (x from the centre line, y downwards).
#include "latin1.h"

#include <algorithm>
#include <limits>

#include "accents.h"

namespace mkchr {
namespace {

// The glyph turned half a turn within its bounds and the capitals' height (¡, ¿).
HersheyGlyph turned(const HersheyGlyph& glyph) {
  HersheyGlyph out = glyph;
  for (auto& line : out.polylines) {
    for (auto& p : line) {
      p = {glyph.left + glyph.right - p.x, kCapTop + kBaseline - p.y};
    }
  }
  return out;
}

// Half-size copy hung from the capitals' top (superscripts and ordinal indicators).
HersheyGlyph raised_small(const HersheyGlyph& glyph) {
  HersheyGlyph out{glyph.left / 2, glyph.right / 2, glyph.polylines};
  for (auto& line : out.polylines) {
    for (auto& p : line) {
      p = {p.x / 2, kCapTop + (p.y - kCapTop) / 2};
    }
  }
  return out;
}

HersheyGlyph with_strokes(const HersheyGlyph& glyph, const Strokes& more) {
  HersheyGlyph out = glyph;
  append(out.polylines, more);
  return out;
}

// The x of the glyph's leftmost upright stroke (the stem of D, P).
int stem_x(const HersheyGlyph& glyph) {
  int stem = std::numeric_limits<int>::max();
  for (const auto& line : glyph.polylines) {
    const Box box = ink_box({line});
    if (box.left == box.right && box.bottom - box.top >= 2 * (kBaseline - kCapTop) / 3) {
      stem = std::min(stem, box.left);
    }
  }
  return stem == std::numeric_limits<int>::max() ? ink_box(glyph.polylines).left : stem;
}

// The letter with a stroke through it from bottom left to top right (Ø, ø).
HersheyGlyph slashed(const HersheyGlyph& letter) {
  const Box box = ink_box(letter.polylines);
  return with_strokes(letter, {{{box.left - 1, box.bottom + 1}, {box.right + 1, box.top - 1}}});
}

// Ð: D with a bar across its stem.
HersheyGlyph barred_d(const HersheyGlyph& d) {
  const int x = stem_x(d);
  const int y = (kCapTop + kBaseline) / 2;
  return with_strokes(d, {{{x - 3, y}, {x + 5, y}}});
}

// ð: a round bowl with a stroke rising from its right side and bending left, crossed.
HersheyGlyph eth(const HersheyGlyph& o) {
  const Box box = ink_box(o.polylines);
  const int x = box.centre_x();
  return with_strokes(
      o,
      {{{box.right, box.top + 4}, {box.right - 1, box.top}, {x + 3, kCapTop + 3}, {x - 2, kCapTop}},
       {{x - 2, kCapTop + 5}, {x + 5, kCapTop + 1}}});
}

// Þ: P with its bowl lowered to the middle of the stem.
HersheyGlyph capital_thorn(const HersheyGlyph& p) {
  constexpr int kDrop = 4;
  HersheyGlyph out = p;
  for (auto& line : out.polylines) {
    const Box box = ink_box({line});
    if (box.right > 0 && box.bottom < kBaseline) {
      line = moved({line}, 0, kDrop).front();
    }
  }
  return out;
}

// þ: the ascender of b and the descender of p around their common bowl.
HersheyGlyph thorn(const HersheyGlyph& b, const HersheyGlyph& p) {
  return with_strokes(b, p.polylines);
}

// Æ: the left leg of A, its bar up to the apex, joined to E at the apex.
HersheyGlyph capital_ae(const HersheyGlyph& a, const HersheyGlyph& e) {
  const Box a_box = ink_box(a.polylines);
  int apex = a_box.centre_x();
  for (const auto& line : a.polylines) {
    for (const auto& p : line) {
      if (p.y == a_box.top) {
        apex = p.x;
      }
    }
  }
  HersheyGlyph out{a.left, 0, {}};
  for (auto line : a.polylines) {
    if (ink_box({line}).left >= apex - 1) {
      continue;  // the right leg and its serifs
    }
    for (auto& p : line) {
      p.x = std::min(p.x, apex);
    }
    out.polylines.push_back(line);
  }
  const int dx = apex - stem_x(e);
  append(out.polylines, moved(e.polylines, dx, 0));
  out.right = e.right + dx;
  return out;
}

// æ: a and e side by side, the e's bowl starting on the a's stem (the a's rightmost ink at its
// top, leaving out a tail at its foot).
HersheyGlyph small_ae(const HersheyGlyph& a, const HersheyGlyph& e) {
  int stem = std::numeric_limits<int>::min();
  for (const auto& line : a.polylines) {
    for (const auto& p : line) {
      if (p.y <= kXHeightTop + 2) {
        stem = std::max(stem, p.x);
      }
    }
  }
  const int dx = stem - ink_box(e.polylines).left;
  HersheyGlyph out{a.left, e.right + dx, a.polylines};
  append(out.polylines, moved(e.polylines, dx, 0));
  return out;
}

// ß: a stem rising into an arch that comes back to the middle and ends in a lower bowl; as
// wide as b, less one unit.
HersheyGlyph sharp_s(const HersheyGlyph& b) {
  return {b.left,
          b.right - 1,
          {{{-5, 9},
            {-5, -6},
            {-4, -10},
            {-2, -12},
            {1, -12},
            {3, -11},
            {4, -9},
            {4, -7},
            {3, -5},
            {0, -3},
            {3, -2},
            {5, 0},
            {6, 3},
            {5, 6},
            {3, 8},
            {0, 9},
            {-2, 8}}}};
}

HersheyGlyph times_sign(const HersheyGlyph& plus) {
  const Box box = ink_box(plus.polylines);
  const int r = (box.right - box.left) / 3;
  const int x = box.centre_x(), y = box.centre_y();
  return {
      plus.left, plus.right, {{{x - r, y - r}, {x + r, y + r}}, {{x + r, y - r}, {x - r, y + r}}}};
}

HersheyGlyph division_sign(const Parts& parts, const HersheyGlyph& minus) {
  const Box box = ink_box(minus.polylines);
  Strokes dots = parts.dot_at(box.centre_x(), box.centre_y() - 5);
  append(dots, parts.dot_at(box.centre_x(), box.centre_y() + 5));
  return with_strokes(minus, dots);
}

HersheyGlyph plus_minus(const HersheyGlyph& plus) {
  const Box box = ink_box(plus.polylines);
  constexpr int kLift = 3;
  HersheyGlyph out{plus.left, plus.right, moved(plus.polylines, 0, -kLift)};
  out.polylines.push_back({{box.left, box.bottom}, {box.right, box.bottom}});
  return out;
}

// « and »: two chevrons at the middle of the lower-case height, pointing left or right.
HersheyGlyph guillemets(int direction) {
  const int y = (kXHeightTop + kBaseline) / 2;
  Strokes strokes;
  for (int x : {-2, 2}) {
    strokes.push_back(
        {{x + 2 * direction, y - 3}, {x - 2 * direction, y}, {x + 2 * direction, y + 3}});
  }
  return {-7, 7, strokes};
}

HersheyGlyph not_sign(const HersheyGlyph& minus) {
  const Box box = ink_box(minus.polylines);
  return {minus.left,
          minus.right,
          {{{box.left, box.top}, {box.right, box.top}, {box.right, box.top + 4}}}};
}

// ¦: the bar with a gap in its middle.
HersheyGlyph broken_bar(const HersheyGlyph& bar) {
  const Box box = ink_box(bar.polylines);
  const int x = box.centre_x(), y = box.centre_y();
  return {bar.left, bar.right, {{{x, box.top}, {x, y - 2}}, {{x, y + 2}, {x, box.bottom}}}};
}

HersheyGlyph cent_sign(const HersheyGlyph& c) {
  const Box box = ink_box(c.polylines);
  return with_strokes(c, {{{box.centre_x(), box.top - 3}, {box.centre_x(), box.bottom + 3}}});
}

HersheyGlyph yen_sign(const HersheyGlyph& y) {
  const Box box = ink_box(y.polylines);
  const int x = box.centre_x();
  return with_strokes(y, {{{x - 5, 1}, {x + 5, 1}}, {{x - 5, 4}, {x + 5, 4}}});
}

HersheyGlyph micro_sign(const HersheyGlyph& u) {
  const Box box = ink_box(u.polylines);
  return with_strokes(u, {{{box.left, box.top}, {box.left, kBaseline + 7}}});
}

HersheyGlyph middle_dot(const Parts& parts, const HersheyGlyph& period) {
  return {period.left, period.right,
          parts.dot_at((period.left + period.right) / 2, (kXHeightTop + kBaseline) / 2)};
}

HersheyGlyph degree_sign(const Parts& parts) {
  const HersheyGlyph& space = parts.glyph(' ');
  return {space.left, space.right,
          moved(parts.accent(Accent::ring), (space.left + space.right) / 2, kCapTop + 4)};
}

struct Letter {
  int code;
  char base;
  Accent accent;
};

constexpr Letter kLetters[] = {
    {0xC0, 'A', Accent::grave},      {0xC1, 'A', Accent::acute},
    {0xC2, 'A', Accent::circumflex}, {0xC3, 'A', Accent::tilde},
    {0xC4, 'A', Accent::diaeresis},  {0xC5, 'A', Accent::ring},
    {0xC7, 'C', Accent::cedilla},    {0xC8, 'E', Accent::grave},
    {0xC9, 'E', Accent::acute},      {0xCA, 'E', Accent::circumflex},
    {0xCB, 'E', Accent::diaeresis},  {0xCC, 'I', Accent::grave},
    {0xCD, 'I', Accent::acute},      {0xCE, 'I', Accent::circumflex},
    {0xCF, 'I', Accent::diaeresis},  {0xD1, 'N', Accent::tilde},
    {0xD2, 'O', Accent::grave},      {0xD3, 'O', Accent::acute},
    {0xD4, 'O', Accent::circumflex}, {0xD5, 'O', Accent::tilde},
    {0xD6, 'O', Accent::diaeresis},  {0xD9, 'U', Accent::grave},
    {0xDA, 'U', Accent::acute},      {0xDB, 'U', Accent::circumflex},
    {0xDC, 'U', Accent::diaeresis},  {0xDD, 'Y', Accent::acute},
    {0xE0, 'a', Accent::grave},      {0xE1, 'a', Accent::acute},
    {0xE2, 'a', Accent::circumflex}, {0xE3, 'a', Accent::tilde},
    {0xE4, 'a', Accent::diaeresis},  {0xE5, 'a', Accent::ring},
    {0xE7, 'c', Accent::cedilla},    {0xE8, 'e', Accent::grave},
    {0xE9, 'e', Accent::acute},      {0xEA, 'e', Accent::circumflex},
    {0xEB, 'e', Accent::diaeresis},  {0xEC, 'i', Accent::grave},
    {0xED, 'i', Accent::acute},      {0xEE, 'i', Accent::circumflex},
    {0xEF, 'i', Accent::diaeresis},  {0xF1, 'n', Accent::tilde},
    {0xF2, 'o', Accent::grave},      {0xF3, 'o', Accent::acute},
    {0xF4, 'o', Accent::circumflex}, {0xF5, 'o', Accent::tilde},
    {0xF6, 'o', Accent::diaeresis},  {0xF9, 'u', Accent::grave},
    {0xFA, 'u', Accent::acute},      {0xFB, 'u', Accent::circumflex},
    {0xFC, 'u', Accent::diaeresis},  {0xFD, 'y', Accent::acute},
    {0xFF, 'y', Accent::diaeresis},
};

}  // namespace

std::vector<HersheyGlyph> compose_latin1(const std::vector<HersheyGlyph>& ascii) {
  const Parts parts(ascii);
  std::vector<HersheyGlyph> out(kLatin1Count);
  const auto set = [&](int code, HersheyGlyph glyph) {
    out[static_cast<std::size_t>(code - kLatin1First)] = std::move(glyph);
  };
  for (const Letter& letter : kLetters) {
    set(letter.code, accented(parts, letter.base, letter.accent));
  }
  const auto& g = [&](char c) -> const HersheyGlyph& { return parts.glyph(c); };
  set(0xA0, g(' '));  // no-break space
  set(0xA1, turned(g('!')));
  set(0xA2, cent_sign(g('c')));
  set(0xA5, yen_sign(g('Y')));
  set(0xA6, broken_bar(g('|')));
  set(0xA8, spacing(parts, Accent::diaeresis));
  set(0xAA, raised_small(g('a')));
  set(0xAB, guillemets(1));
  set(0xAC, not_sign(g('-')));
  set(0xAD, g('-'));  // soft hyphen
  set(0xAF, spacing(parts, Accent::macron));
  set(0xB0, degree_sign(parts));
  set(0xB1, plus_minus(g('+')));
  set(0xB2, raised_small(g('2')));
  set(0xB3, raised_small(g('3')));
  set(0xB4, spacing(parts, Accent::acute));
  set(0xB5, micro_sign(g('u')));
  set(0xB7, middle_dot(parts, g('.')));
  set(0xB8, spacing(parts, Accent::cedilla));
  set(0xB9, raised_small(g('1')));
  set(0xBA, raised_small(g('o')));
  set(0xBB, guillemets(-1));
  set(0xBF, turned(g('?')));
  set(0xC6, capital_ae(g('A'), g('E')));
  set(0xD0, barred_d(g('D')));
  set(0xD7, times_sign(g('+')));
  set(0xD8, slashed(g('O')));
  set(0xDE, capital_thorn(g('P')));
  set(0xDF, sharp_s(g('b')));
  set(0xE6, small_ae(g('a'), g('e')));
  set(0xF0, eth(g('o')));
  set(0xF7, division_sign(parts, g('-')));
  set(0xF8, slashed(g('o')));
  set(0xFE, thorn(g('b'), g('p')));
  return out;
}

std::vector<HersheyGlyph> with_latin1(const std::vector<HersheyGlyph>& ascii) {
  std::vector<HersheyGlyph> table = ascii;
  table.resize(static_cast<std::size_t>(kLatin1First - kFirstAscii));
  const auto latin1 = compose_latin1(ascii);
  table.insert(table.end(), latin1.begin(), latin1.end());
  return table;
}

}  // namespace mkchr
