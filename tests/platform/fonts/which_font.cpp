// Prints the name of the stroke font that the file named by its argument gives, looked for where
// our data files are; "none" when no usable one is found.
#include <cstdio>

#include "platform/fonts/fonts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const auto font = platform::fonts::load_font_file(argv[1]);
  std::printf("%s\n", font ? font->name.c_str() : "none");
  return 0;
}
