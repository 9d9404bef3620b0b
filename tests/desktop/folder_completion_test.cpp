// Tab completion of folder names in the folder prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/folder_completion.h"
#include "test_files.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

TEST(FolderCompletion, GrowsTheLastComponentToTheFoldersThatFit) {
  // Stands in for the disk. The folder is asked for with its slash, as it is in the line, and as
  // an empty string when the line has no folder part.
  const auto lister = [](const std::string& folder) -> std::vector<std::string> {
    if (folder == "/music/") {
      return {".cache", "games", "gamma", "voices"};
    }
    if (folder.empty()) {
      return {"here", "there"};
    }
    return {};
  };
  // A single match is completed with a slash. Several grow the line to their common beginning, and
  // the choices are given only when that adds nothing: g grows to gam for games and gamma, and
  // only a further Tab at gam lists the two.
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
    // Both names go on with the byte C3 after Gr, so comparing bytes alone would leave half a
    // character. The literals are split because a hex escape would take in a following b or e as a
    // digit.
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
  // A plain file that also begins with vo: if files counted, the completion of vo below would stop
  // at vo instead of reaching voices/.
  std::ofstream(temp.path() / "voc.txt").put('x');
  fs::create_directory_symlink(temp.path() / "voices", temp.path() / "vlink");
  EXPECT_EQ(list_subfolders(temp.path().string()),
            (std::vector<std::string>{"vehicles", "vlink", "voices"}));
  const std::string base = temp.path().string() + "/";
  EXPECT_EQ(complete_folder(base + "vo", list_subfolders).line, base + "voices/");
  // With nothing typed after the slash, the only subfolder is the one match and is completed at
  // once.
  EXPECT_EQ(complete_folder(base + "voices/", list_subfolders).line, base + "voices/birds/");
}

TEST(FolderCompletion, ATildeStandsForTheHomeFolder) {
  TempDir home;
  fs::create_directory(home.path() / "Music");
  // Copied into a string because setenv may invalidate what getenv returned. The variable belongs
  // to the whole process, so it is set back at the end.
  const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.path().c_str(), 1);
  EXPECT_EQ(complete_folder("~", list_subfolders).line, "~/");
  // The home folder is what gets listed, yet the line keeps its tilde; only expand_home puts the
  // real path in.
  EXPECT_EQ(complete_folder("~/Mu", list_subfolders).line, "~/Music/");
  EXPECT_EQ(expand_home("~/Music"), home.path().string() + "/Music");
  EXPECT_EQ(expand_home("~other/x"), "~other/x");
  setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace desktop
