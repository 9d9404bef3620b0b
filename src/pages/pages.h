// Page turns: the start screen again with the next or previous page of names.
#pragma once

// Reads the page after (step +1) or before (step −1) the one listed and draws the start screen
// with it: its names, an empty name field, its first item selected as at start, and the page in
// the window's title. False, with nothing changed, when there is no such page.
bool Turn_Page(int step);

// The item of `name` on the page that holds it, that page's start screen drawn first when another
// one is shown; -1 (nothing changed) when the folder lists no such name.
int Show_Page_Holding(const char* name);

// The start screen again for the page the tables hold: the selection as at start (its first
// item, an empty name field), the screen drawn afresh, the page in the window's title.
void Draw_Start_Screen();
