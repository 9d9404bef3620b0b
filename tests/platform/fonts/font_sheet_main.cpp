// font_sheet: writes the font sheet as a PNG, to look at the glyphs: font_sheet OUT.png
#include <cstdio>
#include <memory>

#include "font_sheet.h"
#include "image_compare.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_sheet OUT.png\n");
    return 2;
  }
  const auto frame = std::make_unique<platform::Framebuffer>();
  font_tests::draw_font_sheet(*frame);
  if (!testing_images::write_png(*frame, argv[1])) {
    std::fprintf(stderr, "font_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
