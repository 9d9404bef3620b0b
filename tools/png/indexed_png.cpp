// Indexed PNGs of the framebuffer through libpng.
#include "indexed_png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

namespace indexed_png {

// Describes a 4-bit palette image to libpng, then feeds it the frame's rows one at a time. The
// palette must be set before the transparency, and both before the header is written.
bool write(const platform::Framebuffer& frame, int width_px, int height_px, const std::string& path,
           std::optional<std::uint8_t> transparent) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the file was opened earlier, so this return also
  // closes it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width_px, height_px, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette;
  for (std::size_t i = 0; i < palette.size(); i++) {
    palette[i] = {platform::kPalette[i].r, platform::kPalette[i].g, platform::kPalette[i].b};
  }
  png_set_PLTE(png, info, palette.data(), palette.size());
  std::array<png_byte, 16> alpha;
  alpha.fill(255);
  if (transparent) {
    // The mask keeps the index inside the 16 entries: 17 would select 1.
    alpha[*transparent & 15] = 0;
    png_set_tRNS(png, info, alpha.data(), alpha.size(), nullptr);
  }
  png_write_info(png, info);
  // Rows hold one byte per pixel; libpng packs two into each byte.
  png_set_packing(png);
  for (int row = 0; row < height_px; row++) {
    // Rows are a full screen width apart, however narrow the image.
    png_write_row(png, frame.pixels().data() + row * platform::kScreenWidthPx);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace indexed_png
