// The text screen shown over the kept picture, and the picture shown again.
#include "desktop/text_screen_visit.h"

#include "platform/graphics.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"

namespace desktop {

TextScreenVisit::TextScreenVisit(const std::string& title) {
  platform::text_screen().clear();
  platform::text_screen().write(at(1, 1) + title);
  platform::apply_mode_call(platform::ModeCall::Restorecrtmode);
}

TextScreenVisit::~TextScreenVisit() {
  platform::text_screen().clear();
  platform::apply_mode_call(platform::ModeCall::Setgraphmode);
  platform::host().display->present(platform::framebuffer());
}

std::string at(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace desktop
