// The page turn: the start screen again with the next or previous page of names, the name
// field empty and the page's first item selected, as at start.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/catalogue.h"
#include "pages/pages.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/selection.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;

// The tests turn pages through a folder of 200 numbered names and check the page number, the
// selection, the name field and the picture. Pictures are compared by counting differing pixels
// between framebuffer copies, where 0 means identical. The fixture lists the folder and draws the
// first page before each test.
int differing_pixels(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  int count = 0;
  // The bound comes from a alone, so b must hold at least as many pixels.
  for (std::size_t i = 0; i < a.pixels().size(); i++) {
    count += a.pixels()[i] != b.pixels()[i] ? 1 : 0;
  }
  return count;
}

class PageTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
    Read_Files();
    Draw_Screen();
  }
  // The start screen a folder of these names alone shows.
  static platform::Framebuffer start_screen_of(const std::vector<std::string>& names) {
    // This replaces the catalogue and draws over the screen, so a picture to compare with must be
    // copied before the call.
    dulm_test::set_catalogue(names);
    cleardevice();
    Draw_Screen();
    return platform::framebuffer();
  }
  platform::fakes::FakeHost fakes;
  // Declaration order matters: dir is made from names and voc from dir, and all of them exist
  // before SetUp reads the files.
  std::vector<std::string> names = dulm_test::numbered_names("P", 200, 3);
  VoiceDir dir{names};
  ScopedEnv voc{"VOC", dir.prefix()};
};

TEST_F(PageTurnTest, DrawsTheStartScreenOfTheNextPage) {
  std::strcpy(str, hold[40]);  // a name shown in the field
  which_one = 40;
  ASSERT_TRUE(Turn_Page(+1));
  EXPECT_EQ(page_number, 2);
  EXPECT_EQ(which_one, 0) << "the page's first item is selected, as at start";
  EXPECT_STREQ(str, "") << "the name field is empty";
  const platform::Framebuffer turned = platform::framebuffer();
  // A page holds 96 names, so the second covers indexes 96 to 191.
  EXPECT_EQ(differing_pixels(turned, start_screen_of({names.begin() + 96, names.begin() + 192})),
            0);
}

TEST_F(PageTurnTest, TurnsBackToThePictureOfTheFirstPage) {
  const platform::Framebuffer first = platform::framebuffer();
  ASSERT_TRUE(Turn_Page(+1));
  ASSERT_TRUE(Turn_Page(+1));
  // The third page starts at index 192 and has only 8 names, so turning back must also refill the
  // places it left empty.
  EXPECT_EQ(hold[0], names[192]);
  ASSERT_TRUE(Turn_Page(-1));
  ASSERT_TRUE(Turn_Page(-1));
  EXPECT_EQ(page_number, 1);
  EXPECT_EQ(differing_pixels(platform::framebuffer(), first), 0);
}

TEST_F(PageTurnTest, NoPageBeyondTheEdgesChangesNothing) {
  // A field and a selection unlike those at start would expose a refused turn that still reset
  // them.
  std::strcpy(str, hold[3]);
  which_one = 3;
  const platform::Framebuffer before = platform::framebuffer();
  EXPECT_FALSE(Turn_Page(-1));
  EXPECT_EQ(which_one, 3);
  EXPECT_STREQ(str, hold[3]);
  EXPECT_EQ(differing_pixels(platform::framebuffer(), before), 0);
}

TEST_F(PageTurnTest, PlayAfterATurnPlaysFromThatPage) {
  ASSERT_TRUE(Turn_Page(+1));
  // Nothing is clicked after the turn, so the file played is the new page's first item, P096, and
  // not P000.
  Play_File();
  ASSERT_EQ(fakes.shell.calls.size(), 1U);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '" + dir.prefix() + "P096.VOC' /Q");
}

}  // namespace
