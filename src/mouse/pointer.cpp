// The pointer start-up and the click wait, on top of the driver operations.
#include "halt/halt.h"
#include "mouse/mouse.h"
#include "platform/session/state_reset.h"

std::int16_t clipx1 = 0;
std::int16_t clipy1 = 0;
std::int16_t clipx2 = 639;
std::int16_t clipy2 = 479;

void MouseStartUp() {
  mouse_minx = clipx1;
  mouse_miny = clipy1;
  mouse_maxx = clipx2;
  mouse_maxy = clipy2;
  mouse_x = static_cast<std::int16_t>((clipx1 + clipx2) / 2);
  mouse_y = static_cast<std::int16_t>((clipy1 + clipy2) / 2);
  Mouse_Initialize();
  if (mouse_flag == 0) {
    // Without a pointing device the click wait could never end.
    Halt_From_Graphics("This program needs a mouse, and no mouse was found.\n");
  }
  Mouse_Setrangeh();
  Mouse_Setrangev();
  Mouse_Setposition();
}

std::optional<platform::InputEvent> window_event;

namespace {

const platform::StateReset kWindowEventReset([] { window_event.reset(); });

}  // namespace

void MouseManager() {
  window_event.reset();
  Mouse_Show();
  for (;;) {
    Mouse_Status();
    if (mouse_button == 1 || mouse_button == 2) {
      Mouse_Hide();
      return;
    }
    // A click comes first; the window's other input is held until no click is there.
    window_event = platform::take_window_event();
    if (window_event) {
      Mouse_Hide();
      return;
    }
  }
}
