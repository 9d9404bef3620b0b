// Golden-image comparison of the framebuffer: colour numbers compared exactly, PNGs on disk.
#pragma once

#include <string>

#include "platform/framebuffer/framebuffer.h"

namespace testing_images {

// Writes the frame as an indexed PNG with the 16-colour palette; false when it cannot.
bool write_png(const platform::Framebuffer& frame, const std::string& path);

// Compares the frame with the golden PNG. On a mismatch writes NAME-ACTUAL.png beside it and
// returns a description (count of differing pixels, the first one); empty when equal.
// With DULM_UPDATE_GOLDEN=1 in the environment the golden file is rewritten instead.
std::string compare_with_golden(const platform::Framebuffer& frame, const std::string& path);

}  // namespace testing_images
