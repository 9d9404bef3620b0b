// Opening a voice file or a folder through the fakes: `dulm FILE` plays the file on its page,
// a folder lists as a start with it would and is remembered, the chooser's answer or its
// cancel, and paths dropped on the window.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/catalogue.h"
#include "desktop/start.h"
#include "driver/driver.h"
#include "opening/opening.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/selection.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;

constexpr int kQuitX = 475, kButtonY = 440;

std::string without_final_slash(std::string path) {
  path.pop_back();
  return path;
}

class OpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { dulm_test::reset_program_state(); }
  // The list as the start-up leaves it.
  void start_listing() {
    dulm_test::enter_graphics();
    Read_Files();
    Draw_Screen();
  }
  std::optional<int> run() {
    // main's own status call after the start-up reads the pointer once.
    fakes.events.script.push_front(std::nullopt);
    fakes.events.script.push_front(
        platform::InputEvent{platform::InputEvent::Kind::Pointer, {0, 320, 240}, {}});
    fakes.events.click(kQuitX, kButtonY);
    return dulm_test::exit_status_of([] { Run_Program(); });
  }
  std::string played(std::size_t call = 0) const {
    return call < fakes.shell.calls.size() ? fakes.shell.calls[call].command_line : "";
  }

  platform::fakes::FakeHost fakes;
  std::vector<std::string> names = dulm_test::numbered_names("P", 200, 3);
  VoiceDir dir{names};
  VoiceDir other{{"OTHER.VOC", "notes.txt"}};
  ScopedEnv voc{"VOC", dir.prefix()};
};

// As a click on its box and one on Play: two flashes, the player on that file, the list of its
// page after the play; the next click (Quit) finds the loop as after any play.
TEST_F(OpeningTest, AStartFilePlaysAtOnceOnThePageThatHoldsIt) {
  desktop::set_start_file("P150.VOC");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(fakes.shell.calls.size(), 1u);
  EXPECT_EQ(played(), "vplay '" + dir.prefix() + "P150.VOC' /Q");
  EXPECT_EQ(page_number, 2);
  EXPECT_EQ(fakes.clock.delays_ms, (std::vector<int>{400, 400, 400}))
      << "its box, Play, then Quit flash";
  EXPECT_EQ(fakes.memory.remembered, std::vector<std::string>{without_final_slash(dir.prefix())});
}

TEST_F(OpeningTest, WithoutAStartFileNothingPlaysAndVocKeepsItsPrefixMeaning) {
  ScopedEnv prefix("VOC", dir.prefix() + "P19");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_EQ(num_recs, 11) << "P190 … P199";
  EXPECT_EQ(fakes.memory.remembered, std::vector<std::string>{without_final_slash(dir.prefix())});
}

TEST_F(OpeningTest, AStartFileGoneBeforeTheListingPlaysNothing) {
  desktop::set_start_file("GONE.VOC");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400}) << "only Quit flashed";
}

TEST_F(OpeningTest, AFolderListsFromItsFirstPageAsAtStart) {
  start_listing();
  ASSERT_TRUE(Read_Adjacent_Page(+1));
  which_one = 5;
  std::strcpy(str, "P101.VOC");
  ASSERT_TRUE(Open_Folder(without_final_slash(other.prefix()).c_str()));
  EXPECT_STREQ(hold_path, other.prefix().c_str());
  EXPECT_EQ(num_recs, 2);
  EXPECT_EQ(page_number, 1);
  EXPECT_EQ(page_count, 1);
  EXPECT_EQ(which_one, 0);
  EXPECT_STREQ(str, "");
  const platform::Framebuffer opened = platform::framebuffer();
  dulm_test::set_catalogue({"OTHER.VOC"}, other.prefix());
  cleardevice();
  Draw_Screen();
  EXPECT_TRUE(opened.pixels() == platform::framebuffer().pixels())
      << "the start screen of the folder";
  EXPECT_EQ(fakes.memory.remembered, std::vector<std::string>{without_final_slash(other.prefix())});
}

TEST_F(OpeningTest, DroppedPathsOpenAFolderOrPlayAVoiceFileAndNothingElse) {
  start_listing();
  const platform::Framebuffer before = platform::framebuffer();
  for (const std::string& ignored : {other.prefix() + "notes.txt", other.prefix() + "NONE.VOC"}) {
    Open_Path(ignored.c_str());
  }
  EXPECT_TRUE(platform::framebuffer().pixels() == before.pixels()) << "the list is as it was";
  EXPECT_STREQ(hold_path, dir.prefix().c_str());
  EXPECT_TRUE(fakes.memory.remembered.empty());

  Open_Path((dir.prefix() + "P099.VOC").c_str());
  EXPECT_EQ(played(), "vplay '" + dir.prefix() + "P099.VOC' /Q");
  EXPECT_EQ(page_number, 2);
  Open_Path(other.path().c_str());
  EXPECT_STREQ(hold[0], "OTHER.VOC");
  EXPECT_EQ(fakes.shell.calls.size(), 1u) << "a folder only lists";
}

TEST_F(OpeningTest, TheChoosersFolderListsAndItsCancelChangesNothing) {
  start_listing();
  fakes.programs.installed["zenity"] = {{1, ""}, {0, other.path().string() + "\n"}};
  const platform::Framebuffer before = platform::framebuffer();
  Open_Chosen_Folder();
  EXPECT_TRUE(platform::framebuffer().pixels() == before.pixels());
  EXPECT_STREQ(hold_path, dir.prefix().c_str());
  Open_Chosen_Folder();
  EXPECT_STREQ(hold_path, other.prefix().c_str());
  ASSERT_EQ(fakes.programs.runs.size(), 2u);
  EXPECT_EQ(fakes.programs.runs[0].back(), "--filename=" + dir.prefix())
      << "the chooser opens at the listed folder";
}

// Through the click wait: a drop and Ctrl+O end it as a click would, and the loop goes on with
// what they opened.
TEST_F(OpeningTest, DropsAndCtrlOReachTheProgramFromTheWindow) {
  fakes.programs.installed["zenity"] = {{0, dir.path().string() + "\n"}};
  fakes.events.push_drop(other.path().string());
  platform::Key ctrl_o{platform::Key::Name::Character, U'o'};
  ctrl_o.ctrl = true;
  fakes.events.push_key(ctrl_o);
  fakes.events.push_drop(other.prefix() + "OTHER.VOC");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fakes.memory.remembered,
            (std::vector<std::string>{
                without_final_slash(dir.prefix()), without_final_slash(other.prefix()),
                without_final_slash(dir.prefix()), without_final_slash(other.prefix())}));
  ASSERT_EQ(fakes.programs.runs.size(), 1u);
  EXPECT_EQ(fakes.programs.runs[0].back(), "--filename=" + other.prefix())
      << "Ctrl+O opens the chooser at the folder dropped before";
  EXPECT_EQ(played(), "vplay '" + other.prefix() + "OTHER.VOC' /Q");
  EXPECT_EQ(fakes.display.titles.back(), "Sound Blaster VOC Player \u2014 OTHER.VOC")
      << "the name played stays chosen";
}

}  // namespace
