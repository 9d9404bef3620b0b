// The player's command line: the file's path as one shell-quoted word between the player and
// its quiet switch, built in a buffer that fits any directory and name.
#pragma once

#include "catalogue/catalogue.h"

// Size of the buffer the player's command line is built in. It fits any directory and name:
// quoted, a character takes at most the four of '\''.
inline constexpr unsigned long kCommandBytes =
    sizeof "vplay './''" + 4 * ((kHoldPathBytes - 1) + (kEntryBytes - 1)) + sizeof " /Q";

// The player's command line for a file path: "vplay " + the path as one shell word + " /Q"; an
// empty path gives "vplay  /Q". Writes at most out_bytes; false when it does not fit (then
// `out` holds no command to run).
bool Build_Command(const char* directory, const char* name, char* out, unsigned long out_bytes);
