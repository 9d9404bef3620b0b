// Finding data files: the search order (never an absolute installed folder), rejected fonts
// passed over, nothing found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "font_test_support.h"
#include "platform/files/data_files.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::fonts::load_first_font;
using platform::fonts::load_font_file;

class FontFiles : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root_ = dir_;
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
  }

  void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<fs::path> paths(const char* name) const {
    return {root_ / "first" / name, root_ / "second" / name};
  }

  fs::path root_;
  const std::vector<std::uint8_t> litt_ = font_tests::built_font_bytes("LITT.CHR");
};

// The current directory first, so files a user brings win; then an installed program finds its
// data under its own prefix, so an install or an unpacked package anywhere works; a build
// tree's programs find theirs beside them.
TEST_F(FontFiles, SearchesCurrentDirectoryThenDataFolderBesideBinThenProgramFolder) {
  const fs::path program_dir = fs::canonical("/proc/self/exe").parent_path();
  const auto paths = platform::files::data_file_paths("LITT.CHR");
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], fs::path(".") / "LITT.CHR");
  EXPECT_EQ(paths[1], program_dir.parent_path() / "share" / "dulm" / "LITT.CHR");
  EXPECT_EQ(paths[2], program_dir / "LITT.CHR");
}

// A program installed under a prefix, with a font of its own in share/dulm and another beside
// it, started in a folder holding a third: each place in turn is the first that holds one.
TEST_F(FontFiles, AnInstalledProgramPrefersTheCurrentFoldersFont) {
  const fs::path bin = root_ / "prefix" / "bin";
  const fs::path data = root_ / "prefix" / "share" / "dulm";
  const fs::path work = root_ / "work";
  for (const fs::path& folder : {bin, data, work}) {
    fs::create_directories(folder);
  }
  fs::copy_file(WHICH_FONT, bin / "which_font");
  const auto write_named = [&](const fs::path& path, const char* name) {
    auto font = platform::fonts::parse_stroke_font(litt_).value();
    font.name = name;
    write(path, platform::fonts::serialize_stroke_font(font, ""));
  };
  write_named(work / "LITT.CHR", "MINE");
  write_named(data / "LITT.CHR", "INST");
  write_named(bin / "LITT.CHR", "PROG");
  const auto found = [&] {
    const std::string command =
        "cd '" + work.string() + "' && '" + (bin / "which_font").string() + "' LITT.CHR";
    std::FILE* out = popen(command.c_str(), "r");
    char name[16] = "";
    const bool read = out != nullptr && std::fgets(name, sizeof name, out) != nullptr;
    if (out != nullptr) {
      pclose(out);
    }
    return read ? std::string(name) : std::string("(nothing printed)");
  };
  EXPECT_EQ(found(), "MINE\n");
  fs::remove(work / "LITT.CHR");
  EXPECT_EQ(found(), "INST\n");
  fs::remove(data / "LITT.CHR");
  EXPECT_EQ(found(), "PROG\n");
}

TEST_F(FontFiles, FirstFolderHoldingTheFileWins) {
  auto other = platform::fonts::parse_stroke_font(litt_).value();
  other.name = "MINE";
  write(root_ / "first" / "LITT.CHR", platform::fonts::serialize_stroke_font(other, ""));
  write(root_ / "second" / "LITT.CHR", litt_);
  EXPECT_EQ(load_first_font(paths("LITT.CHR"))->name, "MINE");
}

TEST_F(FontFiles, RejectedFileIsPassedOver) {
  write(root_ / "first" / "LITT.CHR", {litt_.begin(), litt_.begin() + 200});
  write(root_ / "second" / "LITT.CHR", litt_);
  EXPECT_EQ(load_first_font(paths("LITT.CHR"))->name, "LITT");
}

TEST_F(FontFiles, NothingUsableMeansNoFont) {
  write(root_ / "first" / "LITT.CHR", {litt_.begin(), litt_.begin() + 200});
  fs::create_directories(root_ / "second" / "LITT.CHR");  // a folder, not a file
  EXPECT_FALSE(load_first_font(paths("LITT.CHR")));
  EXPECT_FALSE(load_first_font(paths("TRIP.CHR")));
}

TEST_F(FontFiles, CurrentDirectoryIsSearched) {
  write(root_ / "first" / "LITT.CHR", litt_);
  const fs::path before = fs::current_path();
  fs::current_path(root_ / "first");
  const auto font = load_font_file("LITT.CHR");
  fs::current_path(before);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "LITT");
}

}  // namespace
