// The pointer start-up and the click wait, on top of the driver operations.
#include "mouse/mouse.h"
#include "platform/dos.h"
#include "platform/graphics.h"

std::int16_t clipx1 = 0;
std::int16_t clipy1 = 0;
std::int16_t clipx2 = 639;
std::int16_t clipy2 = 479;

namespace {

// No pointing device: the click wait could never end, so say so and stop.
void Refuse_Without_Mouse() {
  closegraph();
  dos::clrscr();
  dos::printf("No mouse was found: this program is worked with a mouse.\n");
  dos::printf("Press any key to halt:");
  dos::getch();
  dos::exit(1);
}

}  // namespace

void MouseStartUp() {
  mouse_minx = clipx1;
  mouse_miny = clipy1;
  mouse_maxx = clipx2;
  mouse_maxy = clipy2;
  mouse_x = static_cast<std::int16_t>((clipx1 + clipx2) / 2);
  mouse_y = static_cast<std::int16_t>((clipy1 + clipy2) / 2);
  Mouse_Initialize();
  if (mouse_flag == 0) {
    Refuse_Without_Mouse();
  }
  Mouse_Setrangeh();
  Mouse_Setrangev();
  Mouse_Setposition();
}

void MouseManager() {
  Mouse_Show();
  for (;;) {
    Mouse_Status();
    if (mouse_button == 1 || mouse_button == 2) {
      Mouse_Hide();
      return;
    }
  }
}
