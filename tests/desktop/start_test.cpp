// Where dulm starts: what a path names, the start that follows from the command line, and the
// file that remembers the folder last listed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "desktop/desktop.h"
#include "desktop/folder_memory.h"
#include "desktop/start.h"
#include "platform/fakes/fakes.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using desktop::Path_Kind;
using desktop::plan_start;
using desktop::StartPlan;

// One byte is enough: a file made here holds no voice data, so the tests that take it for a voice
// file rest on its name and type.
void touch(const fs::path& path) {
  std::ofstream(path).put('x');
}

class PathTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directory(dir_ / "folder");
    for (const char* name : {"BIRD.VOC", "low.voc", ".hidden.voc", "notes.txt", "x.voc.bak"}) {
      touch(dir_ / name);
    }
    // A folder with a voice file's name, to show that being a folder counts before the ending
    // does.
    fs::create_directory(dir_ / "DIR.VOC");
    fs::create_symlink(dir_ / "BIRD.VOC", dir_ / "link.voc");
    // The target is never made, so following the link fails just as a missing file does.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling.voc");
    // A pipe has the right name but is not a regular file. Opening one to read normally waits for
    // a writer, so a check that opened it could hang the test.
    mkfifo((dir_ / "pipe.voc").c_str(), 0600);
  }
  std::string at(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(PathTest, NamesAFolderAVoiceFileOrNeither) {
  // Two kinds of reason: the system's own error text when the path cannot be looked up, and one
  // fixed text when it is there but of no use. The slash after BIRD.VOC asks for a folder, hence
  // Not a directory.
  const struct {
    const char* name;
    Path_Kind kind;
    const char* reason;
  } cases[] = {
      {"folder", Path_Kind::Folder, ""},
      {"DIR.VOC", Path_Kind::Folder, ""},
      {"BIRD.VOC", Path_Kind::Voice_File, ""},
      {"low.voc", Path_Kind::Voice_File, ""},
      {"link.voc", Path_Kind::Voice_File, ""},
      {"missing.voc", Path_Kind::Neither, "No such file or directory"},
      {"dangling.voc", Path_Kind::Neither, "No such file or directory"},
      {"BIRD.VOC/", Path_Kind::Neither, "Not a directory"},
      {".hidden.voc", Path_Kind::Neither, "not a folder or a voice file (*.voc)"},
      {"notes.txt", Path_Kind::Neither, "not a folder or a voice file (*.voc)"},
      {"x.voc.bak", Path_Kind::Neither, "not a folder or a voice file (*.voc)"},
      {"pipe.voc", Path_Kind::Neither, "not a folder or a voice file (*.voc)"},
  };
  for (const auto& c : cases) {
    const desktop::Path_Check check = desktop::check_path(at(c.name));
    EXPECT_EQ(check.kind, c.kind) << c.name;
    EXPECT_EQ(check.reason, c.reason) << c.name;
  }
  EXPECT_EQ(desktop::check_path("").kind, Path_Kind::Neither);
}

TEST_F(PathTest, StartsWithTheFolderOrTheVoiceFileNamed) {
  // A folder becomes VOC with exactly one slash at its end, whether or not it was given with one,
  // since VOC is a prefix put before file names. A voice file is split into that prefix and the
  // name to play.
  const struct {
    std::string path;
    std::optional<std::string> voc;
    std::string play;
  } cases[] = {
      {at("folder"), at("folder") + "/", ""},
      {at("folder") + "/", at("folder") + "/", ""},
      {at("BIRD.VOC"), dir_.string() + "/", "BIRD.VOC"},
      {at("link.voc"), dir_.string() + "/", "link.voc"},  // the link is listed, not its target
  };
  for (const auto& c : cases) {
    const StartPlan plan = plan_start(c.path, false, std::nullopt, {});
    EXPECT_EQ(plan.voc, c.voc) << c.path;
    EXPECT_EQ(plan.play_at_start, c.play) << c.path;
    EXPECT_EQ(plan.error, "") << c.path;
  }
}

TEST_F(PathTest, AVoiceFileWithoutAFolderIsInTheCurrentOne) {
  // The current folder belongs to the whole process. It is set back before the checks, so that a
  // failed one cannot leave later tests in a folder that is about to be removed.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const StartPlan plan = plan_start("low.voc", false, std::nullopt, {});
  fs::current_path(before);
  EXPECT_EQ(plan.voc, "./");
  EXPECT_EQ(plan.play_at_start, "low.voc");
}

TEST_F(PathTest, APathThatIsNeitherIsAnErrorNamingIt) {
  // The remembered folder exists and --last is on, so falling back to it would give a usable plan;
  // the bad path must still be reported.
  const StartPlan missing = plan_start(at("missing"), true, at("folder"), {});
  EXPECT_EQ(missing.error, at("missing") + ": No such file or directory")
      << "a path given wins over --last";
  EXPECT_FALSE(missing.voc);
  EXPECT_EQ(plan_start(at("notes.txt"), false, std::nullopt, {}).error,
            at("notes.txt") + ": not a folder or a voice file (*.voc)");
}

TEST_F(PathTest, LastListsTheRememberedFolderElseTheSamples) {
  // The first sample folder does not exist, so a plan that took the first entry without looking
  // would give no-samples/ instead of folder/.
  const std::vector<fs::path> samples = {dir_ / "no-samples", dir_ / "folder"};
  EXPECT_EQ(plan_start(std::nullopt, true, dir_.string(), samples).voc, dir_.string() + "/");
  EXPECT_EQ(plan_start(std::nullopt, true, std::nullopt, samples).voc, at("folder") + "/")
      << "nothing remembered: the first sample folder there is";
  EXPECT_EQ(plan_start(std::nullopt, true, at("gone"), samples).voc, at("folder") + "/")
      << "a remembered folder that is gone";
  EXPECT_FALSE(plan_start(std::nullopt, true, std::nullopt, {}).voc) << "VOC stays as it is";
  EXPECT_FALSE(plan_start(std::nullopt, false, dir_.string(), samples).voc)
      << "without --last nothing changes: VOC keeps its prefix meaning";
}

using StateFileTest = TempDirTest;

TEST_F(StateFileTest, KeepsTheFolderAcrossRunsWhateverItsName) {
  // Neither state nor the folder in it exists yet, so remembering must create both levels.
  const fs::path state = dir_ / "state" / "dulm";
  EXPECT_FALSE(desktop::StateFileMemory(state).recall()) << "nothing remembered yet";
  // The second name holds newlines, one of them at its end. The file adds one more after the name,
  // and recall must take off just that one. A new object writes and another reads, so the name can
  // only have come from the file.
  for (const std::string folder : {"/music/voices", "/odd\nname\n", "/"}) {
    desktop::StateFileMemory(state).remember(folder);
    EXPECT_EQ(desktop::StateFileMemory(state).recall(), folder);
  }
  EXPECT_EQ(read_file(state / "last-folder"), "/\n");
}

// A reader that opened the file before the write still reads the old folder whole: the new
// one is a new file renamed over it, and no temporary file stays behind.
TEST_F(StateFileTest, ReplacesTheFileWhole) {
  desktop::StateFileMemory memory(dir_);
  memory.remember("/a/long/folder/name/from/before");
  // The hard link plays the reader with the file open: it names the same file on disk. Writing in
  // place would change what both names show, while a rename leaves the link with the old contents.
  fs::create_hard_link(dir_ / "last-folder", dir_ / "reader");
  memory.remember("/new");
  EXPECT_EQ(read_file(dir_ / "reader"), "/a/long/folder/name/from/before\n");
  EXPECT_EQ(read_file(dir_ / "last-folder"), "/new\n");
  // The two entries are last-folder and reader; a temporary file left behind would make three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(StateFileTest, AStateFolderThatCannotBeWrittenIsNoError) {
  // A plain file where a folder is needed makes creating dulm below it fail for every user, while
  // taking away permissions would not stop root.
  touch(dir_ / "file");
  desktop::StateFileMemory memory(dir_ / "file" / "dulm");
  memory.remember("/music");
  EXPECT_FALSE(memory.recall());
  // An empty path is what state_directory() gives when neither variable helps. The braces matter:
  // with parentheses this line would declare a function.
  desktop::StateFileMemory nowhere{fs::path()};
  nowhere.remember("/music");
  EXPECT_FALSE(nowhere.recall());
}

TEST(StateDirectory, IsUnderXdgStateHomeElseTheHomeFolder) {
  // Sets or unsets both variables on each call, null meaning unset, so no case depends on the one
  // before. The values stay in place afterwards, which lets the last call put the saved ones back.
  const auto with = [](const char* state, const char* home) {
    state ? setenv("XDG_STATE_HOME", state, 1) : unsetenv("XDG_STATE_HOME");
    home ? setenv("HOME", home, 1) : unsetenv("HOME");
    return desktop::state_directory();
  };
  // Kept as an optional because unset and empty are different states to restore. Both values are
  // copied before the first change, which could invalidate the pointers getenv gave.
  const std::optional<std::string> saved_state =
      std::getenv("XDG_STATE_HOME") ? std::optional<std::string>(std::getenv("XDG_STATE_HOME"))
                                    : std::nullopt;
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  EXPECT_EQ(with("/s", "/h"), "/s/dulm");
  EXPECT_EQ(with(nullptr, "/h"), "/h/.local/state/dulm");
  EXPECT_EQ(with("", "/h"), "/h/.local/state/dulm");
  EXPECT_EQ(with("relative", "/h"), "/h/.local/state/dulm") << "a relative value is ignored";
  EXPECT_EQ(with(nullptr, nullptr), fs::path());
  with(saved_state ? saved_state->c_str() : nullptr, saved_home.c_str());
}

// The program remembers through the seam: a folder it lists, absolute, never one that is not
// there.
TEST_F(StateFileTest, RemembersTheListedFolderAbsoluteAndOnlyWhenItIsThere) {
  platform::fakes::FakeHost fakes;
  const fs::path before = fs::current_path();
  fs::create_directory(dir_ / "sub");
  // With sub as the current folder, the empty prefix and ../sub/./ both mean sub. The third folder
  // does not exist and must add nothing, so two equal entries are expected: the same folder is
  // passed on each time it is listed.
  fs::current_path(dir_ / "sub");
  desktop::remember_folder("");
  desktop::remember_folder("../sub/./");
  desktop::remember_folder("/no/such/folder/");
  fs::current_path(before);
  // Resolved through links because the current folder's path, from which the absolute names are
  // made, has none in it.
  const std::string sub = fs::canonical(dir_ / "sub").string();
  EXPECT_EQ(fakes.memory.remembered, (std::vector<std::string>{sub, sub}));
}

}  // namespace
