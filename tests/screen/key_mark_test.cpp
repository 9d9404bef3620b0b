// The keyboard mark on the list: its look and its absence once the mouse is used (golden
// images), and that it moves and goes without a trace, whatever the names' letters and lengths,
// in every column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "image_compare.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/key_clicks.h"
#include "selection/selection.h"

namespace {

using platform::framebuffer;

class KeyMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  // 30 names with descenders, item `item` selected as a key does it, its flash over, marked.
  static void select_by_keys(int item) {
    dulm_test::set_catalogue(dulm_test::numbered_names("gypsy_Jig_", 30));
    Draw_Screen();
    Dispatch_Click_At(Item_Click(item), Flash::Until_Next_Input);
    Let_Key_Flash_Run();
    Show_Key_Mark(item);
  }
  platform::fakes::FakeHost fakes;
};

// Descenders, capitals, names cut with '~' and names as short as a letter, in all four columns.
std::vector<std::string> awkward_names() {
  std::vector<std::string> names;
  const std::vector<std::string> stems = {"gypsy_jig.voc",
                                          "QUEUE.VOC",
                                          "W",
                                          "jjjjjjjjjjjjjjjjjjj.voc",
                                          "\xC3\x85ngstr\xC3\xB6m.voc",
                                          "MMMMMMMMMMMMMMMMMMMMMM.VOC"};
  for (int i = 0; i < kMaxListedNames; i++) {
    names.push_back(std::to_string(i / 10) + std::to_string(i % 10) + stems[i % stems.size()]);
  }
  return names;
}

TEST_F(KeyMarkTest, ShownAndTakenAwayLeavesNoTrace) {
  dulm_test::set_catalogue(awkward_names());
  Draw_Screen();
  const auto fresh = framebuffer().pixels();
  for (int item = 0; item < kMaxListedNames; item++) {
    Show_Key_Mark(item);
    ASSERT_NE(framebuffer().pixels(), fresh) << "item " << item << " is marked";
  }
  Hide_Key_Mark();
  EXPECT_EQ(framebuffer().pixels(), fresh) << "each move and the last hide left nothing behind";
}

// Selected by keys: the name in the field, its box yellow again once the flash ended, and the mark
// on it; the golden image shows the look at 1×.
TEST_F(KeyMarkTest, KeySelectedNameMatchesGoldenImage) {
  select_by_keys(25);
  EXPECT_EQ(testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/key_mark.png"),
            "");
}

// Then a click of the mouse on another name: the mark is gone, and the picture is the one the
// mouse alone makes (the golden image of a click on that name's box).
TEST_F(KeyMarkTest, AfterTheMouseTheMarkIsGone) {
  select_by_keys(25);
  const Click_Point item_3 = Item_Click(3);
  mouse_x = item_3.x;
  mouse_y = item_3.y;
  mouse_button = 1;
  regs.x.bx = 1;
  EXPECT_EQ(Chk_Mouse_Click(), 3);
  EXPECT_EQ(
      testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/mouse_after_keys.png"),
      "");
}

}  // namespace
