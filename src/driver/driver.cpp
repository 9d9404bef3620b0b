// Start-up, main loop and shut-down of the picker.
#include "driver/driver.h"

#include "catalogue/catalogue.h"
#include "halt/halt.h"
#include "keys/keys.h"
#include "mouse/mouse.h"
#include "opening/opening.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "screen/screen.h"
#include "selection/selection.h"
#include "titles/titles.h"

void Graphics_Setup() {
  int gdriver = DETECT;
  int gmode;
  // Registered before initgraph, so the linked-in driver is used and the empty path needs no
  // driver file.
  int errorcode = registerbgidriver(EGAVGA_driver);
  if (errorcode < 0) {
    Halt("Graphics error: You must have a VGA adapter to run this program.\n");
  }
  initgraph(&gdriver, &gmode, "");
  // Reading graphresult resets it, so the code is kept for both the test and the message.
  int start = graphresult();
  if (start != grOk) {
    Halt("Graphics error: ", grapherrormsg(start), "\n");
  }
}

void Run_Program() {
  set_shutdown_handler(Shut_Down);
  platform::set_window_title(kProgramTitle);
  Graphics_Setup();
  Read_Files();
  Remember_Listed_Folder();
  Show_List_Title();
  Draw_Screen();
  MouseStartUp();
  Mouse_Initialize();
  Mouse_Show();
  Mouse_Status();
  Play_Start_File();
  do {
    Let_Key_Flash_Run();
    MouseManager();
    // MouseManager leaves window_event empty after a click and filled after a key, wheel turn or
    // drop; -1 from either check ends the loop.
    which_one = window_event ? Chk_Window_Event(*window_event) : Chk_Mouse_Click();
  } while (which_one != -1);
  Shut_Down();
}

void Shut_Down() {
  // Blanked before closegraph, which ends the mode this call draws in.
  cleardevice();
  closegraph();
  dos::clrscr();
  dos::exit(0);
}
