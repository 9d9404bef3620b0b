// The run-time library's DOS and console services in their Linux forms.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/session/command_end.h"

namespace dos {

// Longest file name the file system allows, with its terminating zero.
inline constexpr int kMaxNameBytes = 256;

inline constexpr int FA_NORMAL = 0;

// Directory-search record; callers read only ff_name. The search fills in the name alone (the
// other fields are 0), so most entries cost no look-up beyond reading the directory.
struct ffblk {
  char ff_reserved[21];  // the search's own state between steps
  unsigned char ff_attrib;
  unsigned short ff_ftime;
  unsigned short ff_fdate;
  long ff_fsize;
  char ff_name[kMaxNameBytes];
};

// The value of the variable, or null when it is not set.
const char* getenv(const char* name);

// What separates a directory from the name after it in a path.
inline constexpr char kPathSeparator = '/';

// A folder's VOC value ends in the separator (without it a value is a prefix of the names, or a
// folder the catalogue adds the separator to).
inline bool ends_in_separator(std::string_view path) {
  return !path.empty() && path.back() == kPathSeparator;
}

// Length of the path's directory part, its last separator included; 0 when it has none (the
// current directory).
std::size_t directory_part_length(const char* path);

// True when the path names a directory (links followed).
bool is_directory(const char* path);

// "DIR/*.voc"-style search: regular files (links followed) whose names do not start with "."
// and match the pattern's last component ignoring case. 0 with a name in ff_name, non-zero at
// the end, or when the directory is missing or unreadable.
int findfirst(const char* pattern, ffblk* block, int attrib);
int findnext(ffblk* block);
// True when a search of the path's directory for `name_pattern` would report the path's name.
bool search_reports(const char* name_pattern, const char* path);

// Runs the line with /bin/sh on a pseudo-terminal shown on the text screen and waits for its
// end (the Shell contract, platform/session/host.h): how it ended.
using CommandEnd = platform::CommandEnd;
CommandEnd run_command(const char* command_line);
// run_command for callers that ask only whether the interpreter ran: 0 once it did, its start
// error otherwise.
int system(const char* command_line);

// Shows the framebuffer, then pauses.
void delay(unsigned milliseconds);
// Shows the framebuffer, then pauses until the time has passed or input the program acts on
// came (a key, a wheel turn, a drop, a button pressed): true then. The pause of a key's flash.
bool delay_until_input(unsigned milliseconds);

// Waits for one key typed in the window (on the terminal while no window exists), no echo;
// returns at once at end of the terminal's input. The key is not reported: 0.
int getch();
// Clears the text screen and homes the cursor.
void clrscr();
// The text cursor's column, 1 at the start of a line.
int wherex();
// Later text in this colour (0 … 15, the palette's numbering) on the default background.
void textcolor(int colour);
// Fixed text as it is (no conversions), shown at once: on the text screen in the window, on
// standard output while no window exists.
void printf(const char* text);
// The text and a line end to standard error.
void print_error(const char* text);
// Flushes output and ends the process with the status.
[[noreturn]] void exit(int status);

}  // namespace dos
