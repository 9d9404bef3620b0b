// The window's keys, wheel turns and drops on the list: each acts through the click it stands
// for (selection/key_clicks.h), as a page turn, or as an opening (the folder chooser, a dropped
// path); the keyboard mark and the title follow what a key did.
#include <algorithm>

#include "desktop/desktop.h"
#include "keys/keys.h"
#include "opening/opening.h"
#include "pages/pages.h"
#include "platform/window.h"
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
    case Key_Action::Kind::Escape:
      return Quit_Click();
    default:
      return std::nullopt;
  }
}

namespace {

std::size_t Listed() {
  return static_cast<std::size_t>(num_recs > 1 ? num_recs - 1 : 0);
}

List_State Page_Now() {
  return {std::span<const char[kEntryBytes]>(hold, Listed()), which_one, name_chosen, page_number,
          page_count};
}

// The select of a move onto another page: that page drawn first, the item as far as it lists.
std::optional<Key_Action> Onto_Page(const Key_Action& action) {
  if (action.step != 0) {
    if (!Turn_Page(action.step)) {
      return std::nullopt;
    }
    return Key_Action{Key_Action::Kind::Select,
                      std::min(action.item, static_cast<int>(Listed()) - 1)};
  }
  return action;
}

// The search past this page: the name found selected, on the page that holds it.
std::optional<Key_Action> Found_In_Folder(char32_t character) {
  char found[kEntryBytes];
  const auto matches = [character](const char* name) { return Starts_With(name, character); };
  if (Listed() == 0 || !Find_Next_Name(hold[Listed() - 1], matches, found)) {
    return std::nullopt;
  }
  const int item = Show_Page_Holding(found);
  if (item < 0 || (name_chosen && item == which_one)) {
    return std::nullopt;
  }
  return Key_Action{Key_Action::Kind::Select, item};
}

std::int16_t Click_For_Key(const Key_Action& action) {
  if (const auto point = Click_For(action)) {
    return Dispatch_Click_At(*point, Flash::Until_Next_Input);
  }
  return which_one;
}

std::int16_t Act_On(const Key_Action& action) {
  switch (action.kind) {
    case Key_Action::Kind::Select:
      if (const auto on_page = Onto_Page(action)) {
        return Click_For_Key(*on_page);
      }
      return which_one;
    case Key_Action::Kind::Search_Folder:
      if (const auto found = Found_In_Folder(action.character)) {
        return Click_For_Key(*found);
      }
      return which_one;
    case Key_Action::Kind::Escape:
      return platform::leave_full_screen() ? which_one : Click_For_Key(action);
    case Key_Action::Kind::Turn_Page:
      Turn_Page(action.step);
      return which_one;
    case Key_Action::Kind::Open_Folder:
      Open_Chosen_Folder();
      return which_one;
    case Key_Action::Kind::Show_Keys:
      desktop::show_keys();
      return which_one;
    default:
      return Click_For_Key(action);
  }
}

std::int16_t Act_On_Key_Typed(const platform::Key& key) {
  const std::int16_t result = Act_On(Act_On_Key(key, Page_Now()));
  if (result != -1) {
    if (name_chosen) {
      Show_Key_Mark(which_one);
    }
    Show_List_Title();
  }
  return result;
}

}  // namespace

std::int16_t Chk_Window_Event(const platform::InputEvent& event) {
  switch (event.kind) {
    case platform::InputEvent::Kind::Key:
      return Act_On_Key_Typed(event.key);
    case platform::InputEvent::Kind::Wheel:
      return Act_On({Key_Action::Kind::Turn_Page, 0, event.wheel_steps > 0 ? 1 : -1});
    case platform::InputEvent::Kind::Drop:
      Open_Path(event.path.c_str());
      return which_one;
    default:
      return which_one;
  }
}
