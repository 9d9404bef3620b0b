// The graphics calls: driver registration, starts that fail, mode changes and the window,
// defaults, fill styles, text styles with font fallback, and the error for drawing without a
// graphics mode.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/fonts/fonts.h"
#include "platform/graphics/showing.h"
#include "platform/session/window_mode.h"
#include "test_files.h"

namespace platform {
namespace {

using fakes::FakeHost;
using fakes::ProcessExit;

// Counts on the graphics layer's own framebuffer, the one the calls under test draw into, over the
// whole screen.
int count_colour(std::uint8_t colour) {
  const auto& pixels = framebuffer().pixels();
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

// GoogleTest makes a new fixture object for each test, so each one gets its own FakeHost,
// constructed before the test body runs.
class GraphicsTest : public ::testing::Test {
 protected:
  // Reading graphresult() also clears it, so an error seen after start() comes from a later call.
  // A failed assertion here leaves only start(), not the test that called it.
  void start() {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }

  FakeHost host;
};

TEST_F(GraphicsTest, RegistersOnlyItsOwnDriverRecord) {
  EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
  // The copy has the same leading bytes at another address, so its refusal shows that matching
  // contents are not enough to be accepted.
  const std::vector<unsigned char> copy(EGAVGA_driver, EGAVGA_driver + 8);
  EXPECT_LT(registerbgidriver(copy.data()), 0);
  EXPECT_LT(registerbgidriver(nullptr), 0);
}

TEST_F(GraphicsTest, StartOpensTheWindowInSixteenColourVga) {
  int driver = DETECT;
  // -1 is not the mode expected below, so finding VGAHI proves that initgraph wrote the variable.
  int mode = -1;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_TRUE(host.display.is_open);
  EXPECT_TRUE(graphics_shown());
}

TEST_F(GraphicsTest, AFailedStartIsRecordedWithItsReason) {
  host.display.open_succeeds = false;
  host.display.open_failure_reason = "cannot reach the X server";
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_LT(driver, 0);
  // Kept in a variable because a second graphresult() would give grOk, and grapherrormsg needs the
  // failing code.
  const int result = graphresult();
  EXPECT_EQ(result, grNotDetected);
  EXPECT_STREQ(grapherrormsg(result), "cannot reach the X server");
  EXPECT_EQ(graphresult(), grOk);  // reading the result clears it
  EXPECT_FALSE(graphics_shown());
}

TEST_F(GraphicsTest, AnUnknownDriverIsRefusedWithoutOpeningAWindow) {
  // Neither DETECT nor VGA, so the request is refused before the display is asked for a window.
  int driver = 3;
  int mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grInvalidDriver);
  EXPECT_FALSE(host.display.is_open);
}

// The drawing calls, each as a program makes it.
const std::vector<std::pair<std::string, std::function<void()>>> kDrawingCalls = {
    {"cleardevice", [] { cleardevice(); }},
    {"setcolor", [] { setcolor(7); }},
    {"setfillstyle", [] { setfillstyle(SOLID_FILL, 2); }},
    {"floodfill", [] { floodfill(1, 1, 15); }},
    {"rectangle", [] { rectangle(1, 1, 5, 5); }},
    {"settextstyle", [] { settextstyle(SMALL_FONT, HORIZ_DIR, 4); }},
    {"outtextxy", [] { outtextxy(1, 1, "Play"); }},
    {"textwidth", [] { textwidth("Play"); }},
    {"setgraphmode", [] { setgraphmode(VGAHI); }},
};

// Checks that a call ends the process instead of returning. The fake host turns the exit into a
// ProcessExit exception, which lets the test go on to the next call.
void expect_bgi_error_exit(FakeHost& host, const std::string& call_name,
                           const std::function<void()>& call) {
  // Drops what reaching the situation may have printed, so the exact comparison below sees this
  // call's output alone.
  host.console.output.clear();
  try {
    call();
    // Reached only when the call came back; without it a call that merely returned would pass the
    // status check unnoticed.
    ADD_FAILURE() << call_name << " returned";
  } catch (const ProcessExit& exited) {
    EXPECT_EQ(exited.status, 255) << call_name;
  }
  EXPECT_EQ(host.console.output, "BGI Error: Graphics not initialized (use 'initgraph')\n")
      << call_name;
}

// Every drawing call without a graphics mode installed: before the start, after a failed start,
// and after closegraph; each from a fresh host.
TEST(GraphicsWithoutAModeTest, EveryDrawingCallEndsTheProcessWith255) {
  struct Situation {
    std::string name;
    std::function<void(FakeHost&)> reach;
  };
  // Leaves the result unchecked, because one of the situations needs this start to fail.
  const auto start_graphics = [] {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
  };
  const Situation situations[] = {
      {"before the start", [](FakeHost&) {}},
      {"after a failed start",
       [&](FakeHost& fakes) {
         // Has to be set before the start, which is when the window is opened.
         fakes.display.open_succeeds = false;
         start_graphics();
       }},
      {"after closegraph",
       [&](FakeHost&) {
         start_graphics();
         closegraph();
       }},
  };
  for (const Situation& situation : situations) {
    for (const auto& [name, call] : kDrawingCalls) {
      // A new host for each pair, 3 situations by 9 calls, so neither a refused window nor an
      // earlier exit carries over into the next check.
      FakeHost fakes;
      situation.reach(fakes);
      expect_bgi_error_exit(fakes, situation.name + ": " + name, call);
    }
  }
}

// One call and the state expected right after it: whether the text screen is shown and whether
// graphics is.
struct ModeStep {
  std::string name;
  std::function<void()> call;
  bool text_shown, graphics;
};

// The window stays open throughout: text mode is the text screen in it.
TEST_F(GraphicsTest, ModeChangesSwitchTheWindowBetweenGraphicsAndTheTextScreen) {
  // The order matters: each step starts from the state the step before it left. The repeated calls
  // check that leaving graphics twice does no harm, and the last one that graphics can start anew
  // after closegraph.
  const ModeStep steps[] = {
      {"initgraph", [this] { start(); }, false, true},
      {"restorecrtmode", [] { restorecrtmode(); }, true, false},
      {"restorecrtmode again", [] { restorecrtmode(); }, true, false},
      {"setgraphmode", [] { setgraphmode(getgraphmode()); }, false, true},
      {"closegraph", [] { closegraph(); }, true, false},
      {"closegraph again", [] { closegraph(); }, true, false},
      {"initgraph again", [this] { start(); }, false, true},
  };
  for (const ModeStep& step : steps) {
    const int presents_before = host.display.presents;
    step.call();
    EXPECT_TRUE(host.display.is_open) << step.name;
    EXPECT_EQ(text_screen_shown(), step.text_shown) << step.name;
    EXPECT_EQ(graphics_shown(), step.graphics) << step.name;
    // The word "again" in a step's name steers this check. A repeated call finds the text screen
    // already there, so no new present is demanded of it.
    if (step.text_shown && step.name.find("again") == std::string::npos) {
      EXPECT_GT(host.display.presents, presents_before) << step.name << " shows the text screen";
    }
  }
}

TEST_F(GraphicsTest, TheFramebufferIsShownOnlyWhenTheProgramWaitsInGraphicsMode) {
  start();
  rectangle(1, 1, 100, 100);
  outtextxy(5, 5, "no present per drawing call");
  // Opening the window and drawing have presented nothing so far; the first present comes from
  // present_if_graphics().
  EXPECT_EQ(host.display.presents, 0);
  present_if_graphics();
  EXPECT_EQ(host.display.presents, 1);
  present_if_graphics();
  EXPECT_EQ(host.display.presents, 1) << "an unchanged picture is not given again";
  // Changes the picture inside the white rectangle, so the next present_if_graphics() has
  // something new to show.
  floodfill(50, 50, WHITE);
  present_if_graphics();
  EXPECT_EQ(host.display.presents, 2);
  // Changing to text mode presents by itself, which brings the count to 3; present_if_graphics()
  // then adds nothing, as graphics mode is off.
  restorecrtmode();
  EXPECT_EQ(host.display.presents, 3) << "the text screen";
  present_if_graphics();
  EXPECT_EQ(host.display.presents, 3);
  setgraphmode(getgraphmode());
  present_if_graphics();
  EXPECT_EQ(host.display.presents, 4) << "the blank screen is shown again";
}

TEST_F(GraphicsTest, SetgraphmodeWithAnotherModeIsRefused) {
  start();
  restorecrtmode();
  // Asked for from text mode, so a refusal must leave the text screen up and not fall back to
  // VGAHI.
  setgraphmode(VGAHI + 1);
  EXPECT_EQ(graphresult(), grInvalidMode);
  EXPECT_FALSE(graphics_shown());
}

// The defaults hold after initgraph and again after setgraphmode, whatever was set before.
class DefaultsTest : public GraphicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DefaultsTest, WhiteOutlinesSolidWhiteFillBuiltInFontSizeOneBlankScreen) {
  start();
  // With true, each setting is moved off its default and the screen is drawn on before the mode is
  // set again. The checks below are the same for both values, so anything left over shows up.
  if (GetParam()) {
    setcolor(LIGHTRED);
    setfillstyle(SOLID_FILL, GREEN);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 5);
    rectangle(0, 0, 639, 479);
    restorecrtmode();
    setgraphmode(getgraphmode());
  }
  EXPECT_EQ(count_colour(BLACK), 640 * 480);
  // 3 characters of 8 pixels at size 1; a size 5 left over from before would give 120.
  EXPECT_EQ(textwidth("abc"), 24);
  rectangle(10, 10, 20, 20);
  EXPECT_EQ(framebuffer().at(10, 10), WHITE);
  // Redraws the same outline in another colour, so that the white counted below comes from the
  // fill alone: 9 × 9 = 81.
  setcolor(LIGHTGRAY);
  rectangle(10, 10, 20, 20);
  floodfill(15, 15, LIGHTGRAY);
  EXPECT_EQ(framebuffer().at(15, 15), WHITE);
  EXPECT_EQ(count_colour(WHITE), 81);
}

INSTANTIATE_TEST_SUITE_P(AfterInitgraphAndAfterSetgraphmode, DefaultsTest,
                         ::testing::Values(false, true), ::testing::PrintToStringParamName());

TEST_F(GraphicsTest, EmptyFillPaintsTheBackgroundColourAndSolidTheFillColour) {
  start();
  setcolor(WHITE);
  rectangle(10, 10, 20, 20);
  setfillstyle(SOLID_FILL, YELLOW);
  floodfill(15, 15, WHITE);
  EXPECT_EQ(count_colour(YELLOW), 81);
  // YELLOW is passed again on purpose: with EMPTY_FILL the colour argument has no effect. The fill
  // passes over the yellow pixels, since only WHITE stops it, and turns all 81 black.
  setfillstyle(EMPTY_FILL, YELLOW);
  floodfill(15, 15, WHITE);
  EXPECT_EQ(count_colour(YELLOW), 0);
  EXPECT_EQ(framebuffer().at(15, 15), BLACK);
}

TEST_F(GraphicsTest, StyleValuesTheLayerDoesNotOfferAreRefusedAndChangeNothing) {
  start();
  setfillstyle(7, GREEN);
  // Reading the result clears it, so the grError checked after settextstyle is that call's own.
  EXPECT_EQ(graphresult(), grError);
  settextstyle(9, HORIZ_DIR, 4);
  EXPECT_EQ(graphresult(), grError);
  rectangle(10, 10, 20, 20);
  floodfill(15, 15, WHITE);
  EXPECT_EQ(framebuffer().at(15, 15), WHITE);
  // 2 characters of 8 pixels: the built-in font at size 1 is still in force, not size 4 from the
  // refused call.
  EXPECT_EQ(textwidth("ab"), 16);
}

TEST_F(GraphicsTest, CleardeviceBlanksTheScreen) {
  start();
  rectangle(0, 0, 639, 479);
  cleardevice();
  EXPECT_EQ(count_colour(BLACK), 640 * 480);
}

// Runs in an empty directory of its own, so font files are found only when a test puts them
// there (beside the executable and in the data directory there are none at test time).
class TextTest : public GraphicsTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory_.path().empty()) << "no temporary folder could be made";
    // Saved before the move, because TearDown needs it to go back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
  }
  // Runs before the members are destroyed, so the process has left the folder by the time
  // directory_ goes.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // A font whose every character is 10 units wide and draws one upright stroke.
  static void write_font_file(const std::string& file_name, const std::string& font_name) {
    fonts::StrokeFont font;
    font.name = font_name;
    font.cap = 7;
    font.descender = -2;
    font.glyphs.resize(95);
    for (auto& glyph : font.glyphs) {
      glyph.advance = 10;
      // The pen moves to (1, 0) without drawing, then draws up to (1, 6), which stays below the
      // cap line at 7.
      glyph.commands = {{false, 1, 0}, {true, 1, 6}};
    }
    const auto bytes = fonts::serialize_stroke_font(font, "test font");
    // Binary mode keeps the bytes from being translated. The stream is a temporary, so the file is
    // closed and complete at the end of this statement.
    std::ofstream(file_name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  TempDir directory_;
  std::filesystem::path previous_;
};

TEST_F(TextTest, BuiltInFontScalesBySize) {
  start();
  for (const int size : {1, 3, 4, 5, 10}) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    // For example 4 · 8 · 5 = 160 pixels at size 5.
    EXPECT_EQ(textwidth("Play"), 4 * 8 * size) << "size " << size;
  }
}

struct FallbackCase {
  int font;
  int size;
};
void PrintTo(const FallbackCase& c, std::ostream* os) {
  *os << "font " << c.font << " size " << c.size;
}

class FontFallbackTest : public TextTest, public ::testing::WithParamInterface<FallbackCase> {};

// Without its file a stroke font is replaced by the built-in font at size 1, at the same place.
TEST_P(FontFallbackTest, MissingFontFileGivesTheBuiltInFontAtSizeOne) {
  start();
  settextstyle(GetParam().font, HORIZ_DIR, GetParam().size);
  // 4 · 8 · 1 = 32. Had the requested size been kept, the built-in font would give 96 at size 3
  // and 128 at size 4.
  EXPECT_EQ(textwidth("Quit"), 32);
  outtextxy(100, 50, "Quit");
  int inked = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (framebuffer().at(x, y) != BLACK) {
        ++inked;
        // The room of four 8 by 8 cells whose top left corner is the point given to outtextxy.
        EXPECT_TRUE(x >= 100 && x < 132 && y >= 50 && y < 58) << x << ", " << y;
      }
    }
  }
  // Without this an empty screen would pass, as the check in the loop only runs for inked pixels.
  EXPECT_GT(inked, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFallbackTest,
                         ::testing::Values(FallbackCase{TRIPLEX_FONT, 3},
                                           FallbackCase{SMALL_FONT, 4},
                                           FallbackCase{SMALL_FONT, 5}),
                         [](const auto& info) {
                           // The font appears as its number. SMALL_FONT is listed twice, so the
                           // size is needed to keep the names unique.
                           return "Font" + std::to_string(info.param.font) + "Size" +
                                  std::to_string(info.param.size);
                         });

TEST_F(TextTest, RejectedFontFileAlsoFallsBack) {
  // Here a file of the right name is found but its contents are refused, and the outcome must
  // equal that of a missing file.
  std::ofstream("LITT.CHR") << "not a font";
  start();
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  EXPECT_EQ(textwidth("Quit"), 32);
}

TEST_F(TextTest, AStrokeFontIsReadOnceAndKept) {
  write_font_file("LITT.CHR", "LITT");
  start();
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  // 4 characters of 10 units at factor 1; the built-in font would give 32, so this shows that the
  // file was used.
  EXPECT_EQ(textwidth("Play"), 40);
  // With the file gone, the widths below can only come from the font kept in memory. Changing the
  // size must not read it again.
  std::filesystem::remove("LITT.CHR");
  settextstyle(SMALL_FONT, HORIZ_DIR, 3);
  EXPECT_EQ(textwidth("Play"), 4 * 7);  // 10 units at 3/4, truncated per character
  setcolor(YELLOW);
  outtextxy(100, 50, "P");
  EXPECT_GT(count_colour(YELLOW), 0);
  // The font kept for SMALL_FONT must not stand in for another one: 32 is the built-in width, 40
  // would be LITT's.
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);  // no TRIP.CHR: this one falls back
  EXPECT_EQ(textwidth("Play"), 32);
}

}  // namespace
}  // namespace platform
