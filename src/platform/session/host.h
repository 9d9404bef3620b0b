// The narrow interfaces behind which the host sits (display, window events, console, clock,
// shell, process end, the desktop's programs, the folder memory), and the back-ends in use: the
// real ones (wired in backends/real_host.cpp) unless a test installed fakes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framebuffer/framebuffer.h"
#include "platform/session/command_end.h"

namespace platform {

// Pointer input as plain values, positions already in framebuffer pixels (0 … 639, 0 … 479).
struct PointerState {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x_px = 0;
  int y_px = 0;
};

// A key typed in the window: a character, or a named key; with the modifiers held.
struct Key {
  enum class Name {
    Character,  // `character` is the key
    Enter,
    Tab,
    Backspace,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Function,  // F1 … F12: `function_number`
  };
  Name name = Name::Character;
  char32_t character = 0;
  int function_number = 0;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// Ctrl+C: the interrupt character in a command's terminal, a quit request anywhere else (the
// back-ends pass it on as the key it is; the core decides).
inline bool is_interrupt_key(const Key& key) {
  return key.name == Key::Name::Character && key.ctrl &&
         (key.character == U'c' || key.character == U'C');
}

struct InputEvent {
  enum class Kind {
    Pointer,
    QuitRequest,
    Key,
    Readable,  // the descriptor the wait watched has input (or its end) to read
    Wheel,     // the mouse wheel turned
    Drop,      // a file or folder was dropped on the window
  };
  InputEvent(Kind kind_of_input = Kind::Pointer, PointerState pointer_then = {}, Key key_typed = {})
      : kind(kind_of_input), pointer(pointer_then), key(key_typed) {}
  static InputEvent wheel_turn(int steps, PointerState pointer_then) {
    InputEvent turn(Kind::Wheel, pointer_then);
    turn.wheel_steps = steps;
    return turn;
  }
  static InputEvent drop(std::string dropped_path, PointerState pointer_then) {
    InputEvent dropped(Kind::Drop, pointer_then);
    dropped.path = std::move(dropped_path);
    return dropped;
  }
  Kind kind;
  PointerState pointer;  // the state after the event (Kind::Pointer)
  Key key;               // Kind::Key
  int wheel_steps = 0;   // Kind::Wheel: notches turned, positive towards the user (wheel down)
  std::string path;      // Kind::Drop: the path as the desktop gave it
};

// A window close, or Ctrl+C typed in the window: input that asks the program to quit.
inline bool asks_to_quit(const std::optional<InputEvent>& input) {
  return input && (input->kind == InputEvent::Kind::QuitRequest ||
                   (input->kind == InputEvent::Kind::Key && is_interrupt_key(input->key)));
}

// Where the screen is shown: the SDL window, or nothing in tests. The picture is the graphics
// framebuffer or the text screen drawn into one.
class Display {
 public:
  virtual ~Display() = default;
  // Opens and shows the window (once; later calls find it open); false with the reason when no
  // real display could be had.
  virtual bool open(std::string& reason) = 0;
  virtual void close() = 0;
  virtual void present(const Framebuffer& picture) = 0;
  virtual void set_title(const std::string& title) = 0;
  // Leaves full screen (Alt+Enter and F11 toggle it in the window itself); false when the window
  // was not in full screen.
  virtual bool leave_full_screen() = 0;
};

// The window's events in the order they came: pointer states, keys, wheel turns, drops and quit
// requests as plain values (SDL events, or a script in tests). Its wait is the program's one wait:
// it also watches a descriptor (a command's output) on asking, and quit requests noted by signal
// handlers wake it.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The next event, waiting up to timeout_ms for it (-1: as long as it takes), watching
  // readable_fd unless it is -1 (Kind::Readable); nullopt when the time ran out or the wait was
  // woken without an event (a signal).
  virtual std::optional<InputEvent> next(int timeout_ms, int readable_fd) = 0;
  // Drops the events queued so far (they arrived in text mode) and answers the state the pointer
  // is in now.
  virtual PointerState drop_pending() = 0;
  virtual void set_cursor_visible(bool visible) = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  virtual void write(std::string_view text) = 0;        // standard output, unbuffered
  virtual void write_error(std::string_view text) = 0;  // standard error
  virtual void clear_screen() = 0;
  virtual void wait_key() = 0;  // one key, no echo; returns at once at end of input
  // The output cursor's column, 0 at the start of a line (0 where it cannot be known).
  virtual int cursor_column() = 0;
};

using SteadyClock = std::chrono::steady_clock;

// Time as the program sees it; what is done while time passes (taking the window's events in a
// pause, drawing frames) is the core's.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual SteadyClock::time_point now() = 0;
  // Waits until the deadline, or less when a window event or a wake-up (a signal) comes first;
  // the event stays to be taken from WindowEvents. True when something came before the deadline.
  virtual bool wait_until(SteadyClock::time_point deadline) = 0;
};

// The Shell contract, referred to wherever a command is run: the line goes to the command
// interpreter, which is waited for; the answer says whether it could be started and, once it
// ran, how the command ended. The interpreter having run counts as success for the caller that
// asks only that (dos::system: 0), whatever the command's own status.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual CommandEnd run(const std::string& command_line) = 0;
};

// A command running on a terminal, as bytes (the pty back-end, or a script in tests): the
// session the core runs over it (text/command_session.h) decides what is shown when and where
// keys go; this only moves bytes and tells of the command's end.
class CommandStream {
 public:
  virtual ~CommandStream() = default;
  // Replaces `bytes` with the output that came since the last call (once the command has ended:
  // all that is left); false when none did. Keys that waited for room are written first.
  virtual bool read(std::string& bytes) = 0;
  // Readable while output waits to be read; -1 once the output has ended (the command's end
  // then wakes the wait).
  virtual int ready_fd() = 0;
  // Bytes for the command (keys), written without ever waiting: what the terminal cannot take
  // waits a little for the next read, and what does not fit there either is dropped.
  virtual void write(std::string_view bytes) = 0;
  // The command's wait status once it has ended.
  virtual std::optional<int> ended() = 0;
  // Hangs up the terminal and the command's whole process group (a quit request); the wait
  // status.
  virtual int hang_up() = 0;
};

class ProcessEnd {
 public:
  virtual ~ProcessEnd() = default;
  [[noreturn]] virtual void exit(int status) = 0;
};

// How a desktop program (a folder chooser) ended: by itself with its exit status, or ended by
// dulm (it wrote more than it may, or it did not end in time); and what it wrote to standard
// output.
struct ProgramRun {
  enum class End { Exited, TooMuchOutput, Ended };
  int status = 0;  // Exited: its exit status
  std::string output;
  End end = End::Exited;
};

// A desktop program while it runs (the back-end's pipe and process group, or a script in
// tests), for the core's wait on it (session/program_output.h).
class ProgramOutput {
 public:
  virtual ~ProgramOutput() = default;
  // Readable while output, or its end, waits to be read.
  virtual int ready_fd() = 0;
  // Appends what can be read now to `text`; false once the program has closed its output.
  virtual bool read(std::string& text) = 0;
  // The program's exit status once it has ended (its end wakes the window's wait).
  virtual std::optional<int> exited() = 0;
  // Ends the program's whole process group: SIGTERM, and SIGKILL for what outlives it by 2 s.
  virtual void end() = 0;
};

// Programs of the desktop, run with their arguments as an argv (no shell) in a process group of
// their own while the window stays as it is; a quit request meanwhile ends the group and then
// the process, and so does any other end of dulm.
class DesktopPrograms {
 public:
  virtual ~DesktopPrograms() = default;
  // How the program ran, reading at most `most_output` bytes of its output; nullopt when no such
  // program is installed.
  virtual std::optional<ProgramRun> run(const std::vector<std::string>& argv,
                                        std::size_t most_output) = 0;
};

// The folder last listed, kept per user between runs.
class FolderMemory {
 public:
  virtual ~FolderMemory() = default;
  virtual std::optional<std::string> recall() = 0;
  // Keeps the folder (an absolute path); a memory that cannot be written keeps nothing.
  virtual void remember(const std::string& folder) = 0;
};

struct Host {
  Display* display = nullptr;
  WindowEvents* events = nullptr;
  bool mouse_driver = true;  // false: no mouse driver answers interrupt 0x33
  Console* console = nullptr;
  Clock* clock = nullptr;
  Shell* shell = nullptr;
  ProcessEnd* process_end = nullptr;
  DesktopPrograms* programs = nullptr;  // null: no desktop program can be run
  FolderMemory* memory = nullptr;       // null: nothing is remembered
};

// The back-ends in use.
Host& host();
// Tests: use these back-ends from now on, with graphics and mouse driver state as at
// program start; restore_real_host() goes back to the real ones.
void install_host(const Host& replacement);
void restore_real_host();

// How the real back-ends are made, set once by the program that links them (before main);
// without it only installed back-ends can be used.
void set_real_host_maker(Host (*make)());

// Counts the back-end swaps: state kept for the back-ends in use (graphics, the mouse driver,
// the text screen) goes back to its start when this differs from the count it was made at.
unsigned host_generation();

}  // namespace platform
