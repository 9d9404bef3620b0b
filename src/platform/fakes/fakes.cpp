// The fakes of every host seam: scripted pointer and window input, recorded output, virtual
// time, recorded command lines, and a process end that throws.
#include "platform/fakes/fakes.h"

#include <poll.h>

#include <cerrno>
#include <utility>

#include "platform/session/wake_pipe.h"
#include "platform/session/window_events.h"
#include "platform/session/window_mode.h"

namespace platform::fakes {
namespace {

// How long the last wait of an exhausted script watches for a wake-up before it gives up.
constexpr int kLastWaitMs = 2000;

// True when the wake pipe was written (by a signal handler) within the time; the pipe is
// emptied.
bool woken_within(int timeout_ms) {
  wake_pipe::create();
  pollfd wake{wake_pipe::read_end(), POLLIN, 0};
  int ready;
  // A signal that arrives during the poll makes it fail with EINTR. The loop then polls again with
  // the full timeout, and a byte the signal handler wrote to the pipe is found as readable.
  while ((ready = poll(&wake, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  if (ready > 0) {
    wake_pipe::drain();
  }
  return ready > 0;
}

}  // namespace

// A refused open changes only the reason: is_open and opens keep their values, so opens counts
// successes alone.
bool FakeDisplay::open(std::string& reason) {
  if (!open_succeeds) {
    reason = open_failure_reason;
    return false;
  }
  is_open = true;
  ++opens;
  return true;
}

void FakeDisplay::close() {
  is_open = false;
}

void FakeDisplay::present(const Framebuffer& /*picture*/) {
  ++presents;
}

void FakeDisplay::set_title(const std::string& title_now) {
  titles.push_back(title_now);
}

// Scripted events come first, whatever the arguments: while the script has entries, neither the
// timeout nor the descriptor is looked at.
std::optional<InputEvent> FakeInput::wait(int timeout_ms, int readable_fd) {
  if (!script.empty()) {
    const InputEvent event = script.front();
    script.pop_front();
    return event;
  }
  if (readable_fd >= 0) {
    pollfd one{readable_fd, POLLIN, 0};
    // A hang-up or an error on the descriptor also makes poll return more than zero, so a closed
    // pseudo-terminal is reported as Readable as well. A timeout and an interrupted poll both
    // answer that nothing came.
    if (poll(&one, 1, timeout_ms) > 0) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
    return std::nullopt;
  }
  // These answers come at once, without waiting out timeout_ms. Waits on a descriptor returned
  // above and do not use up the count.
  if (idle_answers > 0) {
    --idle_answers;
    return std::nullopt;
  }
  // As the real wait does, a wake-up ends it: the signal of a command's end, which may come
  // just after the command's output closed. A wait that nothing ends means the script ran out.
  if (woken_within(kLastWaitMs)) {
    return std::nullopt;
  }
  throw ScriptExhausted{};
}

void FakeInput::push_key(Key key) {
  script.push_back(InputEvent{InputEvent::Kind::Key, {}, key});
}

void FakeInput::type(std::u32string_view text) {
  for (const char32_t c : text) {
    push_key(Key{Key::Name::Character, c});
  }
}

void FakeInput::push_quit() {
  script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}, {}});
}

// The observer runs and the timeout is recorded before the script is looked at, so even a call
// that ends in ScriptExhausted leaves its trace.
std::optional<InputEvent> FakePointer::next_event(int timeout_ms) {
  observe("input");
  waits_ms.push_back(timeout_ms);
  if (script.empty()) {
    // With idle_answers at 2, two calls on an empty script find nothing and the third throws; at 0
    // the first one throws.
    if (idle_answers == 0) {
      throw ScriptExhausted{};
    }
    --idle_answers;
    return std::nullopt;
  }
  // The entry is copied because pop_front destroys the original. A pause is an empty entry, so the
  // caller gets the same nullopt as from an idle call.
  const std::optional<InputEvent> entry = script.front();
  script.pop_front();
  if (entry && entry->kind == InputEvent::Kind::Pointer) {
    now = entry->pointer;
  }
  return entry;
}

// The answer is the state last handed out by next_event. Pointer events discarded here do not
// change it.
PointerState FakePointer::drop_pending() {
  observe("drop");
  ++drops;
  if (drop_discards_script) {
    script.clear();
  }
  return now;
}

void FakePointer::set_cursor_visible(bool visible) {
  observe(visible ? "show" : "hide");
  cursor_visible = visible;
  cursor_calls.push_back(visible);
}

void FakePointer::observe(const char* call) const {
  if (observer) {
    observer(call);
  }
}

void FakePointer::queue(std::uint16_t buttons, int x_px, int y_px) {
  script.push_back(InputEvent{InputEvent::Kind::Pointer, PointerState{buttons, x_px, y_px}, {}});
}

void FakePointer::pause() {
  script.push_back(std::nullopt);
}

void FakePointer::push(std::uint16_t buttons, int x_px, int y_px) {
  queue(buttons, x_px, y_px);
  pause();
}

// The press is only queued, so no pause separates it from the release: click(10, 20) adds three
// entries, the press, the release with no buttons, and one pause.
void FakePointer::click(int x_px, int y_px, std::uint16_t buttons) {
  queue(buttons, x_px, y_px);
  push(0, x_px, y_px);
}

// The pointer state is taken when the key is scripted, not when it is delivered: pointer events
// still waiting in the script are not reflected in it. The wheel and drop events below do the
// same.
void FakePointer::queue_key(Key key) {
  script.push_back(InputEvent{InputEvent::Kind::Key, now, key});
}

void FakePointer::queue_wheel(int steps) {
  script.push_back(InputEvent::wheel_turn(steps, now));
}

void FakePointer::queue_drop(std::string path) {
  script.push_back(InputEvent::drop(std::move(path), now));
}

void FakePointer::push_key(Key key) {
  queue_key(key);
  pause();
}

void FakePointer::push_wheel(int steps) {
  queue_wheel(steps);
  pause();
}

void FakePointer::push_drop(std::string path) {
  queue_drop(std::move(path));
  pause();
}

void FakePointer::push_quit() {
  queue_quit();
  pause();
}

void FakePointer::queue_quit() {
  script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}, {}});
}

void FakeConsole::write(std::string_view text) {
  output += text;
  const std::size_t line_end = text.rfind('\n');
  // Only the text after the last line end counts: "ab\ncde" has its line end at 2, giving 6 - 2 -
  // 1 = 3. Without a line end the column grows by the whole length.
  column = line_end == std::string_view::npos ? column + static_cast<int>(text.size())
                                              : static_cast<int>(text.size() - line_end - 1);
}

void FakeConsole::write_error(std::string_view text) {
  errors += text;
}

void FakeConsole::clear_screen() {
  output += "<CLS>";
  column = 0;
}

void FakeConsole::wait_key() {
  ++key_waits;
}

int FakeConsole::cursor_column() {
  return column;
}

void FakeClock::sleep_ms(int milliseconds) {
  sleeps_ms.push_back(milliseconds);
}

CommandEnd FakeShell::run(const std::string& command_line) {
  // The window's state is recorded before the command's output is written, so the call shows what
  // the program had set up by the time it ran the command.
  calls.push_back(Call{command_line, window_open(), text_screen_shown(), window_title()});
  if (result.started() && !output.empty()) {
    // Writing through the installed host puts the command's output in order with the program's own
    // console text.
    host().console->write(output);
  }
  return result;
}

std::optional<ProgramRun> FakePrograms::run(const std::vector<std::string>& argv) {
  runs.push_back(argv);
  // An empty argv is looked up as an empty name, since front() on an empty vector is undefined.
  const auto program = installed.find(argv.empty() ? std::string() : argv.front());
  if (program == installed.end() || program->second.empty()) {
    return std::nullopt;
  }
  const ProgramRun answer = program->second.front();
  // The last answer stays in the queue: with answers A and B, three runs give A, B and B.
  if (program->second.size() > 1) {
    program->second.pop_front();
  }
  return answer;
}

void FakeProcessEnd::exit(int status) {
  throw ProcessExit{status};
}

FakeHost::FakeHost() {
  install();
}

// This body runs before the members are destroyed, so the host has let go of the fakes while they
// still exist.
FakeHost::~FakeHost() {
  restore_real_host();
}

void FakeHost::remove_pointer() {
  pointer_present_ = false;
  install();
}

// Only the address is kept, so the other input must outlive this object or its replacement by a
// later call. The same holds for use_clock.
void FakeHost::use_input(WindowInput& other) {
  input_in_use_ = &other;
  install();
}

void FakeHost::use_clock(Clock& other) {
  clock_in_use_ = &other;
  install();
}

bool FakeHost::in_text_mode() const {
  return text_screen_shown();
}

// The whole host is rebuilt from the current members, so one replacement keeps the earlier ones:
// use_clock after use_input leaves the test's input in place.
void FakeHost::install() {
  install_host(Host{.display = &display,
                    .pointer = pointer_present_ ? &pointer : nullptr,
                    .console = &console,
                    .clock = clock_in_use_,
                    .shell = &shell,
                    .process_end = &process_end,
                    .input = input_in_use_,
                    .programs = &programs,
                    .memory = &memory});
}

}  // namespace platform::fakes
