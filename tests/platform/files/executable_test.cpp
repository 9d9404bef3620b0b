// The executable's folder: the lookup of argv[0] on the PATH, and the running test's own.
#include "platform/files/executable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Builds a small tree with one executable prog in bin and three decoys: a file without execute
// permission in plain, a folder named prog in folder, and a link to the real one in links.
class ProgramDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "plain");
    fs::create_directories(root_ / "links");
    fs::create_directories(root_ / "folder" / "prog");  // a folder of the name is no program
    make_file(root_ / "bin" / "prog", fs::perms::owner_all);
    make_file(root_ / "plain" / "prog", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(root_ / "bin" / "prog", root_ / "links" / "prog");
  }

  static void make_file(const fs::path& file, fs::perms permissions) {
    // The temporary stream closes at the end of this statement, so the text is written before the
    // permissions change.
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, permissions);
  }

  // Resolves links in the temporary folder's own path as well, so the expected folder compares
  // equal to a resolved result. The folder must exist, or canonical throws.
  fs::path real(const std::string& folder) const { return fs::canonical(root_ / folder); }

  // Must stay declared before root_, whose initializer calls temp_.path(); members are initialized
  // in declaration order.
  TempDir temp_;
  fs::path root_ = temp_.path();
};

TEST_F(ProgramDirectoryTest, FindsTheProgramAsTheShellDoes) {
  const std::string root = root_.string();
  struct Case {
    const char* what;
    std::string argv0;
    std::string path;
    fs::path working;
    std::string expected;  // a folder under root_, "" for none
  };
  // In the fourth case /nowhere is missing, folder/prog is a folder and plain/prog is not
  // executable, so bin wins. In the case found nowhere, the working folder does hold prog, yet the
  // result is empty because no PATH entry names it.
  const Case cases[] = {
      {"absolute", root + "/bin/prog", "", "/", "bin"},
      {"relative with a slash, from the working folder", "bin/prog", "/nowhere", root_, "bin"},
      {"dot slash, the PATH not asked", "./prog", root + "/plain", root_ / "bin", "bin"},
      {"a slash to what is no program", "plain/prog", root + "/bin", root_, ""},
      {"bare, in the first folder holding it executable", "prog",
       "/nowhere:" + root + "/folder:" + root + "/plain:" + root + "/bin", "/", "bin"},
      {"bare, a leading empty entry is the working folder", "prog", ":/nowhere", root_ / "bin",
       "bin"},
      {"bare, an empty entry between others", "prog", "/nowhere::/neither", root_ / "bin", "bin"},
      {"bare, a trailing empty entry", "prog", "/nowhere:", root_ / "bin", "bin"},
      {"bare, a relative entry from the working folder", "prog", "plain:bin", root_, "bin"},
      {"bare, through a link: the link's target", "prog", root + "/links", "/", "bin"},
      {"bare, nowhere on the PATH", "prog", "/nowhere:" + root + "/plain", root_ / "bin", ""},
      {"bare, an empty PATH is the working folder alone", "prog", "", root_ / "bin", "bin"},
      {"empty", "", root + "/bin", root_, ""},
  };
  for (const Case& c : cases) {
    // Kept apart because real("") would give root_ itself and not an empty path.
    const fs::path expected = c.expected.empty() ? fs::path() : real(c.expected);
    EXPECT_EQ(platform::program_directory(c.argv0, c.path, c.working), expected) << c.what;
  }
}

TEST(ExecutableDirectoryTest, IsTheRunningTestsFolder) {
  std::error_code error;
  // With the error code a system without /proc leads to the skip below instead of an exception.
  const fs::path running = fs::canonical("/proc/self/exe", error);
  if (error) {
    GTEST_SKIP() << "no /proc to compare with";
  }
  EXPECT_EQ(platform::executable_directory(), running.parent_path());
}

}  // namespace
