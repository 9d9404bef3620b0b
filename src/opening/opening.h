// Opening a folder or a voice file: the file the command line named, a folder from the chooser
// (Ctrl+O), and a path dropped on the window; each lists as a start with it would.
#pragma once

// Keeps the folder the list shows as the one last listed.
void Remember_Listed_Folder();

// Plays the voice file the command line named, as a click on its box and one on Play would, on
// the page that holds it; called after the pointer start-up, before the first click wait.
void Play_Start_File();

// Lists the folder as a start with it would: page 1, the selection and the name field as at
// start, the folder remembered. False, with nothing changed, when it cannot be listed.
bool Open_Folder(const char* folder);

// A folder lists as Open_Folder does; a voice file lists its folder and plays it as
// Play_Start_File does; anything else changes nothing.
void Open_Path(const char* path);

// Asks for a folder and lists it; cancelled, the list stays as it was.
void Open_Chosen_Folder();
