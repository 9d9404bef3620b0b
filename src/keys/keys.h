// Keys on the list: what a key typed in graphics mode does (pure rules over the page's state),
// and the click each selection, Play and Quit stands for, so a key goes through the click
// dispatch with the same flash and the same name field.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "catalogue/catalogue.h"
#include "platform/session/host.h"
#include "screen/layout.h"
#include "selection/key_clicks.h"

struct Key_Action {
  enum class Kind {
    Nothing,
    Select,         // item `item`, on the page `step` away (0: this page)
    Search_Folder,  // the next name after this page starting with `character`, wrapping
    Play,
    Quit,
    Escape,  // leave full screen, or quit
    Show_Keys,
    Turn_Page,  // `step`: +1 the next page, −1 the previous one
    Open_Folder,
  };
  Kind kind = Kind::Nothing;
  int item = 0;
  int step = 0;
  char32_t character = 0;
  bool operator==(const Key_Action&) const = default;
};

// The page as the keys see it.
struct List_State {
  std::span<const char[kEntryBytes]> names;  // the page's names in list order (hold)
  int selected = 0;                          // which_one
  bool chosen = false;                       // name_chosen: the keys go on from `selected`
  int page = 1;
  int pages = 1;
};

// Down / Up the next / previous item, Right / Left the item one column (kItemsPerColumn) over,
// Home / End the page's first / last item, all from the name chosen; before a name is chosen End
// selects the last item and the others the first. Down or Right past the page's last name go on
// to the next page (its first item; Right: the same row of its first column), Up or Left before
// its first name to the previous page (its last item; Left: the same row of its last column);
// past the folder's ends nothing moves. A letter or digit selects the next name after the chosen
// one (from the page's first item before one is chosen) whose name starts with it, ignoring case
// (ASCII and Latin-1 letters), in the whole folder, wrapping: past this page's names the folder
// is searched (Search_Folder). Enter and Space play, Escape leaves full screen or quits, Ctrl+Q
// and Ctrl+W quit, F1 shows the keys, Page Down / Page Up turn the page, Ctrl+O asks for a
// folder. A key that would select the item already chosen does nothing, so a held key does not
// flash the same box again and again. Other keys held with Ctrl or Alt are not the list's
// (Alt+Enter, F11 and Ctrl+C are the window's own).
Key_Action Act_On_Key(const platform::Key& key, const List_State& list);

// The name starts with the character, ignoring case as the keys' search does.
bool Starts_With(const char* name, char32_t character);

// The click an action stands for: the middle of the item's box or of the Play or Quit button;
// nothing for the actions no click gives.
std::optional<Click_Point> Click_For(const Key_Action& action);

// Acts on the key, wheel turn or drop that ended the click wait, as Chk_Btn acts on a click: a
// key through the click it stands for, with a flash that does not wait (it ends at the next
// input), a page turn (Page Down / Page Up, the wheel: towards the user the next page) by
// redrawing the start screen of that page, Ctrl+O by asking for a folder to list, F1 by showing
// the keys, a dropped path by opening it (opening/). After a key the keyboard mark is on the name
// chosen and the title tells it. Returns which_one.
std::int16_t Chk_Window_Event(const platform::InputEvent& event);
