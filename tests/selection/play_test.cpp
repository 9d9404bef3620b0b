// The playback launch: a command line too long, the title while the player runs, a player that
// cannot start or fails, and the list afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/window.h"
#include "selection/player_command.h"
#include "selection/selection.h"
#include "selection_fixture.h"
#include "titles/titles.h"

namespace {

using platform::framebuffer;

// SetUp leaves which_one at 0, so Play without an earlier click takes hold[0].
TEST_F(SelectionTest, PlayBeforeAnySelectionPlaysTheFirstName) {
  EXPECT_EQ(click(405, 440), 0);
  ASSERT_EQ(fakes.shell.calls.size(), 1u);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '/sounds/N0.VOC' /Q");
  EXPECT_TRUE(fakes.shell.calls[0].text_mode) << "the player runs in text mode";
  EXPECT_EQ(fakes.console.output, "<CLS>");
}

TEST_F(SelectionTest, PlayRedrawsTheStartScreenAndKeepsTheSelection) {
  // Taken before any click, so the later comparison also covers the name field that the selection
  // fills.
  auto fresh = framebuffer().pixels();
  click(55, 46 + 15 * 4);
  EXPECT_EQ(click(405, 440), 4);
  EXPECT_EQ(framebuffer().pixels(), fresh) << "name field empty, Play frame black again";
  EXPECT_FALSE(fakes.in_text_mode());
  EXPECT_STREQ(str, "N4.VOC");
  // No selection comes between the two runs: an equal command line shows that the redraw cleared
  // the picture but not the choice.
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
  EXPECT_EQ(fakes.shell.calls[0].title,
            "Gr\uFFFD\uFFFDe.voc \u2014 playing (Space pauses, other keys stop)");
  EXPECT_EQ(fakes.shell.calls[1].title,
            "\u00E9t\u00E9.VOC \u2014 playing (Space pauses, other keys stop)");
  EXPECT_EQ(fakes.display.titles.back(), List_Title(2, 3));
}

// With nothing listed, Play only flashes: the player is never run on the folder itself.
TEST_F(SelectionTest, PlayWithAnEmptyCatalogueOnlyFlashes) {
  for (const char* directory : {"/sounds/", ""}) {
    dulm_test::set_catalogue({}, directory);
    fakes.clock.delays_ms.clear();
    EXPECT_EQ(click(405, 440), 0);
    EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400}) << "the flash";
  }
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_FALSE(fakes.in_text_mode());
}

// The command line buffer fits any directory and name the catalogue holds; a path longer than
// that buffer can take is refused as a whole, and nothing runs.
TEST_F(SelectionTest, CommandThatDoesNotFitRunsNothingAndSaysWhy) {
  // The sizeof counts 11 characters and the NUL, so with 12 bytes taken off this path fills the
  // buffer to its last byte. A d needs no escaping and costs exactly one byte.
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
  // The count runs over both calls: a successful run waits for no key, so this one wait belongs to
  // the refusal.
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
  EXPECT_EQ(fakes.display.titles.back(), List_Title(page_number, page_count, "N0.VOC"))
      << "nothing is playing while the explanation is shown";
}

struct PlayerEndCase {
  const char* label;
  platform::CommandEnd end;
  const char* player_output;
  const char* shown;  // what the console shows after the cleared screen, before the key wait
  std::vector<std::string> titles;  // the window's titles from the play on
};

const std::string kPlaying = "N01.VOC \u2014 playing (Space pauses, other keys stop)";

const PlayerEndCase kPlayerEnds[] = {
    {"Success", {}, "playing\n", "playing\n", {kPlaying, List_Title(1, 1)}},
    {"StatusAfterALineEnd",
     {0, false, 2},
     "not a voice file\n",
     "not a voice file\n\x1b[0;97mThe player ended with status 2. Press any key to return to the "
     "list.",
     {kPlaying, "N01.VOC \u2014 the player ended with status 2 (any key returns)",
      List_Title(1, 1)}},
    {"SignalMidLine",
     {0, true, 9},
     "50%",
     "50%\x1b[0;97m\nThe player was ended by signal 9. Press any key to return to the list.",
     {kPlaying, "N01.VOC \u2014 the player was ended by signal 9 (any key returns)",
      List_Title(1, 1)}},
};

class PlayerEndTest : public SelectionTest, public ::testing::WithParamInterface<PlayerEndCase> {};

// A player that fails keeps its output up with our line below it, in bright white and on a
// line of its own, until a key, and the title says so meanwhile; then the list comes back.
TEST_P(PlayerEndTest, AFailedPlayerIsReportedUntilAKey) {
  fakes.shell.result = GetParam().end;
  fakes.shell.output = GetParam().player_output;
  platform::set_window_title(List_Title(1, 1));
  fakes.display.titles.clear();
  Run_Player("/sounds/", "N01.VOC");
  EXPECT_EQ(fakes.console.output, std::string("<CLS>") + GetParam().shown);
  EXPECT_EQ(fakes.display.titles, GetParam().titles);
  EXPECT_EQ(fakes.console.key_waits, GetParam().end.succeeded() ? 0 : 1);
  EXPECT_FALSE(fakes.in_text_mode()) << "back on the list";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerEndTest, testing::ValuesIn(kPlayerEnds),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
