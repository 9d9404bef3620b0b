// The text screen in the window: the one text screen, showing it when the window shows it (a
// switch to it seen from the window's mode), its blinking cursor, and the wait in text mode.
#pragma once

#include <chrono>
#include <optional>

#include "platform/session/host.h"
#include "platform/text/text_screen.h"

namespace platform {

// The text screen of the back-ends in use (empty after they were swapped).
text::TextScreen& text_screen();
// While the window is open: the changed cells drawn, and the picture handed to the display when
// it changed, or always right after the window switched to the text screen.
void show_text_screen();
// The wait in text mode: the window's events and the descriptor (unless -1), the cursor blinking
// meanwhile (by the clock seam's time); nullopt when nothing came in the blink interval (or,
// while a frame is held back, before it is due).
std::optional<InputEvent> wait_on_text_screen(int readable_fd);

// While a command's output is watched, the picture goes to the display at most once a frame:
// handing it over waits for the display, and the output, filling its terminal, would wait too.
inline constexpr auto kTextFrameInterval = std::chrono::milliseconds(16);

// How the wait in text mode goes: whether it shows the text screen first, and when it ends
// at the latest (the cursor's next blink, or sooner the frame it held back).
struct TextWaitPlan {
  bool show_first;
  SteadyClock::time_point until;
  bool operator==(const TextWaitPlan&) const = default;
};
TextWaitPlan plan_text_wait(SteadyClock::time_point now, SteadyClock::time_point next_blink,
                            SteadyClock::time_point presented, bool watching_output);

}  // namespace platform
