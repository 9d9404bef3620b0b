// The window's mode in force and its counts of changes.
#include "platform/session/window_mode.h"

#include "platform/session/state_reset.h"

namespace platform {
namespace {

struct ModeState {
  WindowMode mode = WindowMode::Closed;
  unsigned changes = 0;
  unsigned graphics_returns = 0;
};

ModeState& state() {
  static ModeState mode;
  return mode;
}

}  // namespace

WindowMode window_mode() {
  return state().mode;
}

void apply_mode_call(ModeCall call) {
  const WindowMode next = mode_after(state().mode, call);
  // A call that leaves the mode alone is not counted: Initgraph while graphics shows keeps
  // `changes` as it was.
  if (next != state().mode) {
    ++state().changes;
  }
  // Counts by call, not by change: Setgraphmode while already in Graphics raises this count but
  // not `changes`. From Closed or Released the mode stays put, so neither rises.
  if (call == ModeCall::Setgraphmode && next == WindowMode::Graphics) {
    ++state().graphics_returns;
  }
  state().mode = next;
}

bool window_open() {
  return state().mode != WindowMode::Closed;
}

bool graphics_shown() {
  return state().mode == WindowMode::Graphics;
}

bool text_screen_shown() {
  return state().mode == WindowMode::Text || state().mode == WindowMode::Released;
}

// Released differs from Text only here: both show the text screen, but after Closegraph no
// graphics mode is left to return to.
bool graphics_installed() {
  return state().mode == WindowMode::Graphics || state().mode == WindowMode::Text;
}

unsigned mode_changes() {
  return state().changes;
}

unsigned graphics_returns() {
  return state().graphics_returns;
}

void reset_window_mode() {
  state() = ModeState{};
}

namespace {

const StateReset kWindowModeReset(&reset_window_mode);

}  // namespace

}  // namespace platform
