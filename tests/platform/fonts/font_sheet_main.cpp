// font_sheet: writes the font sheet as a PNG, to look at the glyphs: font_sheet [--latin1] OUT.png
#include <cstdio>
#include <memory>
#include <string_view>

#include "font_sheet.h"
#include "image_compare.h"

int main(int argc, char** argv) {
  const bool latin1 = argc == 3 && std::string_view(argv[1]) == "--latin1";
  if (argc != 2 && !latin1) {
    std::fprintf(stderr, "usage: font_sheet [--latin1] OUT.png\n");
    return 2;
  }
  const auto frame = std::make_unique<platform::Framebuffer>();
  (latin1 ? font_tests::draw_latin1_sheet : font_tests::draw_font_sheet)(*frame);
  const char* out = argv[argc - 1];
  if (!testing_images::write_png(*frame, out)) {
    std::fprintf(stderr, "font_sheet: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
