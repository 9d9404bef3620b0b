// Mouse input: the seven driver operations, the mouse state they fill, the pointer start-up
// and the click wait.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/mousedrv.h"
#include "platform/window.h"

extern std::int16_t mouse_flag;    // result of the last reset: non-zero when a driver answered
extern std::int16_t mouse_button;  // buttons of the last status call: bit 0 left, 1 right, 2 middle
extern std::int16_t mouse_x;
extern std::int16_t mouse_y;
extern std::int16_t mouse_minx;
extern std::int16_t mouse_maxx;
extern std::int16_t mouse_miny;
extern std::int16_t mouse_maxy;
extern REGS regs;  // input and output block of every driver call
// The key, wheel turn or drop that ended the last click wait instead of a click; none after a
// click.
extern std::optional<platform::InputEvent> window_event;

// The rectangle the pointer is confined to at start-up: the whole screen.
extern std::int16_t clipx1;
extern std::int16_t clipy1;
extern std::int16_t clipx2;
extern std::int16_t clipy2;

void Mouse_Initialize();
void Mouse_Show();
void Mouse_Hide();
void Mouse_Status();
void Mouse_Setposition();
void Mouse_Setrangeh();
void Mouse_Setrangev();

// Resets the driver once; without a driver the program cannot be used and ends.
void MouseStartUp();
// Shows the pointer, waits until exactly the left or the right button is down, or the window
// has a key, a wheel turn or a drop for the program (in window_event), and hides it.
void MouseManager();
