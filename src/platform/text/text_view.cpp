// The text screen's presentation with its blinking cursor, and the wait in text mode.
#include "platform/text/text_view.h"

#include <algorithm>
#include <chrono>

#include "platform/session/window_mode.h"

namespace platform {
namespace {

constexpr auto kBlinkInterval = std::chrono::milliseconds(500);

SteadyClock::time_point clock_now() {
  return host().clock->now();
}

struct Blink {
  bool cursor_on = true;
  // Read from the host's clock at construction, so assigning a fresh Blink gives a lit cursor a
  // full 500 ms before its first toggle.
  SteadyClock::time_point next_toggle = clock_now() + kBlinkInterval;
};

struct TextView {
  TextView() : screen(text::load_text_font()) {}
  text::TextScreen screen;
  Blink blink;
  unsigned shown_at_mode_change = 0;  // the window's mode count when last shown
  SteadyClock::time_point presented{};
};

// Made for the back-ends in use: cleared, the cursor's blink restarted, once they were swapped.
TextView& view() {
  static TextView text;
  static unsigned made_for = host_generation();
  // The same TextView is reset in place, so references from text_screen() stay valid and the font
  // is not loaded again.
  if (made_for != host_generation()) {
    made_for = host_generation();
    text.screen.clear();
    text.blink = Blink{};
    text.shown_at_mode_change = 0;
    text.presented = {};
  }
  return text;
}

}  // namespace

TextWaitPlan plan_text_wait(SteadyClock::time_point now, SteadyClock::time_point next_blink,
                            SteadyClock::time_point presented, bool watching_output) {
  const auto frame_due = presented + kTextFrameInterval;
  // With a frame presented at 100 ms and now at 105, nothing is shown and the wait ends by 116; at
  // 116 the held changes are drawn.
  if (watching_output && now < frame_due) {
    return {false, std::min(next_blink, frame_due)};
  }
  return {true, next_blink};
}

text::TextScreen& text_screen() {
  return view().screen;
}

void show_text_screen() {
  if (!window_open()) {
    return;
  }
  TextView& text = view();
  const bool switching = text_screen_shown() && text.shown_at_mode_change != mode_changes();
  if (switching) {
    text.blink = Blink{};
    text.shown_at_mode_change = mode_changes();
  }
  // render stays on the left of the || so that it also runs when switching; otherwise the picture
  // presented could be stale.
  if (text.screen.render(text.blink.cursor_on) || switching) {
    host().display->present(text.screen.picture());
    text.presented = clock_now();
  }
}

std::optional<InputEvent> wait_on_text_screen(int readable_fd) {
  TextView& text = view();
  Blink& blink = text.blink;
  const TextWaitPlan plan =
      plan_text_wait(clock_now(), blink.next_toggle, text.presented, readable_fd >= 0);
  if (plan.show_first) {
    show_text_screen();
  }
  const auto until_end = plan.until - clock_now();
  // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0 until the deadline; a deadline
  // passed while presenting gives 0.
  const int timeout_ms = static_cast<int>(
      std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(until_end).count()));
  auto input = host().events->next(timeout_ms, readable_fd);
  if (clock_now() >= blink.next_toggle) {
    blink.cursor_on = !blink.cursor_on;
    // Counted from now, not from the missed deadline, so a long delay causes one toggle, which the
    // next shown frame draws.
    blink.next_toggle = clock_now() + kBlinkInterval;
  }
  return input;
}

}  // namespace platform
