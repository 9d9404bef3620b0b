// The font sheet: every glyph of the three fonts and the screen's own texts on one framebuffer,
// and PNG files of framebuffers (grey level = colour number × 17, so colours read back exactly).
#pragma once

#include <optional>
#include <string>

#include "platform/framebuffer.h"

namespace font_tests {

// Draws the sheet with the fonts the build made.
void draw_font_sheet(platform::Framebuffer& frame);

bool write_png(const platform::Framebuffer& frame, const std::string& path);
// nullopt when the file is missing, unreadable or not 640 × 480.
std::optional<platform::Framebuffer> read_png(const std::string& path);

}  // namespace font_tests
