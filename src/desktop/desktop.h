// What the desktop offers the program besides the DOS services: what a path names, the voice
// file the command line asked to play, the folder memory, and the folder chooser.
#pragma once

#include <optional>
#include <string>

namespace desktop {

// The names the list shows, ignoring case: the catalogue searches the folder for them.
inline constexpr char kVoiceFilePattern[] = "*.voc";

enum class Path_Kind {
  Folder,      // a directory (links followed)
  Voice_File,  // a file the list would show (dos::search_reports for kVoiceFilePattern)
  Neither,     // missing, unreachable, or anything else
};

struct Path_Check {
  Path_Kind kind = Path_Kind::Neither;
  std::string reason;  // Neither: why, as a user reads it ("No such file or directory")
};

Path_Check check_path(const std::string& path);

// The name of the voice file to play at start (`dulm FILE`: the catalogue lists its folder),
// or empty.
const std::string& start_file();

// Keeps the folder the list shows (a directory prefix as hold_path holds it; empty: the current
// directory) as the one last listed. A folder that does not exist is not kept.
void remember_folder(const char* directory);

// Asks the user for a folder, starting at `directory`: the desktop's own chooser where one is
// installed, else a prompt on the text screen; a chooser that answers more than a path or does
// not end after its answer is ended, and the prompt asks instead, saying why. The folder's
// absolute path, or nullopt when the user cancelled. The screen is as it was before when this
// returns.
std::optional<std::string> choose_folder(const char* directory);

// The list's keys on the text screen until any key; then the list is back exactly as it was. A
// quit request meanwhile ends the program.
void show_keys();

}  // namespace desktop
