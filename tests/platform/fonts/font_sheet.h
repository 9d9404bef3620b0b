// The font sheet: every glyph of the three fonts and the screen's own texts on one framebuffer.
#pragma once

#include "platform/framebuffer/framebuffer.h"

namespace font_tests {

// Draws the sheet with the fonts the build made.
void draw_font_sheet(platform::Framebuffer& frame);
// The Latin-1 sheet: codes 160 … 255 of the three fonts, and accented names at the screen's sizes.
void draw_latin1_sheet(platform::Framebuffer& frame);

}  // namespace font_tests
