// The clicks that keys and openings stand for: where a click on an item's box, on Play or on
// Quit lands, and its delivery to the click dispatch.
//
// The contract with Chk_Btn: it dispatches the click the click wait (MouseManager) leaves in the
// mouse state, reading the pointer's position from mouse_x and mouse_y and the buttons down
// from mouse_button and regs.x.bx (1: the left one), the pointer hidden by the wait. A click
// delivered here sets exactly that state, so it goes through the same hit test, flash and name
// field as a click of the mouse; nothing else of the state may be needed by Chk_Btn.
#pragma once

#include <cstdint>

// A screen position, in pixels of the 640 × 480 screen.
struct Click_Point {
  std::int16_t x;
  std::int16_t y;
};

// The middle of item k's box (0 ≤ k < kMaxListedNames), where the screen draws it.
Click_Point Item_Click(int item);
// The middle of the Play button, of the Quit button.
Click_Point Play_Click();
Click_Point Quit_Click();

// How a dispatched click's flash is shown: the mouse's, for which the program waits 400 ms, or a
// key's, drawn without waiting and ended by the next input or after 400 ms (Let_Key_Flash_Run).
enum class Flash { Blocking, Until_Next_Input };

// Dispatches a left click at the point as the click wait would have left it (position and
// button in the mouse state, the pointer hidden by the caller); returns Chk_Btn's result.
std::int16_t Dispatch_Click_At(Click_Point point, Flash flash = Flash::Blocking);

// The flash Chk_Btn shows: Flash::Blocking, but while a key's click is dispatched.
extern Flash click_flash;

// A key's flash still on screen: waits, with the pointer shown, until input comes or its 400 ms
// have passed, then ends it. Called before each click wait, so the flash never holds up a key.
void Let_Key_Flash_Run();
// The screen was drawn afresh: no key's flash is on it any more.
void Forget_Key_Flash();
