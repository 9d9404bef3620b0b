// The classic graphics calls on the framebuffer: driver record, modes, drawing settings,
// outlines, fills and text, and showing the framebuffer before waits.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/fonts/fonts.h"
#include "platform/graphics/showing.h"
#include "platform/session/host.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"

const unsigned char EGAVGA_driver[] = "dulm EGA/VGA 640x480x16 framebuffer driver";

namespace platform {
namespace {

// A stroke font is read the first time a text style asks for it, then kept.
struct FontSlot {
  explicit FontSlot(const char* file) : file_name(file) {}
  const char* file_name;
  bool tried = false;
  std::optional<fonts::StrokeFont> font;
};

struct DrawingSettings {
  std::uint8_t colour = WHITE;
  int fill_pattern = SOLID_FILL;
  std::uint8_t fill_colour = WHITE;
  int font = DEFAULT_FONT;
  int char_size = 1;
};

struct GraphicsState {
  int last_error = grOk;
  std::string failure_reason;  // why the last start failed, for grapherrormsg
  DrawingSettings settings;
  std::array<FontSlot, 3> fonts{FontSlot{nullptr}, FontSlot{"TRIP.CHR"}, FontSlot{"LITT.CHR"}};
  bool picture_changed = true;  // drawn on since the display was last given the picture
  bool mode_shown = false;      // the display was given a picture since the mode was entered
  Framebuffer pixels;
};

constexpr std::uint8_t kBackgroundColour = BLACK;
constexpr int kMaxCharSize = 10;
constexpr char kNotInitialized[] = "BGI Error: Graphics not initialized (use 'initgraph')\n";

// The state kept for the back-ends in use: as at program start once they were swapped.
GraphicsState& state() {
  static GraphicsState graphics;
  static unsigned made_for = host_generation();
  if (made_for != host_generation()) {
    made_for = host_generation();
    graphics = GraphicsState{};
  }
  return graphics;
}

Framebuffer& frame() {
  return state().pixels;
}

// The framebuffer for a drawing call: the display gets the picture again at the next wait.
Framebuffer& frame_to_draw_on() {
  state().picture_changed = true;
  return frame();
}

// Drawing needs a graphics mode installed; without one the process ends as the classic
// library ends it.
void require_graphics() {
  if (!graphics_installed()) {
    host().console->write(kNotInitialized);
    host().process_end->exit(255);
  }
}

void enter_graphics_mode(ModeCall call) {
  apply_mode_call(call);
  state().mode_shown = false;
  state().settings = DrawingSettings{};
  frame_to_draw_on().clear(kBackgroundColour);
}

std::uint8_t colour_number(int colour) {
  return static_cast<std::uint8_t>(colour & 0x0F);
}

const fonts::StrokeFont* loaded_font(int font) {
  FontSlot& slot = state().fonts[static_cast<std::size_t>(font)];
  if (!slot.tried) {
    slot.tried = true;
    slot.font = fonts::load_font_file(slot.file_name);
  }
  return slot.font ? &*slot.font : nullptr;
}

// The stroke font of the text style, or null when texts come out in the built-in font.
const fonts::StrokeFont* stroke_font_in_use() {
  const int font = state().settings.font;
  return font == DEFAULT_FONT ? nullptr : loaded_font(font);
}

// A stroke font that could not be had is replaced by the built-in font at size 1.
int builtin_size_in_use() {
  return state().settings.font == DEFAULT_FONT ? state().settings.char_size : 1;
}

}  // namespace

const Framebuffer& framebuffer() {
  return frame();
}

// Waits come many times a second; the picture goes to the display only when it changed.
bool present_if_graphics() {
  if (!graphics_shown() || !state().picture_changed) {
    return false;
  }
  state().picture_changed = false;
  host().display->present(frame());
  const bool first = !state().mode_shown;
  state().mode_shown = true;
  return first;
}

}  // namespace platform

using platform::host;
using platform::state;

int registerbgidriver(const void* driver) {
  if (driver == EGAVGA_driver) {
    return grOk;
  }
  state().last_error = grInvalidDriver;
  return grInvalidDriver;
}

void initgraph(int* graphdriver, int* graphmode, const char* /*path_to_driver*/) {
  const int wanted = graphdriver != nullptr ? *graphdriver : DETECT;
  if (wanted != DETECT && wanted != VGA) {
    state().last_error = grInvalidDriver;
    return;
  }
  std::string reason;
  if (!host().display->open(reason)) {
    platform::apply_mode_call(platform::ModeCall::FailedStart);
    state().last_error = grNotDetected;
    state().failure_reason = reason;
    if (graphdriver != nullptr) {
      *graphdriver = grNotDetected;
    }
    return;
  }
  platform::enter_graphics_mode(platform::ModeCall::Initgraph);
  state().last_error = grOk;
  if (graphdriver != nullptr) {
    *graphdriver = VGA;
  }
  if (graphmode != nullptr) {
    *graphmode = VGAHI;
  }
}

int graphresult() {
  const int result = state().last_error;
  state().last_error = grOk;
  return result;
}

const char* grapherrormsg(int error_code) {
  if (error_code == grNotDetected && !state().failure_reason.empty()) {
    return state().failure_reason.c_str();
  }
  switch (error_code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized";
    case grNotDetected:
      return "No graphics display found";
    case grInvalidDriver:
      return "Invalid graphics driver";
    case grInvalidMode:
      return "Invalid graphics mode";
    default:
      return "Graphics error";
  }
}

void closegraph() {
  if (platform::graphics_installed()) {
    platform::apply_mode_call(platform::ModeCall::Closegraph);
    platform::show_text_screen();
  }
}

void restorecrtmode() {
  if (platform::graphics_shown()) {
    platform::apply_mode_call(platform::ModeCall::Restorecrtmode);
    platform::show_text_screen();
  }
}

int getgraphmode() {
  return platform::graphics_installed() ? int{VGAHI} : int{grNoInitGraph};
}

void setgraphmode(int mode) {
  platform::require_graphics();
  if (mode != VGAHI) {
    state().last_error = grInvalidMode;
    return;
  }
  // The mouse driver takes the pointer's state afresh at its next call.
  platform::enter_graphics_mode(platform::ModeCall::Setgraphmode);
}

void cleardevice() {
  platform::require_graphics();
  platform::frame_to_draw_on().clear(platform::kBackgroundColour);
}

void setcolor(int colour) {
  platform::require_graphics();
  state().settings.colour = platform::colour_number(colour);
}

void setfillstyle(int pattern, int colour) {
  platform::require_graphics();
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
    state().last_error = grError;
    return;
  }
  state().settings.fill_pattern = pattern;
  state().settings.fill_colour = platform::colour_number(colour);
}

void floodfill(int seed_x, int seed_y, int border_colour) {
  platform::require_graphics();
  const auto& settings = state().settings;
  const std::uint8_t fill =
      settings.fill_pattern == EMPTY_FILL ? platform::kBackgroundColour : settings.fill_colour;
  platform::flood_fill(platform::frame_to_draw_on(), seed_x, seed_y,
                       platform::colour_number(border_colour), fill);
}

void rectangle(int left, int top, int right, int bottom) {
  platform::require_graphics();
  platform::draw_rectangle(platform::frame_to_draw_on(), left, top, right, bottom,
                           state().settings.colour);
}

void settextstyle(int font, int direction, int char_size) {
  platform::require_graphics();
  if (font < DEFAULT_FONT || font > SMALL_FONT || direction != HORIZ_DIR) {
    state().last_error = grError;
    return;
  }
  state().settings.font = font;
  state().settings.char_size = std::clamp(char_size, 1, platform::kMaxCharSize);
  platform::stroke_font_in_use();
}

void outtextxy(int x, int y, const char* text) {
  platform::require_graphics();
  if (text == nullptr) {
    return;
  }
  const auto& settings = state().settings;
  if (const auto* font = platform::stroke_font_in_use()) {
    platform::fonts::draw_stroke_text(platform::frame_to_draw_on(), *font, settings.char_size, x, y,
                                      text, settings.colour);
  } else {
    platform::fonts::draw_builtin_text(
        platform::frame_to_draw_on(), platform::builtin_size_in_use(), x, y, text, settings.colour);
  }
}

int textwidth(const char* text) {
  platform::require_graphics();
  if (text == nullptr) {
    return 0;
  }
  if (const auto* font = platform::stroke_font_in_use()) {
    return platform::fonts::stroke_text_width(*font, state().settings.char_size, text);
  }
  return platform::fonts::builtin_text_width(platform::builtin_size_in_use(), text);
}
