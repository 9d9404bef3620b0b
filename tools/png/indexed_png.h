// Writing the framebuffer (or its top-left corner) as an indexed PNG in our 16 colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/framebuffer/framebuffer.h"

namespace indexed_png {

// Writes the width × height pixels at the frame's top-left corner; the colour numbers are the
// PNG's palette indexes. A transparent colour number, when given, becomes fully transparent.
// False when the file cannot be written.
bool write(const platform::Framebuffer& frame, int width_px, int height_px, const std::string& path,
           std::optional<std::uint8_t> transparent = std::nullopt);

}  // namespace indexed_png
