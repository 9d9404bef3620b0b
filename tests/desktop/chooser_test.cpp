// The folder chooser: the desktop's choosers in their order, the prompt on the text screen
// when none is installed, its line editing and its Tab completion.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/chooser.h"
#include "desktop/desktop.h"
#include "desktop/folder_prompt.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"
#include "test_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using chooser::complete_folder;
using chooser::Completion;
using chooser::LineEditor;
using Name = Key::Name;

Key named(Name name) {
  return Key{name};
}

TEST(FolderCompletion, GrowsTheLastComponentToTheFoldersThatFit) {
  const auto lister = [](const std::string& folder) -> std::vector<std::string> {
    if (folder == "/music/") {
      return {".cache", "games", "gamma", "voices"};
    }
    if (folder.empty()) {
      return {"here", "there"};
    }
    return {};
  };
  const struct {
    const char* line;
    Completion expected;
  } cases[] = {
      {"/music/v", {"/music/voices/", {}}},
      {"/music/g", {"/music/gam", {}}},                    // as far as they agree
      {"/music/gam", {"/music/gam", {"games", "gamma"}}},  // no further: the choices show
      {"/music/x", {"/music/x", {}}},
      {"/music/", {"/music/", {"games", "gamma", "voices"}}},  // hidden folders stay out
      {"/music/.", {"/music/.cache/", {}}},
      {"he", {"here/", {}}},  // no folder part: the current folder
      {"/nowhere/a", {"/nowhere/a", {}}},
  };
  for (const auto& c : cases) {
    const Completion completion = complete_folder(c.line, lister);
    EXPECT_EQ(completion.line, c.expected.line) << c.line;
    EXPECT_EQ(completion.choices, c.expected.choices) << c.line;
  }
}

TEST(FolderCompletion, KeepsAUtf8CharacterWhole) {
  const auto lister = [](const std::string&) -> std::vector<std::string> {
    return {
        "Gr\xC3\xA4"
        "ber",
        "Gr\xC3\xB6"
        "\xC3\x9F"
        "e"};  // Gräber, Größe
  };
  EXPECT_EQ(complete_folder("G", lister).line, "Gr");
}

TEST(FolderCompletion, ListsRealSubfoldersAndLinksToThem) {
  TempDir temp;
  fs::create_directories(temp.path() / "voices" / "birds");
  fs::create_directory(temp.path() / "vehicles");
  std::ofstream(temp.path() / "voc.txt").put('x');
  fs::create_directory_symlink(temp.path() / "voices", temp.path() / "vlink");
  EXPECT_EQ(chooser::list_subfolders(temp.path().string()),
            (std::vector<std::string>{"vehicles", "vlink", "voices"}));
  const std::string base = temp.path().string() + "/";
  EXPECT_EQ(complete_folder(base + "vo", chooser::list_subfolders).line, base + "voices/");
  EXPECT_EQ(complete_folder(base + "voices/", chooser::list_subfolders).line,
            base + "voices/birds/");
}

TEST(FolderCompletion, ATildeStandsForTheHomeFolder) {
  TempDir home;
  fs::create_directory(home.path() / "Music");
  const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.path().c_str(), 1);
  EXPECT_EQ(complete_folder("~", chooser::list_subfolders).line, "~/");
  EXPECT_EQ(complete_folder("~/Mu", chooser::list_subfolders).line, "~/Music/");
  EXPECT_EQ(chooser::expand_home("~/Music"), home.path().string() + "/Music");
  EXPECT_EQ(chooser::expand_home("~other/x"), "~other/x");
  setenv("HOME", saved.c_str(), 1);
}

TEST(LineEditing, InsertsDeletesAndMovesByCharacter) {
  LineEditor line("/m\xC3\xBCsic");  // /müsic
  EXPECT_EQ(line.cursor(), 6u) << "a character counts once";
  const Key steps[] = {named(Name::Left),         named(Name::Left),          named(Name::Left),
                       named(Name::Backspace),    Key{Name::Character, U'u'}, named(Name::Home),
                       named(Name::Delete),       Key{Name::Character, U'~'}, named(Name::End),
                       Key{Name::Character, U'/'}};
  for (const Key& key : steps) {
    EXPECT_EQ(line.apply(key), LineEditor::Outcome::Editing);
  }
  EXPECT_EQ(line.text(), "~music/");
  Key ctrl_u{Name::Character, U'u'};
  ctrl_u.ctrl = true;
  line.apply(ctrl_u);
  line.apply(named(Name::Right));
  EXPECT_EQ(line.text(), "~music/") << "Ctrl types nothing; Right stops at the end";
  EXPECT_EQ(line.apply(named(Name::Tab)), LineEditor::Outcome::Complete);
  EXPECT_EQ(line.apply(named(Name::Enter)), LineEditor::Outcome::Accepted);
  EXPECT_EQ(line.apply(named(Name::Escape)), LineEditor::Outcome::Cancelled);
}

TEST(LineEditing, KeepsBytesOfAnotherEncodingAsTheyAre) {
  LineEditor line("/m\xFCsic/\xC3");  // Latin-1 "ü", then a cut-off UTF-8 lead byte
  EXPECT_EQ(line.cursor(), 8u) << "a stray byte counts as a character";
  EXPECT_EQ(line.text(), "/m\xFCsic/\xC3");
  line.apply(named(Name::Backspace));
  line.apply(Key{Name::Character, U'\u00FC'});
  EXPECT_EQ(line.text(), "/m\xFCsic/\xC3\xBC") << "a typed character is UTF-8 beside them";
}

// Window events that note the prompt's line each time the prompt waits.
class LineWatcher : public fakes::WrappedEvents {
 public:
  using WrappedEvents::WrappedEvents;
  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    text_shown.push_back(text_screen_shown());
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
    start = fs::canonical(dir_).string();
  }
  void install(const char* program, ProgramRun answer) {
    fakes.programs.installed[program].push_back(std::move(answer));
  }
  std::optional<std::string> choose() { return desktop::choose_folder(start.c_str()); }

  fakes::FakeHost fakes;
  LineWatcher watcher{fakes.events};
  std::string start;
};

TEST_F(ChooserTest, AsksZenityFirstThenKdialogWithTheirArgumentsAsTheyAre) {
  EXPECT_EQ(chooser::desktop_choosers("/a b"),
            (std::vector<std::vector<std::string>>{
                {"zenity", "--file-selection", "--directory",
                 "--title=Open a folder of voice files", "--filename=/a b/"},
                {"kdialog", "--getexistingdirectory", "/a b", "--title",
                 "Open a folder of voice files"}}));
  install("zenity", {0, start + "/voices\n"});
  install("kdialog", {0, "/"});
  EXPECT_EQ(choose(), start + "/voices");
  ASSERT_EQ(fakes.programs.runs.size(), 1u);
  EXPECT_EQ(fakes.programs.runs[0][4], "--filename=" + start + "/");
}

TEST_F(ChooserTest, TakesTheNextChooserWhenOneIsMissingOrCannotShowItself) {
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
    EXPECT_EQ(chosen.has_value(), c.chosen.has_value());
    if (chosen && c.chosen) {
      EXPECT_EQ(*chosen, start + "/voices");
    }
    EXPECT_EQ(fakes.programs.runs.size(), c.runs);
  }
  EXPECT_EQ(window_mode(), WindowMode::Graphics) << "the list stays in the window meanwhile";
}

TEST_F(ChooserTest, WithoutADesktopChooserPromptsOnTheTextScreen) {
  fakes.events.type(U"vo");
  fakes.events.queue_key(named(Name::Tab));
  fakes.events.queue_key(named(Name::Enter));
  const int presents_before = fakes.display.presents;
  const unsigned returns_before = graphics_returns();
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

TEST_F(ChooserTest, EscapeCancelsThePrompt) {
  fakes.events.type(U"voices");
  fakes.events.queue_key(named(Name::Escape));
  EXPECT_EQ(choose(), std::nullopt);
}

TEST_F(ChooserTest, ThePromptSaysWhyAPathIsNoFolderAndGoesOn) {
  fakes.events.type(U"nothing");
  fakes.events.queue_key(named(Name::Enter));
  fakes.events.queue_key(named(Name::Escape));
  EXPECT_EQ(choose(), std::nullopt);
  ASSERT_GE(watcher.messages.size(), 2u);
  EXPECT_EQ(watcher.messages.back(), start + "/nothing: No such file or directory");
}

TEST_F(ChooserTest, AQuitRequestInThePromptEndsTheProgram) {
  fakes.events.queue_quit();
  try {
    choose();
    ADD_FAILURE() << "the prompt went on";
  } catch (const fakes::ProcessExit& end) {
    EXPECT_EQ(end.status, 0);
  }
}

}  // namespace
}  // namespace platform
