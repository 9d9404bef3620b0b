// The fakes of every host seam: scripted window events, recorded output, virtual time, recorded
// command lines, and a process end that throws.
#include "platform/fakes/fakes.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/session/window_events.h"
#include "platform/session/window_mode.h"

namespace platform::fakes {
// Each fake answers from public fields that a test fills beforehand and records in other public
// fields what it was asked. For window events, the queueing methods append to one script and next
// takes entries from its front, so input arrives in the order it was scripted. The clock stands
// still between waits unless it is advanced, and the command stream advances it as it hands out
// output. The host fake puts its members' addresses into one Host and installs that again after
// each change of its parts.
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

// Answers whether the window was in full screen and clears the flag in the same step, so a second
// call answers false.
bool FakeDisplay::leave_full_screen() {
  return std::exchange(full_screen, false);
}

std::optional<InputEvent> FakeWindowEvents::next(int timeout_ms, int readable_fd) {
  observe("input");
  waits_ms.push_back(timeout_ms);
  // Scripted entries go before the descriptor, which is polled only once the script is empty. This
  // poll waits in real time, not on the fake clock, and a failed poll counts as nothing having
  // come.
  if (script.empty() && readable_fd >= 0) {
    pollfd one{readable_fd, POLLIN, 0};
    if (poll(&one, 1, timeout_ms) > 0) {
      return InputEvent{InputEvent::Kind::Readable, {}, {}};
    }
    return std::nullopt;
  }
  if (script.empty()) {
    if (idle_answers == 0) {
      throw ScriptExhausted{};
    }
    --idle_answers;
    return std::nullopt;
  }
  const std::optional<InputEvent> entry = script.front();
  script.pop_front();
  // An empty entry is a pause and has no kind to look at, so it is tested first.
  if (entry && entry->kind == InputEvent::Kind::Pointer) {
    now = entry->pointer;
  }
  return entry;
}

// Discarded pointer entries never reach the current state: the answer is still the last one that
// next handed out.
PointerState FakeWindowEvents::drop_pending() {
  observe("drop");
  ++drops;
  if (drop_discards_script) {
    script.clear();
  }
  return now;
}

void FakeWindowEvents::set_cursor_visible(bool visible) {
  observe(visible ? "show" : "hide");
  cursor_visible = visible;
  cursor_calls.push_back(visible);
}

void FakeWindowEvents::observe(const char* call) const {
  if (observer) {
    observer(call);
  }
}

void FakeWindowEvents::queue(std::uint16_t buttons, int x_px, int y_px) {
  script.push_back(InputEvent{InputEvent::Kind::Pointer, PointerState{buttons, x_px, y_px}, {}});
}

void FakeWindowEvents::pause() {
  script.push_back(std::nullopt);
}

void FakeWindowEvents::push(std::uint16_t buttons, int x_px, int y_px) {
  queue(buttons, x_px, y_px);
  pause();
}

// Three entries: the press, the release with no buttons, and the pause. With no pause between the
// first two, they arrive as one group.
void FakeWindowEvents::click(int x_px, int y_px, std::uint16_t buttons) {
  queue(buttons, x_px, y_px);
  push(0, x_px, y_px);
}

// The event carries the pointer state as it is when the key is scripted; pointer entries still
// waiting in the script don't count.
void FakeWindowEvents::queue_key(Key key) {
  script.push_back(InputEvent{InputEvent::Kind::Key, now, key});
}

void FakeWindowEvents::queue_wheel(int steps) {
  script.push_back(InputEvent::wheel_turn(steps, now));
}

void FakeWindowEvents::queue_drop(std::string path) {
  script.push_back(InputEvent::drop(std::move(path), now));
}

void FakeWindowEvents::type(std::u32string_view text) {
  for (const char32_t c : text) {
    queue_key(Key{Key::Name::Character, c});
  }
}

void FakeWindowEvents::push_key(Key key) {
  queue_key(key);
  pause();
}

void FakeWindowEvents::push_wheel(int steps) {
  queue_wheel(steps);
  pause();
}

void FakeWindowEvents::push_drop(std::string path) {
  queue_drop(std::move(path));
  pause();
}

void FakeWindowEvents::push_quit() {
  queue_quit();
  pause();
}

void FakeWindowEvents::queue_quit() {
  script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}, {}});
}

void FakeConsole::write(std::string_view text) {
  output += text;
  // Only the text after the last line end counts, in bytes: "ab\ncd" gives 5 - 2 - 1 = 2, and text
  // without a line end adds to the column.
  const std::size_t line_end = text.rfind('\n');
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

SteadyClock::time_point FakeClock::now() {
  return now_;
}

bool FakeClock::wait_until(SteadyClock::time_point deadline) {
  // A wait cut short by an arrival is usually taken up again with the same deadline and must not
  // be recorded twice. With a deadline 100 ms away and an arrival after 30, the first call records
  // 100 and answers true at 30; the second records nothing and answers false at 100.
  if (waiting_for_ != deadline) {
    delays_ms.push_back(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now_).count()));
  }
  const SteadyClock::time_point start{kStart};
  while (!arrivals.empty() && start + arrivals.front() < now_) {
    arrivals.pop_front();  // came while nobody waited
  }
  if (!arrivals.empty() && start + arrivals.front() < deadline) {
    now_ = start + arrivals.front();
    arrivals.pop_front();
    waiting_for_ = deadline;
    return true;
  }
  // A deadline already past must not turn the time back.
  now_ = std::max(now_, deadline);
  waiting_for_.reset();
  return false;
}

void FakeClock::advance(std::chrono::milliseconds time) {
  now_ += time;
}

CommandEnd FakeShell::run(const std::string& command_line) {
  calls.push_back(Call{command_line, window_open(), text_screen_shown(), window_title()});
  // A command that could not start writes nothing, though its call is already recorded.
  if (result.started() && !output.empty()) {
    host().console->write(output);
  }
  return result;
}

std::optional<ProgramRun> FakePrograms::run(const std::vector<std::string>& argv,
                                            std::size_t /*most_output*/) {
  runs.push_back(argv);
  const auto program = installed.find(argv.empty() ? std::string() : argv.front());
  // A program listed with no answers counts as not installed, which also keeps front() off an
  // empty queue.
  if (program == installed.end() || program->second.empty()) {
    return std::nullopt;
  }
  const ProgramRun answer = program->second.front();
  if (program->second.size() > 1) {
    program->second.pop_front();
  }
  return answer;
}

bool FakeCommandStream::read(std::string& bytes) {
  if (output.empty() || hang_ups > 0) {
    return false;
  }
  // The time passes before the piece is handed over, so the caller sees the clock already moved
  // on.
  clock_.advance(read_time);
  bytes = std::move(output.front());
  output.pop_front();
  return true;
}

void FakeCommandStream::write(std::string_view bytes) {
  written += bytes;
  pieces_left_at_writes.push_back(output.size());
}

std::optional<int> FakeCommandStream::ended() {
  // After a hang-up the pieces left no longer matter: read hands out none of them, and the end
  // status is answered at once.
  if (hang_ups > 0 || output.empty()) {
    return end_status;
  }
  return std::nullopt;
}

int FakeCommandStream::hang_up() {
  ++hang_ups;
  return 1;  // the wait status of an end by SIGHUP
}

// Throwing keeps the promise not to return while leaving the test process running.
void FakeProcessEnd::exit(int status) {
  throw ProcessExit{status};
}

FakeHost::FakeHost() {
  install();
}

// Runs before the members are destroyed, so the host stops pointing at them while they still
// exist.
FakeHost::~FakeHost() {
  restore_real_host();
}

void FakeHost::remove_mouse_driver() {
  mouse_driver_ = false;
  install();
}

// Only the address is kept, so the caller's object must outlive its use here.
void FakeHost::use_events(WindowEvents& other) {
  events_in_use_ = &other;
  install();
}

void FakeHost::use_clock(Clock& other) {
  clock_in_use_ = &other;
  install();
}

bool FakeHost::in_text_mode() const {
  return text_screen_shown();
}

// Passes the whole set each time, so an earlier replacement survives a later one: use_clock after
// use_events keeps the test's events.
void FakeHost::install() {
  install_host(Host{.display = &display,
                    .events = events_in_use_,
                    .mouse_driver = mouse_driver_,
                    .console = &console,
                    .clock = clock_in_use_,
                    .shell = &shell,
                    .process_end = &process_end,
                    .programs = &programs,
                    .memory = &memory});
}

}  // namespace platform::fakes
