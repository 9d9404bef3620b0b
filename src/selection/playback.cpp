// The playback launch: the player runs through the shell while the screen is in text mode.
#include <charconv>

#include "catalogue/catalogue.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "screen/screen.h"
#include "selection/key_clicks.h"
#include "selection/player_command.h"
#include "selection/selection.h"
#include "titles/titles.h"

namespace {

char string[kCommandBytes];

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

void Run_Player(const char* directory, const char* name) {
  cleardevice();
  restorecrtmode();
  dos::clrscr();
  if (!Build_Command(directory, name, string, sizeof string)) {
    Explain_Too_Long();
  } else {
    const std::string path = std::string(directory) + name;
    platform::set_window_title(Playing_Title(path));
    if (const dos::CommandEnd end = dos::run_command(string); !end.started()) {
      // Nothing plays while the explanation waits for its key.
      Show_List_Title();
      Explain_No_Shell();
    } else if (!end.succeeded()) {
      platform::set_window_title(Player_Ended_Title(path, end));
      Explain_Player_Failure(end);
    }
  }
  setgraphmode(getgraphmode());
  Draw_Screen();
  name_shown = false;
  Forget_Key_Flash();
  Forget_Key_Mark();
  Show_List_Title();
}

// With nothing listed there is nothing to play: the player is not run on the folder itself. The
// name played stays chosen, so the keys go on from it.
void Play_File() {
  if (num_recs <= 1) {
    return;
  }
  name_chosen = true;
  Run_Player(hold_path, hold[which_one]);
}
