// The playback launch: the player runs through the shell while the screen is in text mode.
#include <charconv>
#include <cstring>

#include "catalogue/catalogue.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "screen/screen.h"
#include "selection/selection.h"
#include "titles/titles.h"

namespace {

constexpr char kPlayer[] = "vplay ";
constexpr char kQuiet[] = " /Q";

char string[kCommandBytes];

// Builds a command line in `out` piece by piece; once a piece does not fit, nothing more is
// added and the line counts as not built.
class CommandWriter {
 public:
  CommandWriter(char* out, unsigned long out_bytes) : out_(out), out_bytes_(out_bytes) { put(""); }
  void put(const char* piece) {
    const unsigned long n = std::strlen(piece);
    if (!fits_ || used_ + n >= out_bytes_) {
      fits_ = false;
      return;
    }
    std::memcpy(out_ + used_, piece, n + 1);
    used_ += n;
  }
  // The text inside a single-quoted shell word: each ' closes the word, is escaped, reopens it.
  void put_quoted_text(const char* text) {
    for (const char* c = text; *c != '\0'; c++) {
      const char one[2] = {*c, '\0'};
      put(*c == '\'' ? "'\\''" : one);
    }
  }
  // True when every piece fitted; otherwise `out` is left empty.
  bool finish() {
    if (!fits_ && out_bytes_ > 0) {
      out_[0] = '\0';
    }
    return fits_;
  }

 private:
  char* out_;
  unsigned long out_bytes_;
  unsigned long used_ = 0;
  bool fits_ = true;
};

void Explain_No_Shell() {
  dos::printf("\nYou probably don't have the environment variable 'VOC' set, or you");
  dos::printf("\nneed to have VPLAY.EXE in the same directory as DULM.EXE");
  dos::printf("\nPlease run the README.EXE file for some help.");
  dos::getch();
  dos::exit(0);
}

// Nothing was run: says why and waits for a key before the screen comes back.
void Explain_Too_Long() {
  char limit[24] = "";
  std::to_chars(limit, limit + sizeof limit - 1, sizeof string - 1);
  dos::printf("\nThe player was not run: its command line would be longer than ");
  dos::printf(limit);
  dos::printf(" characters.");
  dos::printf("\nPress any key to go back to the list.");
  dos::getch();
}

// The player ended badly: its output stays on the text screen, our line below it in bright
// white, until a key.
void Explain_Player_Failure(const dos::CommandEnd& end) {
  char number[12] = "";
  std::to_chars(number, number + sizeof number - 1, end.code);
  const bool at_line_start = dos::wherex() == 1;
  dos::textcolor(15);
  if (!at_line_start) {
    dos::printf("\n");
  }
  dos::printf(end.by_signal ? "The player was ended by signal " : "The player ended with status ");
  dos::printf(number);
  dos::printf(". Press any key to return to the list.");
  dos::getch();
}

}  // namespace

bool Build_Command(const char* directory, const char* name, char* out, unsigned long out_bytes) {
  CommandWriter command(out, out_bytes);
  command.put(kPlayer);
  // An empty path (no directory, nothing listed) adds no word: the player gets no empty argument.
  if (directory[0] != '\0' || name[0] != '\0') {
    command.put("'");
    // A path that starts with '-' would read as an option to the player.
    const char first = directory[0] != '\0' ? directory[0] : name[0];
    command.put(first == '-' ? "./" : "");
    command.put_quoted_text(directory);
    command.put_quoted_text(name);
    command.put("'");
  }
  command.put(kQuiet);
  return command.finish();
}

void Run_Player(const char* directory, const char* name) {
  cleardevice();
  restorecrtmode();
  dos::clrscr();
  if (!Build_Command(directory, name, string, sizeof string)) {
    Explain_Too_Long();
  } else {
    platform::set_window_title(Playing_Title(std::string(directory) + name));
    if (const dos::CommandEnd end = dos::run_command(string); !end.started()) {
      // Nothing plays while the explanation waits for its key.
      platform::set_window_title(List_Title(page_number, page_count));
      Explain_No_Shell();
    } else if (!end.succeeded()) {
      Explain_Player_Failure(end);
    }
  }
  platform::set_window_title(List_Title(page_number, page_count));
  setgraphmode(getgraphmode());
  Draw_Screen();
  name_shown = false;
}

void Play_File() {
  Run_Player(hold_path, hold[which_one]);
}
