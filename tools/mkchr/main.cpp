// mkchr: writes TRIP.CHR or LITT.CHR from a Hershey .jhf glyph file, with Latin-1 composed.
#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "hershey.h"
#include "latin1.h"

namespace {

// Checks the recipe name before opening a file, then parses, composes Latin-1, scales and
// serializes in memory. The output is opened last, so malformed input leaves an existing output
// file untouched. The helpers report failure by throwing, and main turns that into exit status 1.
constexpr int kAsciiGlyphCount = 95;  // codes 32 … 126 in the .jhf file
constexpr std::string_view kCredit = "made from the Hershey fonts, see NOTICE";

// Cap and descender are copied into the font unscaled, so they must already be in font units: at
// scale 1/3, 21 becomes 7 and -7 rounds to -2.
constexpr std::array<mkchr::FontRecipe, 2> kRecipes = {{
    {"TRIP", {1, 1}, 21, -7},  // from Roman triplex
    {"LITT", {1, 3}, 7, -2},   // from Roman simplex
}};

const mkchr::FontRecipe* recipe_named(std::string_view name) {
  for (const auto& recipe : kRecipes) {
    if (recipe.name == name) {
      return &recipe;
    }
  }
  return nullptr;
}

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(std::string("cannot read ") + path);
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error(std::string("cannot write ") + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const mkchr::FontRecipe* recipe = argc == 4 ? recipe_named(argv[1]) : nullptr;
  if (!recipe) {
    std::fprintf(stderr, "usage: mkchr TRIP|LITT INPUT.jhf OUTPUT.CHR\n");
    return 2;
  }
  try {
    // The temporary text lives until the parse returns, and the glyphs hold their own points, not
    // views of it.
    const auto ascii = mkchr::parse_jhf(read_text(argv[2]), kAsciiGlyphCount);
    const auto font = mkchr::to_stroke_font(mkchr::with_latin1(ascii), *recipe);
    write_bytes(argv[3], platform::fonts::serialize_stroke_font(font, kCredit));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkchr: %s: %s\n", argv[2], e.what());
    return 1;
  }
  return 0;
}
