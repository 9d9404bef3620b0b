// The folder chooser: the desktop's choosers in their order, and the prompt on the text screen
// when none is installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/chooser.h"
#include "desktop/desktop.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"
#include "test_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Name = Key::Name;

Key named(Name name) {
  return Key{name};
}

// Window events that note the prompt's line each time the prompt waits.
class LineWatcher : public fakes::WrappedEvents {
 public:
  using WrappedEvents::WrappedEvents;
  // Notes the screen before handing on to the wrapped events, so each entry is the prompt as it
  // stood before the event about to be returned took effect. Entry 0 is the prompt untouched by
  // any key.
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    text_shown.push_back(text_screen_shown());
    // Row 2 holds the prompt's line and row 4 its message. The three lists grow together, so one
    // index means the same wait in each.
    lines.push_back(text_screen().row_text(2));
    messages.push_back(text_screen().row_text(4));
    return inner_.next(timeout_ms, readable_fd);
  }
  std::vector<bool> text_shown;
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

class ChooserTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fakes.use_events(watcher);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    fs::create_directories(dir_ / "voices" / "birds");
    // The canonical path has no links and no slash at its end, so the tests can build the expected
    // strings by adding to it.
    start = fs::canonical(dir_).string();
  }
  // Adds one answer to the program's list rather than replacing it, which is why the tests that
  // loop over cases clear the list first.
  void install(const char* program, ProgramRun answer) {
    fakes.programs.installed[program].push_back(std::move(answer));
  }
  std::optional<std::string> choose() { return desktop::choose_folder(start.c_str()); }

  fakes::FakeHost fakes;
  // Built from fakes.events, so it must stay declared after fakes: members are initialized in the
  // order of their declaration.
  LineWatcher watcher{fakes.events};
  std::string start;
};

TEST_F(ChooserTest, AsksZenityFirstThenKdialogWithTheirArgumentsAsTheyAre) {
  EXPECT_EQ(desktop::desktop_choosers("/a b"),
            (std::vector<std::vector<std::string>>{
                {"zenity", "--file-selection", "--directory",
                 "--title=Open a folder of voice files", "--filename=/a b/"},
                {"kdialog", "--getexistingdirectory", "/a b", "--title",
                 "Open a folder of voice files"}}));
  // The answer ends in a newline as a program prints it, and the chosen path must come back
  // without it. Kdialog's different answer would show in the result if it were taken instead.
  install("zenity", {0, start + "/voices\n"});
  install("kdialog", {0, "/"});
  EXPECT_EQ(choose(), start + "/voices");
  ASSERT_EQ(fakes.programs.runs.size(), 1u);
  // Argument 0 is the program's name, which puts the start folder's argument at index 4. The slash
  // added after the folder makes zenity open inside it.
  EXPECT_EQ(fakes.programs.runs[0][4], "--filename=" + start + "/");
}

TEST_F(ChooserTest, TakesTheNextChooserWhenOneIsMissingOrCannotShowItself) {
  // VOICES stands for the voices folder under start, whose path is known only at run time. The
  // runs count attempts, so a chooser that is not installed counts too: the first row expects 2
  // although only kdialog answers.
  const struct {
    std::optional<ProgramRun> zenity;
    ProgramRun kdialog;
    std::optional<std::string> chosen;
    std::size_t runs;
  } cases[] = {
      {std::nullopt, {0, "VOICES\n"}, "VOICES", 2},           // zenity not installed
      {ProgramRun{255, ""}, {0, "VOICES\n"}, "VOICES", 2},    // zenity found no display
      {ProgramRun{1, ""}, {0, "VOICES\n"}, std::nullopt, 1},  // the user cancelled
      {std::nullopt, {1, ""}, std::nullopt, 2},
      {std::nullopt, {0, "/no/such/folder\n"}, std::nullopt, 2},
  };
  for (const auto& c : cases) {
    // Both the answers and the record of runs go back to empty, or the count of one case would
    // include the runs of those before it.
    fakes.programs.installed.clear();
    fakes.programs.runs.clear();
    if (c.zenity) {
      install("zenity", *c.zenity);
    }
    ProgramRun kdialog = c.kdialog;
    if (kdialog.output == "VOICES\n") {
      kdialog.output = start + "/voices\n";
    }
    install("kdialog", kdialog);
    const auto chosen = choose();
    // Only whether there is an answer comes from the table; the path itself is compared below with
    // the real folder.
    EXPECT_EQ(chosen.has_value(), c.chosen.has_value());
    if (chosen && c.chosen) {
      EXPECT_EQ(*chosen, start + "/voices");
    }
    EXPECT_EQ(fakes.programs.runs.size(), c.runs);
  }
  EXPECT_EQ(window_mode(), WindowMode::Graphics) << "the list stays in the window meanwhile";
}

TEST_F(ChooserTest, WithoutADesktopChooserPromptsOnTheTextScreen) {
  // The keys are queued beforehand because choose() returns only when the prompt is over. The
  // waits then see: 0 the start, 1 after v, 2 after o, 3 after Tab, with Enter still to come.
  fakes.events.type(U"vo");
  fakes.events.queue_key(named(Name::Tab));
  fakes.events.queue_key(named(Name::Enter));
  const int presents_before = fakes.display.presents;
  const unsigned returns_before = graphics_returns();
  // Draws something and copies the framebuffer, so that a picture lost or cleared by the text
  // screen would differ from the copy afterwards.
  setcolor(14);
  rectangle(10, 10, 100, 100);
  const Framebuffer picture = framebuffer();
  EXPECT_EQ(choose(), start + "/voices");
  EXPECT_EQ(fakes.programs.runs.size(), 2u) << "both desktop choosers were looked for";
  ASSERT_GE(watcher.lines.size(), 4u);
  EXPECT_EQ(watcher.lines[0], "Folder: " + start + "/") << "it starts at the listed folder";
  EXPECT_EQ(watcher.lines[3], "Folder: " + start + "/voices/");
  EXPECT_EQ(watcher.text_shown, std::vector<bool>(watcher.lines.size(), true));
  EXPECT_EQ(window_mode(), WindowMode::Graphics);
  EXPECT_EQ(graphics_returns(), returns_before + 1) << "the mouse driver takes the pointer afresh";
  EXPECT_TRUE(framebuffer().pixels() == picture.pixels()) << "the picture is as it was";
  EXPECT_EQ(text_screen().row_text(2), "") << "the text screen is left clear";
  EXPECT_GE(fakes.display.presents, presents_before + 2) << "the prompt, then the list again";
}

// A chooser dulm had to end: its answer is not taken, and the prompt asks instead, saying why.
TEST_F(ChooserTest, AChooserThatWasEndedLeavesTheChoiceToThePromptSayingWhy) {
  // Each answer has status 0 and names a folder that exists, so the way the program ended is the
  // only reason to turn it down.
  const struct {
    ProgramRun::End end;
    const char* message;
  } cases[] = {
      {ProgramRun::End::TooMuchOutput, "zenity answered more than a folder's path, and was ended."},
      {ProgramRun::End::Ended, "zenity closed its answer but did not end, and was ended."},
  };
  for (const auto& c : cases) {
    fakes.programs.installed.clear();
    fakes.programs.runs.clear();
    // Emptied so that messages[0] is from this case's first wait: the reason must be on the screen
    // before any key is taken.
    watcher.messages.clear();
    install("zenity", ProgramRun{0, start + "/voices\n", c.end});
    // Kdialog would give a good folder, so going on to it would show both in the result and in the
    // count of runs.
    install("kdialog", {0, start + "/voices\n"});
    fakes.events.queue_key(named(Name::Escape));
    EXPECT_EQ(choose(), std::nullopt);
    EXPECT_EQ(fakes.programs.runs.size(), 1u) << "no other chooser is tried";
    ASSERT_FALSE(watcher.messages.empty());
    EXPECT_EQ(watcher.messages[0], c.message);
  }
}

TEST_F(ChooserTest, EscapeCancelsThePrompt) {
  // The typed name is that of an existing folder, so the missing result comes from Escape and not
  // from a bad path.
  fakes.events.type(U"voices");
  fakes.events.queue_key(named(Name::Escape));
  EXPECT_EQ(choose(), std::nullopt);
}

TEST_F(ChooserTest, ThePromptSaysWhyAPathIsNoFolderAndGoesOn) {
  fakes.events.type(U"nothing");
  // Enter on a path that does not exist must leave the prompt waiting, and the Escape after it is
  // what ends the prompt. The last message noted is thus the one shown between the two keys.
  fakes.events.queue_key(named(Name::Enter));
  fakes.events.queue_key(named(Name::Escape));
  EXPECT_EQ(choose(), std::nullopt);
  ASSERT_GE(watcher.messages.size(), 2u);
  EXPECT_EQ(watcher.messages.back(), start + "/nothing: No such file or directory");
}

TEST_F(ChooserTest, AQuitRequestInThePromptEndsTheProgram) {
  fakes.events.queue_quit();
  // The fake host turns the end of the process into an exception, so the line after choose() is
  // reached only if the prompt returned instead of ending the program.
  try {
    choose();
    ADD_FAILURE() << "the prompt went on";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
}

}  // namespace
}  // namespace platform
