// The click dispatch and the playback launch: hit edges, flash, name field, Quit, Play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/selection.h"
#include "titles/titles.h"

namespace {

using platform::framebuffer;

constexpr int kGreen = 2, kDarkGrey = 8, kYellow = 14, kWhite = 15, kBlack = 0;

std::vector<std::string> names(int count) {
  return dulm_test::numbered_names("N", count);
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
    dulm_test::set_catalogue(names(30), "/sounds/");
    Draw_Screen();
  }
  // The state a click wait leaves behind: position and button word of the last poll.
  static std::int16_t click(int x, int y, std::uint16_t buttons = 1) {
    mouse_x = static_cast<std::int16_t>(x);
    mouse_y = static_cast<std::int16_t>(y);
    mouse_button = static_cast<std::int16_t>(buttons);
    regs.x.bx = buttons;
    return Chk_Btn();
  }
  static bool name_field_has_white() {
    for (int y = 430; y <= 448; y++) {
      for (int x = 181; x <= 299; x++) {
        if (framebuffer().at(x, y) == kWhite) {
          return true;
        }
      }
    }
    return false;
  }
  platform::fakes::FakeHost fakes;
};

struct HitCase {
  int x, y;
  int selects;  // the item selected, or -2 for none
};

class ItemHitTest : public SelectionTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ItemHitTest, OnlyPressesStrictlyInsideABoxSelect) {
  which_one = 7;
  std::int16_t result = click(GetParam().x, GetParam().y);
  int expected = GetParam().selects == -2 ? 7 : GetParam().selects;
  EXPECT_EQ(result, expected);
  EXPECT_EQ(which_one, expected);
  EXPECT_EQ(fakes.clock.sleeps_ms.size(), GetParam().selects == -2 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ItemHitTest,
    ::testing::Values(HitCase{49, 44, 0}, HitCase{62, 48, 0}, HitCase{55, 46, 0},
                      HitCase{48, 44, -2}, HitCase{49, 43, -2}, HitCase{63, 46, -2},
                      HitCase{55, 49, -2}, HitCase{90, 45, -2},  // the name beside the box
                      HitCase{49, 389, 23}, HitCase{62, 393, 23}, HitCase{189, 44, 24},
                      HitCase{202, 48, 24}, HitCase{188, 46, -2}, HitCase{195, 59, 25},
                      HitCase{195, 119, 29}, HitCase{195, 134, -2} /* past the last item */,
                      HitCase{5, 5, -2}),
    [](const auto& info) {
      return "At" + std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
    });

TEST_F(SelectionTest, PressFlashesTheBoxAndShowsTheName) {
  click(55, 46 + 15 * 2);
  EXPECT_EQ(which_one, 2);
  EXPECT_EQ(fakes.clock.sleeps_ms, std::vector<int>{400});
  EXPECT_EQ(framebuffer().at(55, 76), kYellow) << "yellow again after the flash";
  EXPECT_EQ(framebuffer().at(48, 73), kDarkGrey);
  EXPECT_STREQ(str, "N2.VOC");
  EXPECT_TRUE(name_field_has_white());
}

TEST_F(SelectionTest, RightButtonSelectsLikeTheLeft) {
  click(55, 46, 2);
  EXPECT_EQ(which_one, 0);
  EXPECT_STREQ(str, "N0.VOC");
}

TEST_F(SelectionTest, NoButtonWordMeansNoPress) {
  click(55, 46, 0);
  EXPECT_EQ(which_one, 0);
  EXPECT_STREQ(str, "");
  EXPECT_TRUE(fakes.clock.sleeps_ms.empty());
}

TEST_F(SelectionTest, NewSelectionWipesTheOldName) {
  click(55, 46);
  auto with_first = framebuffer().pixels();
  click(55, 46 + 15);
  click(55, 46);
  EXPECT_EQ(framebuffer().pixels(), with_first) << "the second name left nothing behind";
  EXPECT_EQ(which_one, 0);
}

// The name field shows as much of a wide name as its inside holds, and the next selection
// wipes exactly what was shown.
TEST_F(SelectionTest, NameWiderThanTheFieldStaysInsideIt) {
  const std::string wide = "\xC3\xBC" + std::string(60, 'W') + ".VOC";
  dulm_test::set_catalogue({wide, "B.VOC"}, "/sounds/");
  cleardevice();
  Draw_Screen();
  const auto fresh = framebuffer().pixels();
  click(55, 46);
  EXPECT_TRUE(name_field_has_white());
  for (int y = 428; y <= 450; y++) {
    for (int x = 300; x < 400; x++) {
      ASSERT_EQ(framebuffer().at(x, y), fresh[y * 640 + x])
          << "ran out of the field at " << x << "," << y;
    }
  }
  const std::string shown(str);
  EXPECT_LT(shown.size(), wide.size()) << "the field shows the part that fits";
  ASSERT_EQ(shown.back(), '~') << "and that the name is cut";
  EXPECT_EQ(wide.rfind(shown.substr(0, shown.size() - 1), 0), 0u);

  click(55, 46 + 15);
  const auto after_wide = framebuffer().pixels();
  Draw_Screen();
  click(55, 46 + 15);
  EXPECT_EQ(framebuffer().pixels(), after_wide) << "the wide name left nothing behind";

  click(55, 46);
  click(405, 440);
  ASSERT_EQ(fakes.shell.calls.size(), 1u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '/sounds/" + wide + "' /Q")
      << "the player gets the exact bytes";
}

// The selected name is written at (190, 430) in white, in the small font at size 5: after the
// click the screen is the fresh one with just that text drawn on it.
TEST_F(SelectionTest, NameFieldShowsTheNameAtItsPlaceInItsStyle) {
  const auto fresh = framebuffer().pixels();
  settextstyle(2, 0, 5);
  setcolor(kWhite);
  outtextxy(190, 430, "N2.VOC");
  const auto expected = framebuffer().pixels();
  cleardevice();
  Draw_Screen();
  ASSERT_EQ(framebuffer().pixels(), fresh);
  click(55, 46 + 15 * 2);
  EXPECT_EQ(framebuffer().pixels(), expected);
}

// A name exactly width_px wide in the current text style: Ws and up to two more characters to
// make up the rest; empty when the font has no such name.
std::string name_of_width(int width_px) {
  const std::string fillers = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz._-";
  std::vector<std::string> endings{""};
  for (char a : fillers) {
    endings.emplace_back(1, a);
    for (char b : fillers) {
      endings.push_back(std::string{a, b});
    }
  }
  for (int ws = width_px / textwidth("W"); ws >= 0; ws--) {
    for (const auto& ending : endings) {
      const std::string name = std::string(ws, 'W') + ending;
      if (textwidth(name.c_str()) == width_px) {
        return name;
      }
    }
  }
  return "";
}

// The name field's text has the room from x = 190 to the inside's right edge at x = 299: a name
// exactly that wide is shown whole, one pixel wider is cut, and wiping either leaves the
// outline white (a wider text would reach the outline and the black wipe would punch it).
TEST_F(SelectionTest, NameFieldRoomEndsAtTheInsidesRightEdge) {
  constexpr int kRoomPx = 299 - 190 + 1;
  settextstyle(2, 0, 5);
  const std::string fits = name_of_width(kRoomPx);
  const std::string too_wide = name_of_width(kRoomPx + 1);
  ASSERT_FALSE(fits.empty());
  ASSERT_FALSE(too_wide.empty());
  dulm_test::set_catalogue({fits, too_wide, "B.VOC"}, "/sounds/");
  cleardevice();
  Draw_Screen();
  auto outline_whole = [] {
    for (int y = 429; y <= 449; y++) {
      if (framebuffer().at(300, y) != kWhite) {
        return false;
      }
    }
    return true;
  };

  click(55, 46);
  EXPECT_EQ(str, fits) << "exactly as wide as the room: shown whole";
  click(55, 46 + 15);
  EXPECT_TRUE(outline_whole());
  EXPECT_NE(str, too_wide) << "one pixel wider: cut";
  settextstyle(2, 0, 5);
  EXPECT_LE(textwidth(str), kRoomPx);
  click(55, 46 + 30);
  EXPECT_TRUE(outline_whole());
}

TEST_F(SelectionTest, QuitFlashesAndEndsTheLoop) {
  click(55, 46);
  EXPECT_EQ(click(470, 440), -1);
  EXPECT_EQ(fakes.clock.sleeps_ms.size(), 2u);
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_TRUE(name_field_has_white()) << "the name stays shown until the end";
  EXPECT_EQ(framebuffer().at(468, 429), kDarkGrey) << "a flash leaves the button frame dark grey";
  EXPECT_EQ(click(468, 440), -1) << "a frame line does nothing";
}

TEST_F(SelectionTest, PlayBeforeAnySelectionPlaysTheFirstName) {
  EXPECT_EQ(click(405, 440), 0);
  ASSERT_EQ(fakes.shell.calls.size(), 1u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '/sounds/N0.VOC' /Q");
  EXPECT_TRUE(fakes.shell.calls[0].text_mode) << "the player runs in text mode";
  EXPECT_EQ(fakes.console.output, "<CLS>");
}

TEST_F(SelectionTest, PlayRedrawsTheStartScreenAndKeepsTheSelection) {
  auto fresh = framebuffer().pixels();
  click(55, 46 + 15 * 4);
  EXPECT_EQ(click(405, 440), 4);
  EXPECT_EQ(framebuffer().pixels(), fresh) << "name field empty, Play frame black again";
  EXPECT_FALSE(fakes.in_text_mode());
  EXPECT_STREQ(str, "N4.VOC");
  EXPECT_EQ(click(405, 440), 4);
  ASSERT_EQ(fakes.shell.calls.size(), 2u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, fakes.shell.calls[1].command_line);
  click(55, 46 + 15 * 5);
  EXPECT_STREQ(str, "N5.VOC");
}

// While the player runs the title names the file, whatever bytes its name holds; then the
// list's title again.
TEST_F(SelectionTest, TheTitleNamesThePlayedFileThenTheListAgain) {
  page_number = 2;
  page_count = 3;
  Run_Player("/sounds/",
             "Gr\xFC\xDF"
             "e.voc");
  Run_Player("/sounds/", "\xC3\xA9t\xC3\xA9.VOC");
  ASSERT_EQ(fakes.shell.calls.size(), 2u);
  EXPECT_EQ(fakes.shell.calls[0].title, "Gr\uFFFD\uFFFDe.voc \u2014 playing (any key stops)");
  EXPECT_EQ(fakes.shell.calls[1].title, "\u00E9t\u00E9.VOC \u2014 playing (any key stops)");
  EXPECT_EQ(fakes.display.titles.back(), List_Title(2, 3));
}

TEST_F(SelectionTest, PlayWithAnEmptyCatalogueNamesTheDirectoryOnly) {
  dulm_test::set_catalogue({}, "/sounds/");
  click(405, 440);
  dulm_test::set_catalogue({}, "");
  click(405, 440);
  ASSERT_EQ(fakes.shell.calls.size(), 2u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '/sounds/' /Q");
  EXPECT_EQ(fakes.shell.calls[1].command_line, "vplay  /Q") << "no empty argument";
}

// The command line buffer fits any directory and name the catalogue holds; a path longer than
// that buffer can take is refused as a whole, and nothing runs.
TEST_F(SelectionTest, CommandThatDoesNotFitRunsNothingAndSaysWhy) {
  const std::string fits(kCommandBytes - sizeof "vplay '' /Q", 'd');
  Run_Player(fits.c_str(), "");
  ASSERT_EQ(fakes.shell.calls.size(), 1u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '" + fits + "' /Q");

  auto fresh = framebuffer().pixels();
  const std::string too_long = fits + "d";
  Run_Player(too_long.c_str(), "");
  EXPECT_EQ(fakes.shell.calls.size(), 1u) << "nothing ran";
  EXPECT_NE(fakes.console.output.find("\nThe player was not run: its command line would be "
                                      "longer than " +
                                      std::to_string(kCommandBytes - 1) + " characters."),
            std::string::npos)
      << fakes.console.output;
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_FALSE(fakes.in_text_mode());
  EXPECT_EQ(framebuffer().pixels(), fresh) << "back on the list";
}

TEST_F(SelectionTest, ShellThatCannotStartExplainsAndEndsWithZero) {
  fakes.shell.result.start_error = 127;
  auto status = dulm_test::exit_status_of([] { click(405, 440); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fakes.console.output,
            "<CLS>"
            "\nYou probably don't have the environment variable 'VOC' set, or you"
            "\nneed to have VPLAY.EXE in the same directory as DULM.EXE"
            "\nPlease run the README.EXE file for some help.");
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_TRUE(fakes.in_text_mode()) << "stays in text mode";
}

struct PlayerEndCase {
  const char* label;
  platform::CommandEnd end;
  const char* player_output;
  const char* shown;  // what the console shows after the cleared screen, before the key wait
};

const PlayerEndCase kPlayerEnds[] = {
    {"Success", {}, "playing\n", "playing\n"},
    {"StatusAfterALineEnd",
     {0, false, 2},
     "not a voice file\n",
     "not a voice file\n\x1b[0;97mThe player ended with status 2. Press any key to return to the "
     "list."},
    {"SignalMidLine",
     {0, true, 9},
     "50%",
     "50%\x1b[0;97m\nThe player was ended by signal 9. Press any key to return to the list."},
};

class PlayerEndTest : public SelectionTest, public ::testing::WithParamInterface<PlayerEndCase> {};

// A player that fails keeps its output up with our line below it, in bright white and on a
// line of its own, until a key; then the list comes back.
TEST_P(PlayerEndTest, AFailedPlayerIsReportedUntilAKey) {
  fakes.shell.result = GetParam().end;
  fakes.shell.output = GetParam().player_output;
  Run_Player("/sounds/", "N01.VOC");
  EXPECT_EQ(fakes.console.output, std::string("<CLS>") + GetParam().shown);
  EXPECT_EQ(fakes.console.key_waits, GetParam().end.succeeded() ? 0 : 1);
  EXPECT_FALSE(fakes.in_text_mode()) << "back on the list";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerEndTest, testing::ValuesIn(kPlayerEnds),
                         [](const auto& info) { return std::string(info.param.label); });

struct CommandCase {
  const char* directory;
  const char* name;
  const char* command_line;
};

TEST(BuildCommandTest, PathIsOneQuotedWord) {
  const CommandCase cases[] = {
      {"C:/SOUNDS/", "BIRD.VOC", "vplay 'C:/SOUNDS/BIRD.VOC' /Q"},
      {"/home/a b/", "my song.voc", "vplay '/home/a b/my song.voc' /Q"},
      {"/v/", "it's.voc", "vplay '/v/it'\\''s.voc' /Q"},
      {"/v/", "a;rm -rf x.voc", "vplay '/v/a;rm -rf x.voc' /Q"},
      {"/v/", "$(touch p).voc", "vplay '/v/$(touch p).voc' /Q"},
      {"/v/", "`id`.voc", "vplay '/v/`id`.voc' /Q"},
      {"/v/", "\"q\".voc", "vplay '/v/\"q\".voc' /Q"},
      {"", "-h.voc", "vplay './-h.voc' /Q"},
      {"-dir/", "a.voc", "vplay './-dir/a.voc' /Q"},
      {"", "PLAIN.VOC", "vplay 'PLAIN.VOC' /Q"},
  };
  for (const auto& c : cases) {
    char out[512];
    ASSERT_TRUE(Build_Command(c.directory, c.name, out, sizeof out)) << c.name;
    EXPECT_STREQ(out, c.command_line);
  }
}

TEST(BuildCommandTest, RefusesWhatDoesNotFitAndLeavesNoCommand) {
  char out[20];
  std::memset(out, 'x', sizeof out);
  EXPECT_FALSE(Build_Command("/a/long/directory/", "NAME.VOC", out, sizeof out));
  EXPECT_STREQ(out, "") << "no half-built command with an open quote";
}

TEST(BuildCommandTest, LongestDirectoryAndNameFit) {
  std::string directory(kHoldPathBytes - 1, '\'');
  std::string name(kEntryBytes - 1, '\'');
  static char out[kCommandBytes];
  EXPECT_TRUE(Build_Command(directory.c_str(), name.c_str(), out, sizeof out));
}

// A clock that keeps the picture at each pause.
class PictureAtEachPause : public platform::Clock {
 public:
  void sleep_ms(int milliseconds) override {
    pauses.push_back({milliseconds, framebuffer().pixels()});
  }
  struct Pause {
    int milliseconds;
    platform::Framebuffer::Pixels picture;
  };
  std::vector<Pause> pauses;
};

struct FlashCase {
  const char* label;
  int x, y;                      // the press
  int left, top, right, bottom;  // the box that flashes
};

class FlashTest : public SelectionTest, public ::testing::WithParamInterface<FlashCase> {
 protected:
  void SetUp() override {
    platform::Host with_clock = platform::host();
    with_clock.clock = &clock;
    platform::install_host(with_clock);
    SelectionTest::SetUp();
  }
  PictureAtEachPause clock;
};

// A hit box turns green, stays so through the one 400 ms pause, and only then turns yellow
// again; its frame is dark grey throughout.
TEST_P(FlashTest, BoxIsGreenDuringThePauseThenYellow) {
  const FlashCase& box = GetParam();
  auto frame_and_inside_are = [&](const auto& picture, int frame, int inside) {
    for (int y = box.top; y <= box.bottom; y++) {
      for (int x = box.left; x <= box.right; x++) {
        const bool on_frame = x == box.left || x == box.right || y == box.top || y == box.bottom;
        if (picture[y * 640 + x] != (on_frame ? frame : inside)) {
          return false;
        }
      }
    }
    return true;
  };
  click(box.x, box.y);
  ASSERT_EQ(clock.pauses.size(), 1u);
  EXPECT_EQ(clock.pauses[0].milliseconds, 400);
  EXPECT_TRUE(frame_and_inside_are(clock.pauses[0].picture, kDarkGrey, kGreen))
      << "green during the pause";
  if (!fakes.shell.calls.empty()) {
    return;  // Play: the player ran and the screen was drawn anew
  }
  EXPECT_TRUE(frame_and_inside_are(framebuffer().pixels(), kDarkGrey, kYellow))
      << "yellow after it";
}

INSTANTIATE_TEST_SUITE_P(Boxes, FlashTest,
                         ::testing::Values(FlashCase{"first_item", 55, 46, 48, 43, 63, 49},
                                           FlashCase{"item_29", 195, 121, 188, 118, 203, 124},
                                           FlashCase{"quit", 470, 440, 468, 429, 483, 449},
                                           FlashCase{"play", 405, 440, 400, 429, 415, 449}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
