// Fakes for every seam of the host, so the program's logic runs in tests without a window,
// a terminal, a shell or a sleep.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/host.h"

namespace platform::fakes {

// Thrown by FakeProcessEnd::exit: tests catch it to see the exit status.
struct ProcessExit {
  int status;
};

// Thrown when the program asks for window events after the script has run out.
struct ScriptExhausted {};

class FakeDisplay : public Display {
 public:
  bool open(std::string& reason) override;
  void close() override;
  void present(const Framebuffer& picture) override;
  void set_title(const std::string& title_now) override;
  bool leave_full_screen() override;

  bool open_succeeds = true;
  std::string open_failure_reason = "no display";
  bool is_open = false;
  int opens = 0;  // successful opens
  int presents = 0;
  std::vector<std::string> titles;  // every title set, in order
  bool full_screen = false;         // a test puts the window in full screen
};

// The window's events as they arrive over time: one script for every mode (pointer states, keys,
// wheel turns, drops, quit requests), in which arrivals are groups of events that came together,
// each group followed by a pause (an empty entry) in which nothing comes. Each next call answers
// the next entry; when the script is empty, a call watching a descriptor polls it for real (a
// test's pseudo-terminal), the next idle_answers other calls answer that nothing came, and any
// call after them throws ScriptExhausted. Every call is recorded: the waits' timeouts, the drops
// and each cursor change.
class FakeWindowEvents : public WindowEvents {
 public:
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override;
  PointerState drop_pending() override;
  void set_cursor_visible(bool visible) override;

  // One pointer state that arrives together with whatever is scripted after it.
  void queue(std::uint16_t buttons, int x_px, int y_px);
  // A pause: one call that finds nothing.
  void pause();
  // One pointer state, then a pause.
  void push(std::uint16_t buttons, int x_px, int y_px);
  // A press and its release at (x, y), then a pause.
  void click(int x_px, int y_px, std::uint16_t buttons = 1);
  // A key, a wheel turn (steps > 0 towards the user) or a path dropped on the window, each
  // arriving together with whatever is scripted after it.
  void queue_key(Key key);
  void queue_wheel(int steps);
  void queue_drop(std::string path);
  // One character key each, arriving together.
  void type(std::u32string_view text);
  // The same, each followed by a pause.
  void push_key(Key key);
  void push_wheel(int steps);
  void push_drop(std::string path);
  // A quit request (a window close), then a pause.
  void push_quit();
  // A quit request that arrives together with whatever is scripted after it.
  void queue_quit();

  std::deque<std::optional<InputEvent>> script;
  int idle_answers = 0;
  // False: the script stands for input still to come, which a drop leaves alone (a test
  // scripts the clicks made after a redraw). True: it is input queued already, which a drop
  // discards.
  bool drop_discards_script = false;
  PointerState now;  // the state after the last pointer event handed out
  bool cursor_visible = false;
  std::vector<int> waits_ms;       // each next call's timeout
  int drops = 0;                   // drop_pending calls
  std::vector<bool> cursor_calls;  // each set_cursor_visible
  // Called at each call the driver makes ("show", "hide", "input", "drop"), before it is
  // answered: tests record what the program had done by then.
  std::function<void(const char* call)> observer;

 private:
  void observe(const char* call) const;
};

// A test's own window events around others (the fake, mostly): a test overrides next to look at
// or change what comes.
class WrappedEvents : public WindowEvents {
 public:
  explicit WrappedEvents(WindowEvents& inner) : inner_(inner) {}
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    return inner_.next(timeout_ms, readable_fd);
  }
  PointerState drop_pending() override { return inner_.drop_pending(); }
  void set_cursor_visible(bool visible) override { inner_.set_cursor_visible(visible); }

 protected:
  WindowEvents& inner_;
};

class FakeConsole : public Console {
 public:
  void write(std::string_view text) override;
  void write_error(std::string_view text) override;
  void clear_screen() override;
  void wait_key() override;
  int cursor_column() override;

  std::string output;  // everything written, with "<CLS>" where the screen was cleared
  std::string errors;
  int key_waits = 0;
  int column = 0;  // characters written since the last line end or clearing
};

// Virtual time, which moves only when it is waited on (or a test advances it). Each delay's wait
// is recorded; window events can be scripted to arrive at moments of a wait.
class FakeClock : public Clock {
 public:
  SteadyClock::time_point now() override;
  // Up to the next arrival before the deadline (true), else to the deadline (false).
  bool wait_until(SteadyClock::time_point deadline) override;
  void advance(std::chrono::milliseconds time);

  std::vector<int> delays_ms;  // each wait for a new deadline: its length when it began
  // When window events arrive (the script's next group), as times since the clock's start, in
  // order; an arrival at or after a wait's deadline waits for a later one.
  std::deque<std::chrono::milliseconds> arrivals;

 private:
  // Far from zero, as a running machine's clock is: a time kept as "never" lies long before.
  static constexpr auto kStart = std::chrono::hours(1);
  SteadyClock::time_point now_{kStart};
  std::optional<SteadyClock::time_point> waiting_for_;  // the deadline of a wait cut short
};

class FakeShell : public Shell {
 public:
  CommandEnd run(const std::string& command_line) override;

  struct Call {
    std::string command_line;
    bool window_open;   // while the command ran
    bool text_mode;     // the window showed the text screen
    std::string title;  // the window's title, as last set
  };
  std::vector<Call> calls;
  CommandEnd result;   // what run answers (the Shell contract, session/host.h)
  std::string output;  // what the command writes on the console while it runs
};

// A command's terminal as a script: each read hands out the next piece of output and takes
// read_time of the clock's virtual time (output pouring in). Once the pieces have run out the
// command ends with end_status, or, without one, runs until it is hung up. What the session
// writes is recorded, with how many pieces were still to come at each write.
class FakeCommandStream : public CommandStream {
 public:
  explicit FakeCommandStream(FakeClock& clock) : clock_(clock) {}
  bool read(std::string& bytes) override;
  int ready_fd() override { return -1; }
  void write(std::string_view bytes) override;
  std::optional<int> ended() override;
  int hang_up() override;

  std::deque<std::string> output;
  std::chrono::milliseconds read_time{0};
  std::optional<int> end_status = 0;
  std::string written;
  std::vector<std::size_t> pieces_left_at_writes;
  int hang_ups = 0;

 private:
  FakeClock& clock_;
};

class FakeProcessEnd : public ProcessEnd {
 public:
  [[noreturn]] void exit(int status) override;
};

// Desktop programs by name: each scripted program answers its runs in turn (its last answer
// again once the script has run out); a program without a script is not installed. Every run
// is recorded.
class FakePrograms : public DesktopPrograms {
 public:
  std::optional<ProgramRun> run(const std::vector<std::string>& argv,
                                std::size_t most_output) override;

  std::map<std::string, std::deque<ProgramRun>> installed;
  std::vector<std::vector<std::string>> runs;
};

class FakeFolderMemory : public FolderMemory {
 public:
  std::optional<std::string> recall() override { return folder; }
  void remember(const std::string& folder_now) override { remembered.push_back(folder_now); }

  std::optional<std::string> folder;    // what recall answers
  std::vector<std::string> remembered;  // every folder kept, in order
};

// All fakes together, installed for the lifetime of the object (state reset on both ends).
class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Takes the mouse driver away: interrupt 0x33 then has no handler.
  void remove_mouse_driver();
  // Installs a test's own window events or clock (often one wrapping `events` or recording more
  // than `clock`) in place of the fake, for the lifetime of the object.
  void use_events(WindowEvents& other);
  void use_clock(Clock& other);
  // The window shows the text screen (restorecrtmode or closegraph).
  bool in_text_mode() const;

  FakeDisplay display;
  FakeWindowEvents events;
  FakeConsole console;
  FakeClock clock;
  FakeShell shell;
  FakeProcessEnd process_end;
  FakePrograms programs;
  FakeFolderMemory memory;

 private:
  void install();
  bool mouse_driver_ = true;
  WindowEvents* events_in_use_ = &events;
  Clock* clock_in_use_ = &clock;
};

}  // namespace platform::fakes
