// The text screen in the window: the one text screen, showing it when the window shows it (a
// switch to it seen from the window's mode), its blinking cursor, and the wait in text mode.
#pragma once

#include <optional>

#include "platform/session/host.h"
#include "platform/text/text_screen.h"

namespace platform {

// The text screen of the back-ends in use (empty after they were swapped).
text::TextScreen& text_screen();
// While the window is open: the changed cells drawn, and the picture handed to the display when
// it changed, or always right after the window switched to the text screen.
void show_text_screen();
// The wait in text mode: window input and the descriptor (unless -1), the cursor blinking
// meanwhile; nullopt when nothing came in the blink interval.
std::optional<InputEvent> wait_on_text_screen(int readable_fd);

}  // namespace platform
