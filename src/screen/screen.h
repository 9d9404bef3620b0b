// The main screen: frame, title, the list of names with their item boxes, the name field,
// the Play and Quit buttons and the credit line.
#pragma once

#include <cstddef>
#include <cstdint>

// The program's title, drawn at the top of the screen; the window's titles begin with it.
inline constexpr char kProgramTitle[] = "Sound Blaster VOC Player";

// Draws the whole screen from hold; the screen is blank and the settings at their defaults.
void Draw_Screen();

// The keyboard's mark on item k of the list (0 ≤ k < num_recs − 1) drawn, or taken away again
// (`shown` false): the name in yellow with a yellow line under it, where the list draws it in
// grey over the blue background.
void Draw_Key_Mark(int item, bool shown);

// Copies into `out` (of out_bytes, at least 2) the longest beginning of `name`, in whole
// characters, that is at most room_px wide in the current text style, so a long name never runs
// past its room. A name that does not fit whole shows that it was cut: its last character shown
// becomes `~` (more characters go when the mark is wider), and the mark too stays within the room.
void Fit_Name(const char* name, int room_px, char* out, std::size_t out_bytes);
