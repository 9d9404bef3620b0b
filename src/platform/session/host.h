// The narrow interfaces behind which the host sits (display, pointing device, console, clock,
// shell, process end, window input, the desktop's programs, the folder memory), and the back-ends
// in use: the real ones (wired in backends/real_host.cpp) unless a test installed fakes.
#pragma once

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

// Ctrl+C: the interrupt character in a command's terminal, a quit request anywhere else.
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
};

// The one wait of the program: input from the window (pointer, keys, quit requests) and, while
// a command runs, output on its terminal. Quit requests noted by signal handlers wake it.
class WindowInput {
 public:
  virtual ~WindowInput() = default;
  // The next input, waiting up to timeout_ms for it (watching readable_fd unless it is -1);
  // nullopt when the time ran out or the wait was woken without input (a signal).
  virtual std::optional<InputEvent> wait(int timeout_ms, int readable_fd) = 0;
};

// Pointer input: SDL mouse events, or a script of states in tests. The window's other input in
// graphics mode (keys, wheel turns, drops) comes this way too, for the mouse driver to hold
// for the program (platform/window.h).
class PointingDevice {
 public:
  virtual ~PointingDevice() = default;
  // The next input, waiting up to timeout_ms for it; nullopt when none came.
  virtual std::optional<InputEvent> next_event(int timeout_ms) = 0;
  // Drops input queued so far (it arrived in text mode) and answers the
  // state the device is in now.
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

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleep_ms(int milliseconds) = 0;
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

class ProcessEnd {
 public:
  virtual ~ProcessEnd() = default;
  [[noreturn]] virtual void exit(int status) = 0;
};

// How a desktop program (a folder chooser) ended: its exit status and what it wrote to standard
// output.
struct ProgramRun {
  int status = 0;
  std::string output;
};

// Programs of the desktop, run with their arguments as an argv (no shell) while the window
// stays as it is; a quit request meanwhile ends the program and then the process.
class DesktopPrograms {
 public:
  virtual ~DesktopPrograms() = default;
  // How the program ran; nullopt when no such program is installed.
  virtual std::optional<ProgramRun> run(const std::vector<std::string>& argv) = 0;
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
  PointingDevice* pointer = nullptr;  // null: no mouse driver answers interrupt 0x33
  Console* console = nullptr;
  Clock* clock = nullptr;
  Shell* shell = nullptr;
  ProcessEnd* process_end = nullptr;
  WindowInput* input = nullptr;         // keys and command output for the text screen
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
