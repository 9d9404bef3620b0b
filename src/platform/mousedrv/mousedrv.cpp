// int86 and the mouse driver behind interrupt 0x33: reset, show, hide, status, position, ranges.
#include "platform/mousedrv.h"

#include <chrono>
#include <optional>

#include "platform/graphics/showing.h"
#include "platform/mousedrv/mouse_rules.h"
#include "platform/mousedrv/pausing.h"
#include "platform/session/host.h"
#include "platform/session/quit.h"
#include "platform/session/window_events.h"
#include "platform/session/window_mode.h"

namespace platform {
namespace {

namespace rules = mouse_rules;

constexpr int kMouseInterrupt = 0x33;
constexpr std::uint16_t kDriverPresent = 0xFFFF;
constexpr std::uint16_t kButtonCount = 3;
constexpr std::uint16_t kCarryFlag = 0x0001;
// How long a status call that has nothing new to tell sleeps waiting for input, at most; input
// and quit requests end the sleep at once, so this only bounds a wait nothing woke.
constexpr int kIdleWait_ms = 1000;

// What a status call answers.
struct Answer {
  std::uint16_t buttons = 0;
  int x = 0;
  int y = 0;
  bool operator==(const Answer&) const = default;
};

struct DriverState {
  int counter = rules::kCounterAfterReset;
  rules::Range range_x = rules::kWholeWidth;
  rules::Range range_y = rules::kWholeHeight;
  int x = rules::kResetX;  // the driver's own position, clamped when reported
  int y = rules::kResetY;
  rules::ButtonLatch latch;
  // Where the host pointer was last seen; -1 before any input. Only a move of the host pointer
  // changes the driver's position, so a set position holds until the pointer really moves.
  int host_x = -1;
  int host_y = -1;
  std::optional<Answer> last_answer;  // none since the reset
};

// The driver's state for the back-ends in use: as at program start once they were swapped.
struct DriverSlot {
  DriverState state;
  unsigned made_for = host_generation();
  unsigned graphics_returns_seen = 0;
};

DriverSlot& slot() {
  static DriverSlot driver;
  if (driver.made_for != host_generation()) {
    driver = DriverSlot{};
  }
  return driver;
}

DriverState& driver_state() {
  return slot().state;
}

void take_pointer_state(const PointerState& pointer) {
  DriverState& d = driver_state();
  if (pointer.x_px != d.host_x || pointer.y_px != d.host_y) {
    d.x = d.host_x = pointer.x_px;
    d.y = d.host_y = pointer.y_px;
  }
  d.latch = rules::latch_after_input(d.latch, pointer.buttons, d.x, d.y);
}

// Pointer input goes into the driver's state; keys, wheel turns and drops are held for the
// program, in order; a quit request (Ctrl+C among them: no command
// runs while the driver takes input) is noted, to be honoured by the caller once the input at
// hand is taken.
void take_event(const InputEvent& event) {
  if (asks_to_quit(event)) {
    note_quit_request();
    return;
  }
  switch (event.kind) {
    case InputEvent::Kind::QuitRequest:
      break;
    case InputEvent::Kind::Pointer:
      take_pointer_state(event.pointer);
      break;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Wheel:
    case InputEvent::Kind::Drop:
      hold_window_event(event);
      break;
    case InputEvent::Kind::Readable:
      break;
  }
}

// Takes all input that has arrived, without waiting; a quit request ends the taking, since
// nothing after it matters.
void take_arrived_input() {
  while (!quit_pending()) {
    const auto event = host().events->next(0, -1);
    if (!event) {
      return;
    }
    take_event(*event);
  }
}

void set_host_cursor_for(int counter) {
  host().events->set_cursor_visible(rules::pointer_visible(counter));
}

void reset_driver(WORDREGS& regs) {
  const DriverState old = driver_state();
  driver_state() = DriverState{};
  driver_state().host_x = old.host_x;
  driver_state().host_y = old.host_y;
  driver_state().latch.down = old.latch.down;
  set_host_cursor_for(driver_state().counter);
  regs.ax = kDriverPresent;
  regs.bx = kButtonCount;
}

void change_visibility(int new_counter) {
  DriverState& d = driver_state();
  const bool was_visible = rules::pointer_visible(d.counter);
  d.counter = new_counter;
  if (rules::pointer_visible(new_counter) != was_visible) {
    set_host_cursor_for(new_counter);
  }
}

void show_cursor() {
  change_visibility(rules::counter_after_show(driver_state().counter));
}

// bx, like every register the call does not answer in, comes back as it went in.
void hide_cursor() {
  change_visibility(rules::counter_after_hide(driver_state().counter));
}

Answer answer_now() {
  const DriverState& d = driver_state();
  return Answer{rules::buttons_reported(d.latch),
                rules::clamp_to(d.range_x, rules::x_reported(d.latch, d.x)),
                rules::clamp_to(d.range_y, rules::y_reported(d.latch, d.y))};
}

// Answers from all input that has arrived. When that answer would only repeat the last one,
// with no button down and no window input held for the program, the call sleeps until input
// comes: a program polling for a click costs nothing while nobody touches the mouse, and a held
// button or a key is still reported at once.
// The call that puts the mode's first picture on screen answers from the state as it stands:
// what came while the window showed nothing yet (the catalogue's scan can take seconds) is left
// for the next call. At start-up that call is the click wait's, so a click made as soon as the
// window appeared acts, where main's own status call, whose answer nothing reads, would have
// taken it.
void report_status(WORDREGS& regs) {
  if (!present_if_graphics()) {
    take_arrived_input();
  }
  honour_quit_request();
  Answer answer = answer_now();
  if (answer == driver_state().last_answer && answer.buttons == 0 && !window_event_held()) {
    if (const auto event = host().events->next(kIdleWait_ms, -1)) {
      take_event(*event);
      take_arrived_input();
      honour_quit_request();
      answer = answer_now();
    }
  }
  DriverState& d = driver_state();
  d.last_answer = answer;
  regs.bx = answer.buttons;
  regs.cx = static_cast<std::uint16_t>(answer.x);
  regs.dx = static_cast<std::uint16_t>(answer.y);
  d.latch = rules::latch_after_status(d.latch);
}

void set_position(const WORDREGS& regs) {
  driver_state().x = rules::coordinate_from_register(regs.cx);
  driver_state().y = rules::coordinate_from_register(regs.dx);
}

void set_horizontal_range(const WORDREGS& regs) {
  driver_state().range_x = rules::range_from_registers(regs.cx, regs.dx);
}

void set_vertical_range(const WORDREGS& regs) {
  driver_state().range_y = rules::range_from_registers(regs.cx, regs.dx);
}

// Functions the driver does not offer leave every register as it was.
void mouse_interrupt(WORDREGS& regs) {
  switch (regs.ax) {
    case 0:
      reset_driver(regs);
      break;
    case 1:
      show_cursor();
      break;
    case 2:
      hide_cursor();
      break;
    case 3:
      report_status(regs);
      break;
    case 4:
      set_position(regs);
      break;
    case 7:
      set_horizontal_range(regs);
      break;
    case 8:
      set_vertical_range(regs);
      break;
    default:
      break;
  }
}

// Back in graphics mode after setgraphmode: input that came in text mode is dropped, and the
// driver takes the pointer's state as it is now. Noticed at the driver's next call.
void notice_graphics_return() {
  DriverSlot& d = slot();
  if (d.graphics_returns_seen == graphics_returns()) {
    return;
  }
  d.graphics_returns_seen = graphics_returns();
  drop_window_events();
  if (host().mouse_driver) {
    const PointerState now = host().events->drop_pending();
    d.state.latch = rules::ButtonLatch{now.buttons, 0};
    take_pointer_state(now);
  }
}

}  // namespace

// Waits on the clock and takes what arrives meanwhile, until the deadline or a quit request.
void pause_taking_input(int milliseconds) {
  notice_graphics_return();
  Clock& clock = *host().clock;
  const auto deadline = clock.now() + std::chrono::milliseconds(milliseconds);
  while (!quit_pending() && clock.wait_until(deadline)) {
    take_arrived_input();
  }
}

// Input the program would act on: a key, wheel turn or drop held, or a press no status call saw.
bool input_for_program() {
  return window_event_held() || driver_state().latch.unseen_press != 0;
}

bool pause_until_input(int milliseconds) {
  notice_graphics_return();
  Clock& clock = *host().clock;
  const auto deadline = clock.now() + std::chrono::milliseconds(milliseconds);
  while (!quit_pending() && !input_for_program()) {
    if (!clock.wait_until(deadline)) {
      return false;
    }
    take_arrived_input();
  }
  return true;
}

}  // namespace platform

int int86(int interrupt_number, REGS* in, REGS* out) {
  REGS regs = *in;
  platform::notice_graphics_return();
  if (interrupt_number == platform::kMouseInterrupt && platform::host().mouse_driver) {
    platform::mouse_interrupt(regs.x);
    regs.x.cflag = 0;
    regs.x.flags = static_cast<unsigned short>(regs.x.flags & ~platform::kCarryFlag);
  }
  *out = regs;
  return out->x.ax;
}
