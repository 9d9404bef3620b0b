// The window's title for the list: made from the catalogue and the selection as they stand.
#include "catalogue/catalogue.h"
#include "platform/window.h"
#include "selection/selection.h"
#include "titles/titles.h"

void Show_List_Title() {
  if (num_recs <= 1) {
    platform::set_window_title(Empty_Folder_Title(hold_path));
    return;
  }
  const bool chosen = name_chosen && which_one >= 0 && which_one < num_recs - 1;
  platform::set_window_title(List_Title(page_number, page_count, chosen ? hold[which_one] : ""));
}
