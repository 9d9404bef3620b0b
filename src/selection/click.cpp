// The click dispatch: hit test over the item boxes, Quit and Play, with a flash of the hit box.
#include "catalogue/catalogue.h"
#include "mouse/mouse.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "selection/selection.h"

#include <cstring>

std::int16_t which_one;
char str[80];

namespace {

constexpr unsigned kFlashMs = 400;

bool Strictly_Inside(int left, int top, int right, int bottom) {
  return mouse_x > left && mouse_x < right && mouse_y > top && mouse_y < bottom && regs.x.bx != 0;
}

void Flash_Box(int left, int top, int right, int bottom, int seed_x, int seed_y) {
  setcolor(8);
  setfillstyle(1, 2);
  rectangle(left, top, right, bottom);
  floodfill(seed_x, seed_y, 8);
  dos::delay(kFlashMs);
  setfillstyle(1, 14);
  rectangle(left, top, right, bottom);
  floodfill(seed_x, seed_y, 8);
}

// Wipes the name shown so far by drawing it in black, then shows the new one in white.
void Show_Name(const char* name) {
  settextstyle(2, 0, 5);
  setcolor(0);
  outtextxy(190, 430, str);
  Fit_Name(name, kNameFieldRoomPx, str, sizeof str);
  setcolor(15);
  outtextxy(190, 430, str);
}

}  // namespace

std::int16_t Chk_Btn() {
  std::int16_t xmin = 48;
  std::int16_t xmax = 63;
  std::int16_t y = 40;
  for (std::int16_t x = 0; x < num_recs - 1; x++) {
    if (Strictly_Inside(xmin, y + 3, xmax, y + 9)) {
      Flash_Box(xmin, y + 3, xmax, y + 9, xmin + 1, y + 4);
      Show_Name(hold[x]);
      which_one = x;
    }
    y += 15;
    if (y > 385) {
      y = 40;
      xmin += 140;
      xmax += 140;
    }
  }
  if (Strictly_Inside(468, 429, 483, 449)) {
    Flash_Box(468, 429, 483, 449, 469, 430);
    which_one = -1;
  }
  if (Strictly_Inside(400, 429, 415, 449)) {
    Flash_Box(400, 429, 415, 449, 401, 430);
    Play_File();
  }
  return which_one;
}
