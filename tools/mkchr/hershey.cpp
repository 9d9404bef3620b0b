// Parsing .jhf records and mapping them onto stroke-font units.
#include "hershey.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace mkchr {
namespace {

constexpr int kFirstCode = 32;
constexpr int kHersheyBaseline = 9;  // y of the baseline in Hershey units (y grows downwards)
constexpr int kSideBearing = 2;      // room left and right of the ink when a glyph is widened
constexpr HersheyGlyph::Point kPenUp = {' ' - 'R', 'R' - 'R'};

// The record's characters with line breaks removed, read field by field.
class RecordStream {
 public:
  explicit RecordStream(std::string_view text) : text_(text) {}
  std::string take(std::size_t count) {
    std::string out;
    while (out.size() < count) {
      if (pos_ >= text_.size()) {
        throw std::runtime_error("jhf data ends inside a record");
      }
      const char c = text_[pos_++];
      if (c != '\n' && c != '\r') {
        out.push_back(c);
      }
    }
    return out;
  }
  HersheyGlyph::Point point() {
    const std::string pair = take(2);
    return {pair[0] - 'R', pair[1] - 'R'};
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

HersheyGlyph read_record(RecordStream& in) {
  in.take(5);  // glyph number: unreliable, not used
  const std::string count_field = in.take(3);
  const int vertex_count = std::atoi(count_field.c_str());
  if (vertex_count < 1) {
    throw std::runtime_error("jhf record with bad vertex count '" + count_field + "'");
  }
  HersheyGlyph glyph;
  const auto bounds = in.point();
  glyph.left = bounds.x;
  glyph.right = bounds.y;
  bool pen_up = true;
  for (int i = 1; i < vertex_count; ++i) {
    const auto p = in.point();
    if (p == kPenUp) {
      pen_up = true;
      continue;
    }
    if (pen_up) {
      glyph.polylines.emplace_back();
      pen_up = false;
    }
    glyph.polylines.back().push_back(p);
  }
  return glyph;
}

// round(v · s), halves away from zero.
int scale_rounded(int v, platform::fonts::Scale s) {
  const int twice = 2 * v * s.num;
  const int den = 2 * s.den;
  return twice >= 0 ? (twice + s.den) / den : -((-twice + s.den) / den);
}

// The data gives some glyphs (rowmant's 'J') an advance narrower than their ink: widen those.
void widen_to_ink(HersheyGlyph& glyph) {
  int ink_left = std::numeric_limits<int>::max();
  int ink_right = std::numeric_limits<int>::min();
  for (const auto& line : glyph.polylines) {
    for (const auto& p : line) {
      ink_left = std::min(ink_left, p.x);
      ink_right = std::max(ink_right, p.x);
    }
  }
  if (ink_left <= ink_right && glyph.right - glyph.left < ink_right - ink_left) {
    glyph.left = ink_left - kSideBearing;
    glyph.right = ink_right + kSideBearing;
  }
}

void add_polyline(std::vector<platform::fonts::StrokeFont::Command>& commands,
                  const std::vector<HersheyGlyph::Point>& line, int left,
                  platform::fonts::Scale s) {
  const std::size_t start = commands.size();
  for (const auto& p : line) {
    const int x = scale_rounded(p.x - left, s);
    const int y = scale_rounded(kHersheyBaseline - p.y, s);
    const bool repeated =
        commands.size() > start && commands.back().x == x && commands.back().y == y;
    if (!repeated) {
      commands.push_back({commands.size() > start, x, y});
    }
  }
  if (commands.size() == start + 1) {  // collapsed to a dot: still draw it
    commands.push_back({true, commands.back().x, commands.back().y});
  }
}

}  // namespace

std::vector<HersheyGlyph> parse_jhf(std::string_view text, int count) {
  RecordStream in(text);
  std::vector<HersheyGlyph> glyphs;
  for (int i = 0; i < count; ++i) {
    glyphs.push_back(read_record(in));
  }
  return glyphs;
}

platform::fonts::StrokeFont to_stroke_font(const std::vector<HersheyGlyph>& glyphs,
                                           const FontRecipe& recipe) {
  platform::fonts::StrokeFont font;
  font.name = recipe.name;
  font.first_char = kFirstCode;
  font.cap = recipe.cap;
  font.descender = recipe.descender;
  for (HersheyGlyph glyph : glyphs) {
    widen_to_ink(glyph);
    platform::fonts::StrokeFont::Glyph out;
    out.advance = scale_rounded(glyph.right - glyph.left, recipe.scale);
    for (const auto& line : glyph.polylines) {
      add_polyline(out.commands, line, glyph.left, recipe.scale);
    }
    font.glyphs.push_back(std::move(out));
  }
  return font;
}

}  // namespace mkchr
