// The window's titles, every state told: the list's (the name chosen, the page when there are
// pages, or that the folder lists no voice files), the one while a file plays, and the one of a
// player that failed. Always valid UTF-8, whatever bytes a file name holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"
#include "screen/screen.h"  // kProgramTitle

// "Sound Blaster VOC Player — NAME — page K of N": the chosen name in full (none: left out), the
// page when there is more than one.
std::string List_Title(int page, int pages, std::string_view chosen_name = {});

// "Sound Blaster VOC Player — no voice files in FOLDER", the folder without its final separator
// ("." for the current one).
std::string Empty_Folder_Title(std::string_view folder);

// The file's name without its folder and the player's keys: "BIRD.VOC — playing (Space pauses,
// other keys stop)". With no name (nothing listed) the plain title.
std::string Playing_Title(std::string_view path);

// A player that did not end well, while its output waits for a key: "BIRD.VOC — the player
// ended with status 2 (any key returns)", or "… was ended by signal 9 …".
std::string Player_Ended_Title(std::string_view path, const dos::CommandEnd& end);
