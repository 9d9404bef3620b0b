// Selection and playback: what a click hit, the selection state, and the player launch.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"

extern std::int16_t which_one;  // index into hold of the selection; −1 once Quit was clicked
extern char str[80];            // the text the name field shows
// The name field shows str: from an item press until the whole screen is drawn again (a Play,
// a page turn), which leaves it empty while str still holds the name.
extern bool name_shown;
// which_one is a name the user chose (a click on its box, a key, an opening), also after its
// play, when the field is empty again; false at start and after a page turn, where which_one is
// the page's first item only as the start sets it.
extern bool name_chosen;

// Dispatches the click the last wait saw; returns which_one.
std::int16_t Chk_Btn();

// Chk_Btn for a click of the mouse, which takes the keyboard mark away first; the title then
// names the name chosen.
std::int16_t Chk_Mouse_Click();

// The keyboard mark (the focus-ring habit): shown on the name keys selected, moved with the
// selection, taken away when the mouse is used. Forget_Key_Mark: the screen was drawn afresh
// without it.
void Show_Key_Mark(int item);
void Hide_Key_Mark();
void Forget_Key_Mark();

// The window's title for the list as it stands: the page, the name chosen, or that the folder
// lists no voice files.
void Show_List_Title();

// Runs the player on the selected file with the screen in text mode, then redraws.
void Play_File();

// Play_File's work for a directory and a name: when the command line cannot be built, nothing
// runs and the text screen says why until a key is pressed; a player that ends with a non-zero
// status or by a signal leaves its output up, with our line saying so, until a key.
void Run_Player(const char* directory, const char* name);
