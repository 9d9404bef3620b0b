// The playback launch: the player runs through the shell while the screen is in text mode.
#include <cstring>

#include "catalogue/catalogue.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "selection/selection.h"

namespace {

constexpr char kPlayer[] = "vplay ";
constexpr char kQuiet[] = " /Q";
constexpr int kMaxPathChars = (kHoldPathBytes - 1) + (kEntryBytes - 1);

// Fits any directory and name: every character may become the four of '\'' when quoted.
char string[sizeof kPlayer + sizeof "./''" + 4 * kMaxPathChars + sizeof kQuiet];

// Appends `text` to `out` as one single-quoted shell word; false when it would not fit.
bool Append_Quoted(const char* text, char* out, unsigned long out_bytes, unsigned long& used) {
  auto put = [&](const char* piece) {
    unsigned long n = std::strlen(piece);
    if (used + n >= out_bytes) {
      return false;
    }
    std::memcpy(out + used, piece, n + 1);
    used += n;
    return true;
  };
  if (!put("'")) {
    return false;
  }
  for (const char* c = text; *c != '\0'; c++) {
    char one[2] = {*c, '\0'};
    if (!put(*c == '\'' ? "'\\''" : one)) {
      return false;
    }
  }
  return put("'");
}

void Explain_No_Shell() {
  dos::printf("\nYou probably don't have the environment variable 'VOC' set, or you");
  dos::printf("\nneed to have VPLAY.EXE in the same directory as DULM.EXE");
  dos::printf("\nPlease run the README.EXE file for some help.");
  dos::getch();
  dos::exit(0);
}

}  // namespace

bool Build_Command(const char* directory, const char* name, char* out, unsigned long out_bytes) {
  static char path[kMaxPathChars + sizeof "./"];
  // A path that starts with '-' would read as an option to the player.
  const char first = directory[0] != '\0' ? directory[0] : name[0];
  std::strcpy(path, first == '-' ? "./" : "");
  std::strcat(path, directory);
  std::strcat(path, name);
  if (out_bytes <= std::strlen(kPlayer)) {
    return false;
  }
  std::strcpy(out, kPlayer);
  unsigned long used = std::strlen(kPlayer);
  if (!Append_Quoted(path, out, out_bytes, used) || used + std::strlen(kQuiet) >= out_bytes) {
    return false;
  }
  std::strcat(out, kQuiet);
  return true;
}

void Play_File() {
  cleardevice();
  restorecrtmode();
  dos::clrscr();
  Build_Command(hold_path, hold[which_one], string, sizeof string);
  int err = dos::system(string);
  if (err != 0) {
    Explain_No_Shell();
  }
  setgraphmode(getgraphmode());
  Draw_Screen();
}
