// The fakes of every host seam: scripted pointer input, recorded output, virtual time,
// recorded command lines, and a process end that throws.
#include "platform/fakes/fakes.h"

namespace platform::fakes {

bool FakeDisplay::open(std::string& reason) {
  if (!open_succeeds) {
    reason = open_failure_reason;
    return false;
  }
  is_open = true;
  visible = true;
  ++opens;
  return true;
}

void FakeDisplay::close() {
  is_open = false;
  visible = false;
}

void FakeDisplay::set_visible(bool visible_now) {
  visible = visible_now;
}

void FakeDisplay::present(const Framebuffer& /*frame*/) {
  ++presents;
}

std::optional<InputEvent> FakePointer::next_event(int /*timeout_ms*/) {
  observe("status");
  if (script.empty()) {
    if (idle_answers == 0) {
      throw ScriptExhausted{};
    }
    --idle_answers;
    return std::nullopt;
  }
  const InputEvent event = script.front();
  script.pop_front();
  if (event.kind == InputEvent::Kind::Pointer) {
    now = event.pointer;
  }
  return event;
}

// The script stands for input still to come (a test scripts the clicks made after a redraw),
// so nothing of it is dropped.
PointerState FakePointer::drop_pending() {
  observe("drop");
  return now;
}

void FakePointer::set_cursor_visible(bool visible) {
  observe(visible ? "show" : "hide");
  cursor_visible = visible;
}

void FakePointer::observe(const char* call) const {
  if (observer) {
    observer(call);
  }
}

void FakePointer::push(std::uint16_t buttons, int x_px, int y_px) {
  script.push_back(InputEvent{InputEvent::Kind::Pointer, PointerState{buttons, x_px, y_px}});
}

void FakePointer::click(int x_px, int y_px, std::uint16_t buttons) {
  push(buttons, x_px, y_px);
  push(0, x_px, y_px);
}

void FakePointer::push_quit() {
  script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}});
}

void FakeConsole::write(std::string_view text) {
  output += text;
}

void FakeConsole::write_error(std::string_view text) {
  errors += text;
}

void FakeConsole::clear_screen() {
  output += "<CLS>";
}

void FakeConsole::wait_key() {
  ++key_waits;
}

void FakeClock::sleep_ms(int milliseconds) {
  sleeps_ms.push_back(milliseconds);
}

int FakeShell::run(const std::string& command_line) {
  calls.push_back(Call{command_line, display_.visible});
  return result;
}

void FakeProcessEnd::exit(int status) {
  throw ProcessExit{status};
}

FakeHost::FakeHost() {
  install();
}

FakeHost::~FakeHost() {
  restore_real_host();
}

void FakeHost::remove_pointer() {
  pointer_present_ = false;
  install();
}

void FakeHost::install() {
  install_host(Host{&display, pointer_present_ ? &pointer : nullptr, &console, &clock, &shell,
                    &process_end});
}

}  // namespace platform::fakes
