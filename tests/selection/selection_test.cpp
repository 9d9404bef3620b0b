// The click dispatch: hit edges, flash, name field, Quit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "selection_fixture.h"

namespace {

using platform::framebuffer;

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
  EXPECT_EQ(fakes.clock.delays_ms.size(), GetParam().selects == -2 ? 0u : 1u);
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
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400});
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
  EXPECT_TRUE(fakes.clock.delays_ms.empty());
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
  EXPECT_EQ(fakes.clock.delays_ms.size(), 2u);
  EXPECT_TRUE(fakes.shell.calls.empty());
  EXPECT_TRUE(name_field_has_white()) << "the name stays shown until the end";
  EXPECT_EQ(framebuffer().at(468, 429), kDarkGrey) << "a flash leaves the button frame dark grey";
  EXPECT_EQ(click(468, 440), -1) << "a frame line does nothing";
}

// A clock that keeps the picture at each pause.
class PictureAtEachPause : public platform::fakes::FakeClock {
 public:
  bool wait_until(platform::SteadyClock::time_point deadline) override {
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
    pauses.push_back({static_cast<int>(length.count()), framebuffer().pixels()});
    return FakeClock::wait_until(deadline);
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
    fakes.use_clock(clock);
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
