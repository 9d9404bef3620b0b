// The click dispatch: hit test over the item boxes, Quit and Play, with a flash of the hit box.
#include <cstring>
#include <optional>

#include "catalogue/catalogue.h"
#include "mouse/mouse.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/session/state_reset.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "selection/key_clicks.h"
#include "selection/selection.h"

std::int16_t which_one;
char str[80];
bool name_shown;
bool name_chosen;
Flash click_flash = Flash::Blocking;

namespace {

// The box of a key's flash while it is on screen.
std::optional<Screen_Box> key_flash;

const platform::StateReset kSelectionReset([] {
  which_one = 0;
  std::memset(str, 0, sizeof str);
  name_shown = false;
  name_chosen = false;
  click_flash = Flash::Blocking;
  key_flash.reset();
});

constexpr unsigned kFlashMs = 400;

bool Strictly_Inside(const Screen_Box& box) {
  return mouse_x > box.left && mouse_x < box.right && mouse_y > box.top && mouse_y < box.bottom &&
         regs.x.bx != 0;
}

// The fill seed lies just inside the box's top-left corner.
void Fill_Box(const Screen_Box& box, int colour) {
  setcolor(8);
  setfillstyle(1, colour);
  rectangle(box.left, box.top, box.right, box.bottom);
  floodfill(box.left + 1, box.top + 1, 8);
}

// A key's flash stays on screen without waiting, for the next input to end.
void Flash_Box(const Screen_Box& box) {
  Fill_Box(box, 2);
  if (click_flash == Flash::Until_Next_Input) {
    key_flash = box;
    return;
  }
  dos::delay(kFlashMs);
  Fill_Box(box, 14);
}

// Wipes the name shown so far by drawing it in black, then shows the new one in white.
void Show_Name(const char* name) {
  settextstyle(2, 0, 5);
  setcolor(0);
  outtextxy(kNameTextX, kNameTextY, str);
  Fit_Name(name, kNameFieldRoomPx, str, sizeof str);
  setcolor(15);
  outtextxy(kNameTextX, kNameTextY, str);
  name_shown = true;
}

}  // namespace

void Let_Key_Flash_Run() {
  if (!key_flash) {
    return;
  }
  Mouse_Show();
  dos::delay_until_input(kFlashMs);
  Mouse_Hide();
  Fill_Box(*key_flash, 14);
  key_flash.reset();
}

void Forget_Key_Flash() {
  key_flash.reset();
}

std::int16_t Chk_Mouse_Click() {
  Hide_Key_Mark();
  const std::int16_t chosen = Chk_Btn();
  if (chosen != -1) {
    Show_List_Title();
  }
  return chosen;
}

std::int16_t Chk_Btn() {
  std::int16_t xmin = kFirstNameX + kBoxFromNameLeft;
  std::int16_t xmax = kFirstNameX + kBoxFromNameRight;
  std::int16_t y = kFirstRowY;
  for (std::int16_t x = 0; x < num_recs - 1; x++) {
    const Screen_Box item{xmin, y + kBoxFromNameTop, xmax, y + kBoxFromNameBottom};
    if (Strictly_Inside(item)) {
      Flash_Box(item);
      Show_Name(hold[x]);
      which_one = x;
      name_chosen = true;
    }
    y += kRowStep;
    if (y > kLastRowY) {
      y = kFirstRowY;
      xmin += kColumnStep;
      xmax += kColumnStep;
    }
  }
  if (Strictly_Inside(kQuitButton)) {
    Flash_Box(kQuitButton);
    which_one = -1;
  }
  if (Strictly_Inside(kPlayButton)) {
    Flash_Box(kPlayButton);
    Play_File();
  }
  return which_one;
}
