// The classic graphics calls (registerbgidriver … outtextxy) over the in-memory framebuffer.
#pragma once

#include "platform/framebuffer/framebuffer.h"

// Result codes, as graphresult() reports them.
enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grInvalidDriver = -4,
  grInvalidMode = -10,
  grError = -11,  // a style value the layer does not offer; the setting is left as it was
};

enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum font_names { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2 };
enum text_directions { HORIZ_DIR = 0 };
enum COLORS {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};

// The layer's own EGA/VGA driver record: the only driver registerbgidriver accepts.
extern const unsigned char EGAVGA_driver[];

// 0 or more when the record is the layer's driver; a negative code for anything else.
int registerbgidriver(const void* driver);

// Driver DETECT (0) opens the window in 640 × 480, 16 colours, screen blank, defaults in force.
// A failed start leaves graphics uninstalled: graphresult() and grapherrormsg() tell why.
void initgraph(int* graphdriver, int* graphmode, const char* path_to_driver);
int graphresult();
// The reason for the last failure, or a fixed text for the code.
const char* grapherrormsg(int error_code);

void closegraph();            // the text screen in the window, graphics released
void restorecrtmode();        // the text screen in the window, graphics kept for setgraphmode
int getgraphmode();           // the mode initgraph chose
void setgraphmode(int mode);  // graphics again, screen blank, defaults in force

// Drawing calls. With no graphics mode installed each writes
// "BGI Error: Graphics not initialized (use 'initgraph')" on a line and ends the process (255).
void cleardevice();
void setcolor(int colour);
void setfillstyle(int pattern, int colour);
void floodfill(int seed_x, int seed_y, int border_colour);
void rectangle(int left, int top, int right, int bottom);
void settextstyle(int font, int direction, int char_size);
void outtextxy(int x, int y, const char* text);
// Width in pixels of the text in the current text style.
int textwidth(const char* text);

namespace platform {
// The framebuffer behind the graphics calls, for the display and for tests.
const Framebuffer& framebuffer();
}  // namespace platform
