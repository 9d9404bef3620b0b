// The window's mode: closed, showing graphics, showing the text screen with graphics put aside,
// or showing the text screen with graphics released. One pure table says how each classic call
// changes it; the rest of the layer asks the questions below of the mode in force.
#pragma once

namespace platform {

enum class WindowMode {
  Closed,    // no window: before initgraph, or after a failed start
  Graphics,  // the window shows the framebuffer
  Text,      // restorecrtmode: the window shows the text screen, graphics ready for setgraphmode
  Released,  // closegraph: the window shows the text screen, graphics released
};

// The calls that change the mode. Setgraphmode stands for a successful one (a graphics mode was
// installed and the mode asked for is the one offered).
enum class ModeCall { Initgraph, FailedStart, Restorecrtmode, Setgraphmode, Closegraph };

// The mode after the call, from the mode before it.
constexpr WindowMode mode_after(WindowMode mode, ModeCall call) {
  switch (call) {
    case ModeCall::Initgraph:
      return WindowMode::Graphics;
    case ModeCall::FailedStart:
      return WindowMode::Closed;
    case ModeCall::Restorecrtmode:
      return mode == WindowMode::Graphics ? WindowMode::Text : mode;
    case ModeCall::Setgraphmode:
      return mode == WindowMode::Graphics || mode == WindowMode::Text ? WindowMode::Graphics : mode;
    case ModeCall::Closegraph:
      return mode == WindowMode::Graphics || mode == WindowMode::Text ? WindowMode::Released : mode;
  }
  return mode;
}

// The mode in force, and the call that changes it.
WindowMode window_mode();
void apply_mode_call(ModeCall call);

// The window exists (graphics started once); it then shows graphics or the text screen until
// the process ends.
bool window_open();
// The window shows the framebuffer.
bool graphics_shown();
// The window shows the text screen (restorecrtmode or closegraph).
bool text_screen_shown();
// A graphics mode is installed: shown, or put aside by restorecrtmode.
bool graphics_installed();

// How many times the mode has changed since the back-ends were installed: a view that last
// showed itself at another count has just been switched to.
unsigned mode_changes();
// How many times setgraphmode brought graphics back: the mouse driver takes the pointer's state
// afresh at its next call after each.
unsigned graphics_returns();

// Back to the mode at program start, with both counts at zero (the back-ends were swapped).
void reset_window_mode();

}  // namespace platform
