// Selection and playback: what a click hit, the selection state, and the player launch.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"

extern std::int16_t which_one;  // index into hold of the selection; −1 once Quit was clicked
extern char str[80];            // the text the name field shows
// The name field shows str: from an item press until the whole screen is drawn again (a Play,
// a page turn), which leaves it empty while str still holds the name.
extern bool name_shown;

// Dispatches the click the last wait saw; returns which_one.
std::int16_t Chk_Btn();

// Runs the player on the selected file with the screen in text mode, then redraws.
void Play_File();

// Play_File's work for a directory and a name: when the command line cannot be built, nothing
// runs and the text screen says why until a key is pressed; a player that ends with a non-zero
// status or by a signal leaves its output up, with our line saying so, until a key.
void Run_Player(const char* directory, const char* name);
