// The whole program through the fakes with keys, wheel turns and drops: what each key does as
// the program sees it (the command the shell gets, the flashes that wait), keys that all act in
// order, however fast they come, and page turns with the window's title, on a folder of 200
// files (pages of 96, 96 and 8).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "driver/driver.h"
#include "program_state.h"
#include "selection/selection.h"
#include "titles/titles.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;
using Key = platform::Key;
using Name = Key::Name;

constexpr int kFlashMs = 400;

Key named(Name name) {
  Key key;
  key.name = name;
  return key;
}

Key character(char32_t c) {
  Key key;
  key.character = c;
  return key;
}

Key ctrl(char32_t c) {
  Key key = character(c);
  key.ctrl = true;
  return key;
}

// A key typed or the wheel turned (steps: towards the user > 0).
struct Input {
  Key key;
  int wheel_steps = 0;
};

Input wheel(int steps) {
  return {Key{}, steps};
}

class ProgramKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    fakes.events.push(0, 320, 240);                  // main's status call after the start-up
    fakes.programs.installed["zenity"] = {{1, ""}};  // Ctrl+O's chooser, cancelled
  }
  // Runs the program on the inputs, each arriving on its own, then Escape.
  std::optional<int> run(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
      if (input.wheel_steps != 0) {
        fakes.events.push_wheel(input.wheel_steps);
      } else {
        fakes.events.push_key(input.key);
      }
    }
    fakes.events.push_key(named(Name::Escape));
    return dulm_test::exit_status_of([] { Run_Program(); });
  }
  std::vector<std::string> played() const {
    std::vector<std::string> names;
    for (const auto& call : fakes.shell.calls) {
      const std::string prefix = "vplay '" + dir.prefix();
      EXPECT_EQ(call.command_line.rfind(prefix, 0), 0U) << call.command_line;
      names.push_back(call.command_line.substr(prefix.size(), 8));  // Pnnn.VOC
    }
    return names;
  }

  platform::fakes::FakeHost fakes;
  std::vector<std::string> names = dulm_test::numbered_names("P", 200, 3);
  VoiceDir dir{names};
  ScopedEnv voc{"VOC", dir.prefix()};
};

struct KeysCase {
  const char* label;
  std::vector<Input> inputs;
  std::vector<std::string> played;
  int flash_waits;  // keys' flashes left to run their 400 ms, no input coming sooner
};

class ProgramKeysTableTest : public ProgramKeysTest,
                             public ::testing::WithParamInterface<KeysCase> {};

TEST_P(ProgramKeysTableTest, PlaysWhatTheKeysChose) {
  const KeysCase& c = GetParam();
  EXPECT_EQ(run(c.inputs), 0);
  EXPECT_EQ(played(), c.played);
  EXPECT_EQ(fakes.clock.delays_ms,
            std::vector<int>(static_cast<std::size_t>(c.flash_waits), kFlashMs));
}

const Input kDown{named(Name::Down)}, kUp{named(Name::Up)}, kRight{named(Name::Right)},
    kLeft{named(Name::Left)}, kHome{named(Name::Home)}, kEnd{named(Name::End)},
    kEnter{named(Name::Enter)}, kSpace{character(U' ')}, kNext{named(Name::PageDown)},
    kPrevious{named(Name::PageUp)};

// Enter, Space and Escape never wait for their flash: the player starts, or the program ends.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProgramKeysTableTest,
    ::testing::Values(
        KeysCase{"enter_plays_the_first_at_start", {kEnter}, {"P000.VOC"}, 0},
        KeysCase{"space_plays", {kSpace}, {"P000.VOC"}, 0},
        KeysCase{"first_move_selects_the_first", {kDown, kEnter}, {"P000.VOC"}, 1},
        KeysCase{"down_down", {kDown, kDown, kEnter}, {"P001.VOC"}, 2},
        KeysCase{"down_then_up", {kDown, kDown, kDown, kUp, kEnter}, {"P001.VOC"}, 4},
        KeysCase{"right_one_column", {kHome, kRight, kEnter}, {"P024.VOC"}, 2},
        KeysCase{"left_back", {kHome, kRight, kRight, kLeft, kEnter}, {"P024.VOC"}, 4},
        KeysCase{"end_of_the_page", {kHome, kEnd, kEnter}, {"P095.VOC"}, 2},
        KeysCase{"end_as_the_first_key", {kEnd, kEnter}, {"P095.VOC"}, 1},
        KeysCase{"letter_from_the_first", {{character(U'p')}, kEnter}, {"P000.VOC"}, 1},
        KeysCase{"letter_again_finds_the_next",
                 {{character(U'p')}, {character(U'P')}, kEnter},
                 {"P001.VOC"},
                 2},
        // After a Play the field is empty, and the keys go on from the name just played.
        KeysCase{"keys_go_on_after_a_play",
                 {kDown, kDown, kEnter, kDown, kEnter},
                 {"P001.VOC", "P002.VOC"},
                 3},
        KeysCase{"keys_go_on_after_a_play_of_the_first",
                 {kEnter, kDown, kEnter},
                 {"P000.VOC", "P001.VOC"},
                 1},
        KeysCase{"cancelled_ctrl_o_and_f10_do_nothing_here",
                 {{ctrl(U'o')}, {Key{Name::Function, 0, 10}}, kEnter},
                 {"P000.VOC"},
                 0},
        KeysCase{"escape_quits", {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Pages 1 to 3 of 200 names: each turn lists the page's names with its first item selected,
// so Play plays the page's first (or chosen) name; past either end nothing turns. Moves past a
// page's edges go on to the next or previous page.
INSTANTIATE_TEST_SUITE_P(
    Pages, ProgramKeysTableTest,
    ::testing::Values(
        KeysCase{"page_two", {kNext, kEnter}, {"P096.VOC"}, 0},
        KeysCase{"page_three_chosen", {kNext, kNext, kDown, kDown, kEnter}, {"P193.VOC"}, 2},
        KeysCase{"page_three_end", {kNext, kNext, kEnd, kEnter}, {"P199.VOC"}, 1},
        // The turn forgets the selection on the page before: a move starts from the first.
        KeysCase{"move_after_a_turn_that_followed_a_selection",
                 {kDown, kDown, kDown, kNext, kDown, kEnter},
                 {"P096.VOC"},
                 4},
        KeysCase{"no_page_after_the_last", {kNext, kNext, kNext, kEnter}, {"P192.VOC"}, 0},
        KeysCase{"no_page_before_the_first", {kPrevious, kEnter}, {"P000.VOC"}, 0},
        KeysCase{"back_to_page_one", {kNext, kPrevious, kEnter}, {"P000.VOC"}, 0},
        KeysCase{"a_page_per_page",
                 {kEnter, kNext, kEnter, kNext, kEnter},
                 {"P000.VOC", "P096.VOC", "P192.VOC"},
                 0},
        KeysCase{"down_past_the_page_end", {kEnd, kDown, kEnter}, {"P096.VOC"}, 2},
        KeysCase{"up_before_the_page_start", {kNext, kHome, kUp, kEnter}, {"P095.VOC"}, 2},
        KeysCase{"right_past_the_last_column",
                 {kHome, kDown, kRight, kRight, kRight, kRight, kEnter},
                 {"P097.VOC"},
                 6},
        KeysCase{"left_before_the_first_column", {kNext, kDown, kLeft, kEnter}, {"P072.VOC"}, 2},
        KeysCase{
            "down_at_the_folder_end_stays", {kNext, kNext, kEnd, kDown, kEnter}, {"P199.VOC"}, 1},
        KeysCase{"wheel_down_is_the_next_page", {wheel(1), kEnter}, {"P096.VOC"}, 0},
        KeysCase{"wheel_up_goes_back", {wheel(1), wheel(1), wheel(-2), kEnter}, {"P096.VOC"}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramKeysTest, TheTitleNamesThePageAndThePlayedFile) {
  EXPECT_EQ(run({kNext, kNext, kEnter, kPrevious}), 0);
  EXPECT_EQ(
      fakes.display.titles,
      (std::vector<std::string>{kProgramTitle, List_Title(1, 3), List_Title(2, 3), List_Title(3, 3),
                                "P192.VOC \u2014 playing (Space pauses, other keys stop)",
                                List_Title(3, 3, "P192.VOC"), List_Title(2, 3)}));
}

// The title names the name the keys chose, as it changes.
TEST_F(ProgramKeysTest, TheTitleNamesTheChosenName) {
  EXPECT_EQ(run({kDown, kDown, kEnd}), 0);
  EXPECT_EQ(fakes.display.titles,
            (std::vector<std::string>{kProgramTitle, List_Title(1, 3), List_Title(1, 3, "P000.VOC"),
                                      List_Title(1, 3, "P001.VOC"), List_Title(1, 3, "P095.VOC")}));
}

TEST_F(ProgramKeysTest, OnePageHasThePlainTitle) {
  VoiceDir few{{"A.VOC"}};
  ScopedEnv few_voc{"VOC", few.prefix()};
  EXPECT_EQ(run({kNext}), 0);
  EXPECT_EQ(fakes.display.titles, std::vector<std::string>{kProgramTitle});
}

// An empty folder says so in the title, and Play there only flashes: no player runs.
TEST_F(ProgramKeysTest, AnEmptyFolderIsToldAndPlayRunsNothing) {
  VoiceDir none;
  ScopedEnv none_voc{"VOC", none.prefix()};
  fakes.events.click(405, 440);  // Play's button
  EXPECT_EQ(run({kEnter, kDown, kSpace}), 0);
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_EQ(fakes.display.titles.back(),
            "Sound Blaster VOC Player \u2014 no voice files in " + none.path().string());
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>(3, kFlashMs))
      << "the flashes of the click, of Enter and of Space";
}

TEST_F(ProgramKeysTest, AMissingFolderIsToldInTheTitle) {
  ScopedEnv gone_voc{"VOC", dir.prefix() + "gone/"};
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(fakes.display.titles.back(),
            "Sound Blaster VOC Player \u2014 no voice files in " + dir.prefix() + "gone");
}

// Keys that arrived together while the program was busy all act, in order: each one's flash
// ends at once for the next.
TEST_F(ProgramKeysTest, KeysThatPiledUpAllAct) {
  fakes.events.push_key(named(Name::Down));  // item 0, with a flash
  for (int i = 0; i < 50; i++) {
    fakes.events.queue_key(named(Name::Down));
  }
  // Each status call meanwhile looks for more input and finds none.
  for (int i = 0; i < 51; i++) {
    fakes.events.pause();
  }
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_EQ(played(), std::vector<std::string>{"P050.VOC"});

  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>(2, kFlashMs))
      << "only the flashes no key followed at once wait";
}

// Twenty keys a second, each arriving during the flash of the one before: every one moves the
// selection, and each flash ends when the next key comes, so nothing waits longer than the keys.
TEST_F(ProgramKeysTest, KeysTwentyASecondAllCount) {
  const auto start = fakes.clock.now();
  fakes.events.push_key(named(Name::Down));
  // Keys 2 … 20 and Enter, 50 ms apart: each is taken by the flash's wait it ends, and the status
  // call after it finds nothing more.
  for (int i = 1; i <= 20; i++) {
    fakes.clock.arrivals.push_back(std::chrono::milliseconds(50 * i));
    fakes.events.push_key(named(i < 20 ? Name::Down : Name::Enter));
    fakes.events.pause();
  }
  fakes.events.push_key(named(Name::Escape));
  EXPECT_EQ(dulm_test::exit_status_of([] { Run_Program(); }), 0);
  EXPECT_EQ(played(), std::vector<std::string>{"P019.VOC"});
  EXPECT_EQ(fakes.clock.now() - start, std::chrono::milliseconds(1000))
      << "the play came with the last key's arrival";
}

// Letters search the whole folder, wrapping, and turn to the page that holds the name found.
TEST_F(ProgramKeysTest, LettersSearchAcrossPages) {
  std::vector<std::string> mixed = dulm_test::numbered_names("A", 100, 3);
  mixed.insert(mixed.end(), {"B0.VOC", "b1.VOC"});
  VoiceDir folder{mixed};
  ScopedEnv folder_voc{"VOC", folder.prefix()};
  const Input b{character(U'b')}, a{character(U'a')};
  EXPECT_EQ(run({b, kEnter, b, kEnter, b, kEnter, a, kEnter, a, kEnter}), 0);
  std::vector<std::string> names;
  for (const auto& call : fakes.shell.calls) {
    names.push_back(call.command_line.substr(("vplay '" + folder.prefix()).size()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B0.VOC' /Q", "b1.VOC' /Q", "B0.VOC' /Q",
                                             "A000.VOC' /Q", "A001.VOC' /Q"}));
}

// A click and a key that came together: the click acts first, the key at the next wait.
TEST_F(ProgramKeysTest, AClickComesBeforeAKeyThatCameWithIt) {
  fakes.events.queue(1, 55, 46 + 15);  // item 1's box
  fakes.events.queue(0, 55, 46 + 15);
  fakes.events.queue_key(named(Name::Down));
  fakes.events.pause();
  fakes.events.pause();  // nothing new at the wait after the click's dispatch
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_EQ(played(), std::vector<std::string>{"P002.VOC"});
}

// What a drop opens is not the list's to decide: the list stays as it was.
TEST_F(ProgramKeysTest, ADropLeavesTheListAsItWas) {
  fakes.events.push_drop(dir.prefix());
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_EQ(played(), std::vector<std::string>{"P000.VOC"});
}

}  // namespace
