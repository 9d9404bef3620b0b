// The window's titles: the list's, with its page when there is more than one, and the one
// while a file plays. Always valid UTF-8, whatever bytes a file name holds.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen.h"  // kProgramTitle

// The program's title followed by " — page K of N" when there is more than one page, else the plain
// title.
std::string List_Title(int page, int pages);

// The file's name without its folder and how to stop it: "BIRD.VOC — playing (any key
// stops)". Each byte of the name that begins no UTF-8 character shows as U+FFFD. With no name
// (nothing listed) the plain title.
std::string Playing_Title(std::string_view path);
