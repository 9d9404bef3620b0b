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
  enum class Kind { Nothing, Select, Play, Quit, Turn_Page, Open_Folder };
  Kind kind = Kind::Nothing;
  int item = 0;  // Select: the item to select
  int step = 0;  // Turn_Page: +1 the next page, −1 the previous one
  bool operator==(const Key_Action&) const = default;
};

// The page as the keys see it.
struct List_State {
  std::span<const char[kEntryBytes]> names;  // the page's names in list order (hold)
  int selected = 0;                          // which_one
  // The name field shows no name: so after every drawing of the whole screen (at start, after
  // a Play, after a page turn) until an item is selected.
  bool field_empty = true;
};

// Down / Up the next / previous item, Right / Left the item one column (kItemsPerColumn) over, Home
// / End the page's first / last item; while the field is empty each of these selects the first
// item. A letter or digit selects the next item after the selected one (from the first item while
// the field is empty), wrapping, whose name starts with it, ignoring case (ASCII and Latin-1
// letters). Enter and Space play, Escape quits, Page Down / Page Up turn the page, Ctrl+O asks
// for a folder. A move past the page's edge stays, and a key that would select the item already
// shown does nothing, so a held key does not flash the same box again and again. Other keys
// held with Ctrl or Alt are not the list's (Alt+Enter, F11 and Ctrl+C are the window's own).
Key_Action Act_On_Key(const platform::Key& key, const List_State& list);

// The click an action stands for: the middle of the item's box or of the Play or Quit button;
// nothing for the actions no click gives.
std::optional<Click_Point> Click_For(const Key_Action& action);

// Acts on the key, wheel turn or drop that ended the click wait, as Chk_Btn acts on a click: a
// key through the click it stands for, a page turn (Page Down / Page Up, the wheel: towards the
// user the next page) by redrawing the start screen of that page, Ctrl+O by asking for a folder
// to list, a dropped path by opening it (opening/). Returns which_one.
std::int16_t Chk_Window_Event(const platform::InputEvent& event);
