// The main screen: a golden image of the whole picture and pixel checks of its geometry.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/catalogue.h"
#include "image_compare.h"
#include "platform/graphics.h"
#include "program_state.h"
#include "screen/layout.h"
#include "screen/screen.h"

namespace {

using platform::framebuffer;

// The framebuffer holds palette numbers, so pixels are compared with these directly.
constexpr int kBlack = 0, kBlue = 1, kLightGrey = 7, kDarkGrey = 8, kYellow = 14, kWhite = 15;

std::vector<std::string> names(int count) {
  return dulm_test::numbered_names("SOUND", count);
}

// Each test gets a new fixture. The fakes are a member, so they are in place before SetUp enters
// graphics and stay until the test is over.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  // Nothing is cleared here, so a test that draws twice calls cleardevice in between.
  void draw(const std::vector<std::string>& catalogue) {
    dulm_test::set_catalogue(catalogue);
    Draw_Screen();
  }
  // Both corners are included, and the line is one pixel wide. The inside is not looked at, which
  // is why box tests pair this with area_is.
  static bool outline_is(int l, int t, int r, int b, int colour) {
    for (int x = l; x <= r; x++) {
      if (framebuffer().at(x, t) != colour || framebuffer().at(x, b) != colour) {
        return false;
      }
    }
    for (int y = t; y <= b; y++) {
      if (framebuffer().at(l, y) != colour || framebuffer().at(r, y) != colour) {
        return false;
      }
    }
    return true;
  }
  // Both corners are included. An area with its corners swapped holds no pixels and would pass, so
  // the order of the arguments matters.
  static bool area_is(int l, int t, int r, int b, int colour) {
    for (int y = t; y <= b; y++) {
      for (int x = l; x <= r; x++) {
        if (framebuffer().at(x, y) != colour) {
          return false;
        }
      }
    }
    return true;
  }
  platform::fakes::FakeHost fakes;
};

TEST_F(ScreenTest, StartScreenMatchesGoldenImage) {
  draw({"BIRD.VOC", "CHORD.VOC", "DRUMS.VOC", "LONGEST1.VOC", "MELODY.VOC", "SWEEP.VOC",
        "TONE16.VOC", "ZAP.VOC"});
  // An empty string from the comparison means the picture matches.
  EXPECT_EQ(testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/start_screen.png"),
            "");
}

TEST_F(ScreenTest, FullListMatchesGoldenImage) {
  // 96 names fill the list exactly: four columns of 24 rows.
  draw(names(96));
  EXPECT_EQ(testing_images::compare_with_golden(framebuffer(), DULM_GOLDEN_DIR "/full_list.png"),
            "");
}

TEST_F(ScreenTest, WithoutFontFilesTextsComeOutInTheBuiltInFontAtTheirPlaces) {
  dulm_test::VoiceDir no_fonts;
  auto previous = std::filesystem::current_path();
  // Fonts are looked for in the current directory, so drawing from one without them brings up the
  // built-in font. The directory belongs to the whole process, so it is put back before the
  // comparison and before other tests look for their fonts.
  std::filesystem::current_path(no_fonts.path());
  draw({"BIRD.VOC", "CHORD.VOC"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(testing_images::compare_with_golden(framebuffer(),
                                                DULM_GOLDEN_DIR "/builtin_font_screen.png"),
            "");
  EXPECT_EQ(framebuffer().at(48, 43), kDarkGrey) << "boxes do not move";
}

TEST_F(ScreenTest, FrameBackgroundAndTitle) {
  draw({});
  EXPECT_TRUE(outline_is(0, 0, 639, 479, kWhite));
  EXPECT_TRUE(outline_is(3, 3, 637, 477, kWhite));
  EXPECT_EQ(framebuffer().at(1, 1), kBlue);
  // Columns 1 and 2 lie between the two white frames, so blue here shows that the frames do not
  // touch.
  EXPECT_EQ(framebuffer().at(2, 240), kBlue);
  EXPECT_EQ(framebuffer().at(320, 300), kBlue);
  bool title_white = false, shadow_black = false;
  for (int y = 3; y < 40; y++) {
    for (int x = 160; x < 480; x++) {
      // The inner frame's top line is white and runs along y = 3, so white counts as the title
      // only below it. The shadow needs no such limit, as neither frame is black.
      title_white |= framebuffer().at(x, y) == kWhite && y > 3;
      shadow_black |= framebuffer().at(x, y) == kBlack;
    }
  }
  EXPECT_TRUE(title_white);
  EXPECT_TRUE(shadow_black);
}

struct BoxCase {
  int item, left, top;
};

TEST_F(ScreenTest, ItemBoxesStandInTheirColumnsAndRows) {
  draw(names(96));
  // An item's column is its number divided by 24 and its row the remainder, with columns 140
  // pixels apart and rows 15. Item 95 is in column 3, row 23: 48 + 3 * 140 = 468 and 43 + 23 * 15
  // = 388.
  for (auto box :
       {BoxCase{0, 48, 43}, BoxCase{23, 48, 388}, BoxCase{24, 188, 43}, BoxCase{95, 468, 388}}) {
    SCOPED_TRACE("item " + std::to_string(box.item));
    EXPECT_TRUE(outline_is(box.left, box.top, box.left + 15, box.top + 6, kDarkGrey));
    EXPECT_TRUE(area_is(box.left + 1, box.top + 1, box.left + 14, box.top + 5, kYellow));
    // The pixels just outside must be background, or a box drawn too wide would pass.
    EXPECT_EQ(framebuffer().at(box.left - 1, box.top + 3), kBlue);
    EXPECT_EQ(framebuffer().at(box.left + 16, box.top + 3), kBlue);
  }
}

TEST_F(ScreenTest, NamesAreDrawnInLightGreyBesideTheirBoxes) {
  draw(names(25));
  auto grey_in = [](int l, int t, int r, int b) {
    for (int y = t; y <= b; y++) {
      for (int x = l; x <= r; x++) {
        if (framebuffer().at(x, y) == kLightGrey) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(grey_in(80, 40, 187, 54));
  EXPECT_TRUE(grey_in(220, 40, 327, 54)) << "the 25th name starts the second column";
  // With 25 names the second column holds one, so its second row must be empty. Each range is one
  // row of 15 pixels, and stops short of the next column's box.
  EXPECT_FALSE(grey_in(220, 55, 327, 69));
}

TEST_F(ScreenTest, NameFieldAndButtons) {
  draw(names(3));
  EXPECT_TRUE(outline_is(180, 429, 300, 449, kWhite));
  EXPECT_TRUE(area_is(181, 430, 299, 448, kBlack)) << "the name field starts empty";
  for (int left : {400, 468}) {
    SCOPED_TRACE(left);
    EXPECT_TRUE(outline_is(left, 429, left + 15, 449, kBlack));
    EXPECT_TRUE(area_is(left + 1, 430, left + 14, 448, kYellow));
  }
}

TEST_F(ScreenTest, EmptyCatalogueDrawsNoItems) {
  draw({});
  // The area reaches from above the first row to below the last, whose boxes end at y = 394, and
  // right up to the inner frame at 637.
  EXPECT_TRUE(area_is(40, 40, 636, 400, kBlue));
  EXPECT_TRUE(outline_is(400, 429, 415, 449, kBlack));
}

TEST_F(ScreenTest, RedrawGivesTheSamePicture) {
  draw(names(10));
  // This is a copy, so the second drawing cannot change it. That drawing starts from whatever
  // settings the first one left and must still give the same picture.
  auto first = framebuffer().pixels();
  cleardevice();
  Draw_Screen();
  EXPECT_EQ(framebuffer().pixels(), first);
}

TEST_F(ScreenTest, LongNamesAreCutAtTheirRoom) {
  std::string wide(200, 'W');
  draw({wide, "B.VOC"});
  for (int y = 40; y < 55; y++) {
    // The name starts at 80 and has 108 pixels, so it may reach 187. Columns 188 to 203 are where
    // the next column's box would stand, and with two names nothing is drawn there.
    for (int x = 188; x <= 203; x++) {
      EXPECT_NE(framebuffer().at(x, y), kLightGrey) << "name ran into the next column at " << x;
    }
  }
  char shown[kEntryBytes];
  // Widths depend on the current text style, so it is set before the name is fitted and stays the
  // same for the measurement.
  settextstyle(2, 0, 4);
  Fit_Name(wide.c_str(), 108, shown, sizeof shown);
  EXPECT_LE(textwidth(shown), 108);
  EXPECT_EQ(std::string(shown).back(), '~') << "the cut is marked";
}

struct RoomCase {
  int item, name_x, room_px;
};

// A long name is cut where its room ends, and no earlier: at the next column's item box, 108
// pixels on, and in the last column at the inner frame, 137 pixels on.
TEST_F(ScreenTest, LongNamesFillTheirRoomInEveryColumn) {
  // These are the top items of the four columns. The first room ends before the next box, 80 + 108
  // = 188, and the last before the inner frame, 500 + 137 = 637.
  const RoomCase rooms[] = {{0, 80, 108}, {24, 220, 108}, {48, 360, 108}, {72, 500, 137}};
  auto catalogue = names(96);
  for (const auto& room : rooms) {
    catalogue[room.item] = std::string(200, 'W');
  }
  draw(catalogue);
  settextstyle(2, 0, 4);
  // The cut works in whole characters and has to leave room for the mark, so the drawn text may
  // end a little early. Two letters' width is the allowance.
  const int two_characters_px = textwidth("WW");
  for (const auto& room : rooms) {
    SCOPED_TRACE("item " + std::to_string(room.item));
    // If no name is drawn this stays -1, and the lower bound below fails. The upper bound alone
    // would pass.
    int rightmost = -1;
    for (int y = 40; y < 55; y++) {
      // The search goes on past the room, as far as the next name's start, so that a name running
      // over is seen.
      for (int x = room.name_x; x < std::min(room.name_x + 140, 640); x++) {  // to the next name
        if (framebuffer().at(x, y) == kLightGrey) {
          rightmost = std::max(rightmost, x);
        }
      }
    }
    const int room_end = room.name_x + room.room_px - 1;
    EXPECT_LE(rightmost, room_end);
    EXPECT_GT(rightmost, room_end - two_characters_px) << "cut before its room ends";
  }
}

// A name the fonts cannot spell keeps its characters on screen: one mark for each, and a cut
// never splits a character.
TEST_F(ScreenTest, NamesOutsideAsciiAreCutInWholeCharacters) {
  const std::string cjk = "\xE5\x90\x8D";
  std::string wide;
  for (int i = 0; i < 40; i++) {
    wide += cjk;
  }
  settextstyle(2, 0, 4);
  char shown[kEntryBytes];
  Fit_Name(wide.c_str(), 108, shown, sizeof shown);
  const std::string fitted(shown);
  ASSERT_FALSE(fitted.empty());
  ASSERT_EQ(fitted.back(), '~') << "the cut is marked";
  // Each character takes three bytes and the mark one. A cut inside a character would leave a
  // remainder of 1 or 2.
  EXPECT_EQ((fitted.size() - 1) % cjk.size(), 0u) << "whole characters only";
  EXPECT_LE(textwidth(shown), 108);

  draw({cjk + "mlaut.voc"});
  const auto with_mark = framebuffer().pixels();
  cleardevice();
  // The same name without its first character: if that character were silently dropped, both
  // pictures would be equal.
  draw({"mlaut.voc"});
  EXPECT_NE(framebuffer().pixels(), with_mark) << "the character is drawn as a mark, not dropped";
}

TEST_F(ScreenTest, TypicalNamesFitWhole) {
  // The list uses size 4 and the name field size 5, so each name is measured in the size of its
  // place.
  settextstyle(2, 0, 4);
  EXPECT_LE(textwidth("WWWWWWWW.WWW"), 108) << "a 12-character name fits its list room";
  settextstyle(2, 0, 5);
  EXPECT_LE(textwidth("LONGNAME.VOC"), kNameFieldRoomPx);
}

}  // namespace
