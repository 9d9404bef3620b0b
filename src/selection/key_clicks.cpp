// The click a key or an opening stands for, and its delivery to the click dispatch.
#include "selection/key_clicks.h"

#include "mouse/mouse.h"
#include "screen/layout.h"
#include "selection/selection.h"

namespace {

constexpr Click_Point Middle(const Screen_Box& box) {
  return {static_cast<std::int16_t>((box.left + box.right) / 2),
          static_cast<std::int16_t>((box.top + box.bottom) / 2)};
}

// Item k's box, where the screen draws it: column k div 24, row k mod 24.
constexpr Screen_Box Item_Box(int item) {
  const int name_x = kFirstNameX + item / kItemsPerColumn * kColumnStep;
  const int name_y = kFirstRowY + item % kItemsPerColumn * kRowStep;
  return {name_x + kBoxFromNameLeft, name_y + kBoxFromNameTop, name_x + kBoxFromNameRight,
          name_y + kBoxFromNameBottom};
}

static_assert(kFirstRowY + (kItemsPerColumn - 1) * kRowStep == kLastRowY, "a column holds 24 rows");

}  // namespace

Click_Point Item_Click(int item) {
  return Middle(Item_Box(item));
}

Click_Point Play_Click() {
  return Middle(kPlayButton);
}

Click_Point Quit_Click() {
  return Middle(kQuitButton);
}

std::int16_t Dispatch_Click_At(Click_Point point, Flash flash) {
  mouse_x = point.x;
  mouse_y = point.y;
  mouse_button = 1;
  regs.x.bx = 1;
  click_flash = flash;
  const std::int16_t result = Chk_Btn();
  click_flash = Flash::Blocking;
  return result;
}
