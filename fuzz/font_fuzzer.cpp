// libFuzzer entry: random bytes through the stroke-font reader, and any font it accepts drawn.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/fonts/fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto font = platform::fonts::parse_stroke_font({data, size});
  if (font) {
    static const auto frame = std::make_unique<platform::Framebuffer>();
    const std::string all_codes = [] {
      std::string s;
      for (int c = 1; c < 256; ++c) {
        s.push_back(static_cast<char>(c));
      }
      return s;
    }();
    platform::fonts::draw_stroke_text(*frame, *font, static_cast<int>(size % 10) + 1, 0, 0,
                                      all_codes, 15);
  }
  return 0;
}
