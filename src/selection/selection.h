// Selection and playback: what a click hit, the selection state, and the player launch.
#pragma once

#include <cstdint>

extern std::int16_t which_one;  // index into hold of the selection; −1 once Quit was clicked
extern char str[80];            // the text the name field shows

// Dispatches the click the last wait saw; returns which_one.
std::int16_t Chk_Btn();

// Runs the player on the selected file with the screen in text mode, then redraws.
void Play_File();

// The player's command line for a file path: "vplay " + the path as one shell word + " /Q".
// Writes at most out_bytes, always terminated; false when it does not fit.
bool Build_Command(const char* directory, const char* name, char* out, unsigned long out_bytes);
