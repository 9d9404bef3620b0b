// Opening: the folder listed and remembered, and a voice file selected and played as the clicks
// on its box and on Play would.
#include "opening/opening.h"

#include <string>

#include "catalogue/catalogue.h"
#include "desktop/desktop.h"
#include "mouse/mouse.h"
#include "pages/pages.h"
#include "platform/dos.h"
#include "selection/key_clicks.h"

namespace {

// Its box, then Play, clicked where the list shows it: the page that holds it is drawn first
// when another one is shown. False when the folder lists no such name.
bool Play_Listed_File(const char* name) {
  const int item = Show_Page_Holding(name);
  if (item < 0) {
    return false;
  }
  Dispatch_Click_At(Item_Click(item));
  Dispatch_Click_At(Play_Click());
  return true;
}

}  // namespace

void Remember_Listed_Folder() {
  desktop::remember_folder(hold_path);
}

void Play_Start_File() {
  if (desktop::start_file().empty()) {
    return;
  }
  // The pointer stays hidden while the clicks are dispatched, as after a click wait.
  Mouse_Hide();
  Play_Listed_File(desktop::start_file().c_str());
}

bool Open_Folder(const char* folder) {
  if (!List_Folder(folder)) {
    return false;
  }
  Remember_Listed_Folder();
  Draw_Start_Screen();
  return true;
}

void Open_Path(const char* path) {
  const desktop::Path_Check check = desktop::check_path(path);
  if (check.kind == desktop::Path_Kind::Folder) {
    Open_Folder(path);
    return;
  }
  if (check.kind != desktop::Path_Kind::Voice_File) {
    return;
  }
  const std::string folder(path, dos::directory_part_length(path));
  if (Open_Folder(folder.empty() ? "." : folder.c_str())) {
    Play_Listed_File(path + folder.size());
  }
}

void Open_Chosen_Folder() {
  if (const auto folder = desktop::choose_folder(hold_path)) {
    Open_Folder(folder->c_str());
  }
}
