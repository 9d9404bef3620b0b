// The classic graphics calls on the framebuffer: driver record, modes, drawing settings,
// outlines, fills and text, and the hooks that show the framebuffer and honour quit requests.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <string>

#include "platform/fonts/fonts.h"
#include "platform/internal.h"

const unsigned char EGAVGA_driver[] = "dulm EGA/VGA 640x480x16 framebuffer driver";

namespace platform {
namespace {

enum class Mode {
  Closed,    // no window: before initgraph, or after a failed start
  Graphics,  // the window shows the framebuffer
  Text,      // restorecrtmode: the window shows the text screen, graphics ready for setgraphmode
  Released,  // closegraph: the window shows the text screen, graphics released
};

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
  Mode mode = Mode::Closed;
  int last_error = grOk;
  std::string failure_reason;  // why the last start failed, for grapherrormsg
  DrawingSettings settings;
  std::array<FontSlot, 3> fonts{FontSlot{nullptr}, FontSlot{"TRIP.CHR"}, FontSlot{"LITT.CHR"}};
  void (*shutdown_handler)() = nullptr;
  bool picture_changed = true;  // drawn on since the display was last given the picture
};

constexpr std::uint8_t kBackgroundColour = BLACK;
constexpr int kMaxCharSize = 10;
constexpr char kNotInitialized[] = "BGI Error: Graphics not initialized (use 'initgraph')\n";

GraphicsState& state() {
  static GraphicsState graphics;
  return graphics;
}

Framebuffer& frame() {
  static Framebuffer pixels;
  return pixels;
}

// The framebuffer for a drawing call: the display gets the picture again at the next wait.
Framebuffer& frame_to_draw_on() {
  state().picture_changed = true;
  return frame();
}

volatile std::sig_atomic_t quit_requested = 0;

// A graphics mode is installed: shown, or put aside by restorecrtmode.
bool graphics_installed() {
  return state().mode == Mode::Graphics || state().mode == Mode::Text;
}

// Drawing needs a graphics mode installed; without one the process ends as the classic
// library ends it.
void require_graphics() {
  if (!graphics_installed()) {
    host().console->write(kNotInitialized);
    host().process_end->exit(255);
  }
}

void enter_graphics_mode() {
  state().mode = Mode::Graphics;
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

const Framebuffer& screen() {
  return frame();
}

bool graphics_active() {
  return state().mode == Mode::Graphics;
}

bool window_open() {
  return state().mode != Mode::Closed;
}

// Waits come many times a second; the picture goes to the display only when it changed.
void present_if_graphics() {
  if (graphics_active() && state().picture_changed) {
    state().picture_changed = false;
    host().display->present(frame());
  }
}

void note_quit_request() {
  quit_requested = 1;
  wake_the_wait();
}

bool quit_pending() {
  return quit_requested != 0;
}

void honour_quit_request() {
  if (quit_requested == 0 || !window_open()) {
    return;
  }
  quit_requested = 0;
  if (state().shutdown_handler != nullptr && state().mode != Mode::Released) {
    state().shutdown_handler();
    return;
  }
  // Without a handler, or with graphics closed already, the end is what Quit's would be.
  closegraph();
  host().console->clear_screen();
  host().process_end->exit(0);
}

void reset_graphics_state() {
  state() = GraphicsState{};
  frame().clear(kBackgroundColour);
  quit_requested = 0;
  reset_text_screen();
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
    state().mode = platform::Mode::Closed;
    state().last_error = grNotDetected;
    state().failure_reason = reason;
    if (graphdriver != nullptr) {
      *graphdriver = grNotDetected;
    }
    return;
  }
  platform::enter_graphics_mode();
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
    state().mode = platform::Mode::Released;
    platform::show_text_screen(true);
  }
}

void restorecrtmode() {
  if (state().mode == platform::Mode::Graphics) {
    state().mode = platform::Mode::Text;
    platform::show_text_screen(true);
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
  platform::enter_graphics_mode();
  platform::drop_pointer_input();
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

void set_shutdown_handler(void (*handler)()) {
  state().shutdown_handler = handler;
}
