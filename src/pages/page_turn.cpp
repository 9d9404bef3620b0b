// The page turn: a new page of the catalogue, the selection as at start, the screen redrawn; and
// the page that holds a name.
#include <cstring>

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

int Show_Page_Holding(const char* name) {
  const int page_shown = page_number;
  if (Read_Page_Holding(name) == 0) {
    return -1;
  }
  if (page_number != page_shown) {
    Draw_Start_Screen();
  }
  for (int item = 0; item < num_recs - 1; item++) {
    if (std::strcmp(hold[item], name) == 0) {
      return item;
    }
  }
  return -1;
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
