// The page turn: a new page of the catalogue, the selection as at start, the screen redrawn.
#include "catalogue/catalogue.h"
#include "pages/pages.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "selection/key_clicks.h"
#include "selection/selection.h"

bool Turn_Page(int step) {
  if (!Read_Adjacent_Page(step)) {
    return false;
  }
  Draw_Start_Screen();
  return true;
}

void Draw_Start_Screen() {
  which_one = 0;
  str[0] = '\0';
  name_shown = false;
  name_chosen = false;
  // Drawing leaves no setting the screen relies on changed (line style, text placement and
  // clipping have no calls here), so a blank screen is all Draw_Screen needs.
  cleardevice();
  Draw_Screen();
  Forget_Key_Flash();
  Forget_Key_Mark();
  Show_List_Title();
}
