// The window's keys, wheel turns and drops on the list: each acts through the click it stands
// for (selection/key_clicks.h), as a page turn, or as an opening (the folder chooser, a dropped
// path).
#include "keys/keys.h"
#include "opening/opening.h"
#include "pages/pages.h"
#include "selection/key_clicks.h"
#include "selection/selection.h"

std::optional<Click_Point> Click_For(const Key_Action& action) {
  switch (action.kind) {
    case Key_Action::Kind::Select:
      if (action.item < 0 || action.item >= kMaxListedNames) {
        return std::nullopt;
      }
      return Item_Click(action.item);
    case Key_Action::Kind::Play:
      return Play_Click();
    case Key_Action::Kind::Quit:
      return Quit_Click();
    default:
      return std::nullopt;
  }
}

namespace {

List_State Page_Now() {
  const auto listed = static_cast<std::size_t>(num_recs > 1 ? num_recs - 1 : 0);
  return {std::span<const char[kEntryBytes]>(hold, listed), which_one, !name_shown};
}

std::int16_t Act_On(const Key_Action& action) {
  if (const auto point = Click_For(action)) {
    return Dispatch_Click_At(*point);
  }
  if (action.kind == Key_Action::Kind::Turn_Page) {
    Turn_Page(action.step);
  } else if (action.kind == Key_Action::Kind::Open_Folder) {
    Open_Chosen_Folder();
  }
  return which_one;
}

}  // namespace

std::int16_t Chk_Window_Event(const platform::InputEvent& event) {
  switch (event.kind) {
    case platform::InputEvent::Kind::Key:
      return Act_On(Act_On_Key(event.key, Page_Now()));
    case platform::InputEvent::Kind::Wheel:
      return Act_On({Key_Action::Kind::Turn_Page, 0, event.wheel_steps > 0 ? 1 : -1});
    case platform::InputEvent::Kind::Drop:
      Open_Path(event.path.c_str());
      return which_one;
    default:
      return which_one;
  }
}
