// Names on the main screen: Latin-1 letters drawn, and a name cut to its room marked with '~',
// in the list and in the name field; golden images of both.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "image_compare.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "selection/selection.h"

namespace {

using platform::framebuffer;

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  // A press in the item box of the list's first column, row `row`, as the click wait leaves it.
  static void select_row(int row) {
    mouse_x = kFirstNameX + kBoxFromNameLeft + 7;
    mouse_y = static_cast<std::int16_t>(kFirstRowY + kRowStep * row + 6);
    mouse_button = 1;
    regs.x.bx = 1;
    Chk_Btn();
  }
  static std::string fitted(const std::string& name, int room_px) {
    char shown[kEntryBytes];
    Fit_Name(name.c_str(), room_px, shown, sizeof shown);
    return shown;
  }
  platform::fakes::FakeHost fakes;
};

// A name exactly as wide as its room shows whole; one pixel less and its last character shown
// gives way to the mark (and more go when the mark is the wider).
TEST_F(NamesTest, ACutIsMarkedFromThePixelTheNameNoLongerFits) {
  const struct {
    int size;
    std::string name, cut;
  } cases[] = {
      {4, "LONGNAME.VOC", "LONGNAME.V~"},
      {5, "LONGNAME.VOC", "LONGNAME.V~"},
      {4,
       "Gr\xC3\xBC\xC3\x9F"
       "e.voc",
       "Gr\xC3\xBC\xC3\x9F"
       "e.v~"},
      {4, "\xC3\x89T\xC3\x89", "\xC3\x89~"},  // the cut takes whole characters
      {4, "Wiiiiii", "Wiii~"},                // '~' is wider than two i's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " at size " + std::to_string(c.size));
    settextstyle(2, 0, c.size);
    const int whole_px = textwidth(c.name.c_str());
    EXPECT_EQ(fitted(c.name, whole_px), c.name);
    const std::string cut = fitted(c.name, whole_px - 1);
    EXPECT_EQ(cut, c.cut);
    EXPECT_LE(textwidth(cut.c_str()), whole_px - 1) << "the mark fits the room";
  }
  settextstyle(2, 0, 4);
  EXPECT_EQ(fitted("WWW", textwidth("~")), "~") << "only the mark fits";
  EXPECT_EQ(fitted("WWW", textwidth("~") - 1), "") << "not even the mark fits";
}

TEST_F(NamesTest, AccentedNamesMatchGoldenImage) {
  dulm_test::set_catalogue({"\xC3\x89T\xC3\x89.VOC", "\xC3\x85ngstr\xC3\xB6m.voc",
                            "BR\xC3\x9C"
                            "CKE.VOC",
                            "Caf\xC3\xA9.voc",
                            "Gr\xC3\xBC\xC3\x9F"
                            "e.voc",
                            "Ma\xC3\xB1"
                            "ana.voc",
                            "Sm\xC3\xB8rrebr\xC3\xB8"
                            "d.voc",
                            "\xC3\x87"
                            "a_va.voc",
                            "\xC3\x9E\xC3\xB3r.voc",
                            "\xC3\xA6"
                            "ble.voc"});
  Draw_Screen();
  select_row(0);
  EXPECT_EQ(
      testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/accented_names.png"),
      "");
}

// Two long names that differ only past their room, in the list and, selected, in the name field.
TEST_F(NamesTest, CutNameMatchesGoldenImage) {
  dulm_test::set_catalogue(
      {"SYMPHONY_NO_5_FIRST_MOVEMENT.VOC", "SYMPHONY_NO_5_SECOND_MOVEMENT.VOC", "SHORT.VOC"});
  Draw_Screen();
  select_row(1);
  EXPECT_EQ(testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/cut_name.png"),
            "");
}

}  // namespace
