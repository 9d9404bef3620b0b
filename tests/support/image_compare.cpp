// Golden-image comparison through libpng: indexed PNGs whose indexes are the colour numbers.
#include "image_compare.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "indexed_png.h"

namespace testing_images {
namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The returned pointer closes the file when it goes out of scope. After a failed open it is null
// and fclose is not called, so callers test it first.
File open_file(const std::string& path, const char* mode) {
  return File(std::fopen(path.c_str(), mode), &std::fclose);
}

std::optional<std::vector<std::uint8_t>> read_indexes(const std::string& path) {
  File file = open_file(path, "rb");
  if (!file) {
    return std::nullopt;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> pixels;
  // With no error handlers given, libpng reports a read error by jumping back to this point, and a
  // damaged file then counts as unreadable.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // The pixel buffer and row offsets come from the screen constants, so an image of another size
  // must be turned away before any row is read. Other colour types hold no palette indexes to
  // compare.
  if (png_get_image_width(png, info) != platform::kScreenWidthPx ||
      png_get_image_height(png, info) != platform::kScreenHeightPx ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  // Spreads indexes stored in fewer than 8 bits to one byte each; otherwise a 4-bit image would
  // put two pixels in each byte and not line up with the frame.
  png_set_packing(png);
  pixels.resize(platform::kScreenWidthPx * platform::kScreenHeightPx);
  for (int row = 0; row < platform::kScreenHeightPx; row++) {
    png_read_row(png, pixels.data() + row * platform::kScreenWidthPx, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

// Relies on a four-character extension: box.png gives box-ACTUAL.png.
std::string actual_path(const std::string& golden) {
  std::string stem = golden.substr(0, golden.size() - 4);  // drop ".png"
  return stem + "-ACTUAL.png";
}

}  // namespace

bool write_png(const platform::Framebuffer& frame, const std::string& path) {
  return indexed_png::write(frame, platform::kScreenWidthPx, platform::kScreenHeightPx, path);
}

std::string compare_with_golden(const platform::Framebuffer& frame, const std::string& path) {
  const char* update = std::getenv("DULM_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the golden file; the empty result then counts as a match.
  if (update != nullptr && std::string(update) == "1") {
    write_png(frame, path);
    return "";
  }
  auto golden = read_indexes(path);
  if (!golden) {
    write_png(frame, actual_path(path));
    return "no readable golden image " + path + " (wrote " + actual_path(path) + ")";
  }
  long differing = 0;
  long first = -1;
  for (std::size_t i = 0; i < golden->size(); i++) {
    if ((*golden)[i] != frame.pixels()[i]) {
      differing++;
      if (first < 0) {
        first = static_cast<long>(i);
      }
    }
  }
  if (differing == 0) {
    return "";
  }
  write_png(frame, actual_path(path));
  // Pixels are stored row by row, so the remainder is the column and the quotient the row: at a
  // width of 640, index 1290 is (10, 2).
  int fx = static_cast<int>(first % platform::kScreenWidthPx);
  int fy = static_cast<int>(first / platform::kScreenWidthPx);
  return std::to_string(differing) + " pixels differ, first at (" + std::to_string(fx) + ", " +
         std::to_string(fy) + "): golden " + std::to_string((*golden)[first]) + ", actual " +
         std::to_string(frame.at(fx, fy)) + "; see " + actual_path(path);
}

}  // namespace testing_images
