// findfirst/findnext: which directory entries a "PREFIX*.voc" search reports, and the rule on
// entry types behind it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos/directory_entry.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Real files, folders, links and pipes are made in temporary directories to check which of them a
// search reports. The table cases go through create and found, which runs one search from
// findfirst to its end; later tests step findfirst and findnext by hand to check the end of a
// search, interleaved searches and abandoned ones. A search goes on through the block findfirst
// was given, so each search under way needs its own. The last tests call is_regular_entry directly
// with types of their choosing, which shows when the answer comes from the stated type and when
// from a look-up.
struct Entry {
  enum Kind { File, Directory, Link, DanglingLink, Fifo };
  Kind kind;
  std::string name;
  std::string target = {};
};

// Both link kinds are made alike: a link dangles because no entry of its target's name is created.
// The target is stored as written and resolves from the link's own folder, so a bare name means a
// neighbour.
void create(const fs::path& directory, const Entry& entry) {
  const fs::path path = directory / entry.name;
  switch (entry.kind) {
    case Entry::File:
      std::ofstream(path) << "x";
      break;
    case Entry::Directory:
      fs::create_directory(path);
      break;
    case Entry::Link:
    case Entry::DanglingLink:
      fs::create_symlink(entry.target, path);
      break;
    case Entry::Fifo:
      // A failed ASSERT returns from create alone; the test that called it goes on.
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
  }
}

// Every name the search reports, sorted (the search itself gives directory order).
std::vector<std::string> found(const std::string& pattern) {
  std::vector<std::string> names;
  dos::ffblk block;
  // Zero means the block holds a name, anything else ends the loop. The name is copied out before
  // findnext reuses the block.
  for (int end = dos::findfirst(pattern.c_str(), &block, dos::FA_NORMAL); end == 0;
       end = dos::findnext(&block)) {
    names.emplace_back(block.ff_name);
  }
  // The order is by byte, capitals before small letters, so the expected lists put B.VOC ahead of
  // a.voc.
  std::sort(names.begin(), names.end());
  return names;
}

struct FindCase {
  const char* label;
  std::vector<Entry> entries;
  std::string name_pattern;  // after "DIR/"
  std::vector<std::string> expected;
};

// Must stay above kFindCases, which copies it: globals of one file are initialised in the order
// they are defined.
const std::string kLongName = std::string(251, 'n') + ".voc";  // 255 bytes, the longest allowed

const FindCase kFindCases[] = {
    {"ExtensionIgnoresCase",
     {{Entry::File, "a.voc"},
      {Entry::File, "B.VOC"},
      {Entry::File, "c.VoC"},
      {Entry::File, "d.wav"},
      {Entry::File, "e.voc.bak"},
      {Entry::File, "fvoc"}},
     "*.voc",
     {"B.VOC", "a.voc", "c.VoC"}},
    {"HiddenFilesLeftOut",
     {{Entry::File, ".hidden.voc"}, {Entry::File, ".voc"}, {Entry::File, "shown.voc"}},
     "*.voc",
     {"shown.voc"}},
    {"DirectoriesLeftOut",
     {{Entry::Directory, "folder.voc"}, {Entry::File, "file.voc"}},
     "*.voc",
     {"file.voc"}},
    {"LinksFollowedDanglingSkipped",
     {{Entry::File, "real.voc"},
      {Entry::Link, "link.voc", "real.voc"},
      {Entry::DanglingLink, "dangling.voc", "missing.voc"},
      {Entry::Directory, "sub"},
      {Entry::Link, "tosub.voc", "sub"}},
     "*.voc",
     {"link.voc", "real.voc"}},
    {"FifosLeftOut",
     {{Entry::Fifo, "pipe.voc"}, {Entry::Link, "topipe.voc", "pipe.voc"}, {Entry::File, "a.voc"}},
     "*.voc",
     {"a.voc"}},
    {"LongestNameWhole", {{Entry::File, kLongName}}, "*.voc", {kLongName}},
    {"PrefixWithoutSlashStartsTheName",
     {{Entry::File, "sounds1.voc"}, {Entry::File, "SOUNDS2.voc"}, {Entry::File, "other.voc"}},
     "sounds*.voc",
     {"SOUNDS2.voc", "sounds1.voc"}},
    {"QuestionMarkIsOneCharacter",
     {{Entry::File, "a1.voc"}, {Entry::File, "a22.voc"}, {Entry::File, "a.voc"}},
     "a?.voc",
     {"a1.voc"}},
    {"EmptyDirectoryFindsNothing", {}, "*.voc", {}},
};

void PrintTo(const FindCase& row, std::ostream* out) {
  *out << row.label;
}

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, ReportsOrdinaryMatchingFiles) {
  const TempDir dir;
  for (const Entry& entry : GetParam().entries) {
    create(dir.path(), entry);
  }
  EXPECT_EQ(found(dir.path().string() + "/" + GetParam().name_pattern), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTest, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Find, EmptyPrefixSearchesTheCurrentDirectory) {
  const TempDir dir;
  create(dir.path(), {Entry::File, "here.voc"});
  // The current directory belongs to the whole process, so it is put back at once: later tests
  // depend on it, and this one is about to be removed.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  const std::vector<std::string> names = found("*.voc");
  fs::current_path(previous);
  EXPECT_EQ(names, std::vector<std::string>{"here.voc"});
}

TEST(Find, MissingDirectoryFindsNothing) {
  const TempDir dir;
  dos::ffblk block;
  EXPECT_NE(dos::findfirst((dir.path() / "missing/*.voc").c_str(), &block, dos::FA_NORMAL), 0);
  // The failed findfirst must leave the block in a state findnext can take, since a caller may go
  // on without checking.
  EXPECT_NE(dos::findnext(&block), 0);
}

TEST(Find, AfterTheEndFindnextStaysAtTheEnd) {
  const TempDir dir;
  create(dir.path(), {Entry::File, "only.voc"});
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst((dir.path() / "*.voc").c_str(), &block, dos::FA_NORMAL), 0);
  EXPECT_NE(dos::findnext(&block), 0);
  // The second call comes after the search has already ended; it must neither start again nor
  // report the last name once more.
  EXPECT_NE(dos::findnext(&block), 0);
}

TEST(Find, InterleavedSearchesKeepTheirOwnPlace) {
  const TempDir first;
  const TempDir second;
  create(first.path(), {Entry::File, "a.voc"});
  create(first.path(), {Entry::File, "b.voc"});
  create(second.path(), {Entry::File, "z.voc"});
  dos::ffblk one;
  dos::ffblk two;
  ASSERT_EQ(dos::findfirst((first.path() / "*.voc").c_str(), &one, dos::FA_NORMAL), 0);
  ASSERT_EQ(dos::findfirst((second.path() / "*.voc").c_str(), &two, dos::FA_NORMAL), 0);
  EXPECT_STREQ(two.ff_name, "z.voc");
  // Ending the second search while the first is halfway must not move or end the first, which
  // still has one name to give.
  EXPECT_NE(dos::findnext(&two), 0);
  EXPECT_EQ(dos::findnext(&one), 0);
  EXPECT_NE(dos::findnext(&one), 0);
}

// Searches abandoned before their end hold a slot each; once the table is full the oldest
// gives way, so a new search always works.
TEST(Find, AbandonedSearchesDoNotBlockNewOnes) {
  const TempDir dir;
  create(dir.path(), {Entry::File, "a.voc"});
  create(dir.path(), {Entry::File, "b.voc"});
  const std::string pattern = (dir.path() / "*.voc").string();
  // Each block goes out of scope with its second name still to come and without findnext reaching
  // the end, so nothing reports the search as finished.
  for (int abandoned = 0; abandoned < 40; ++abandoned) {
    dos::ffblk block;
    ASSERT_EQ(dos::findfirst(pattern.c_str(), &block, dos::FA_NORMAL), 0);
  }
  EXPECT_EQ(found(pattern), (std::vector<std::string>{"a.voc", "b.voc"}));
}

// The type readdir gives for each name of the folder.
std::map<std::string, unsigned char> entry_types(const fs::path& directory) {
  std::map<std::string, unsigned char> types;
  DIR* stream = opendir(directory.c_str());
  // A folder that cannot be opened gives an empty map, and types.at in the test then throws rather
  // than passing with a made-up type. The entries . and .. are in the map too, but nobody asks for
  // them.
  while (const dirent* entry = stream != nullptr ? readdir(stream) : nullptr) {
    types[entry->d_name] = entry->d_type;
  }
  if (stream != nullptr) {
    closedir(stream);
  }
  return types;
}

// Every kind of entry, once with the type the file system's directory gives and once with the
// type unknown (as some file systems report it), so that the look-up path decides as well.
TEST(DirectoryEntry, RegularFilesAndLinksToThemWhateverTheTypeSays) {
  const TempDir dir;
  const std::vector<std::pair<Entry, bool>> cases = {
      {{Entry::File, "file"}, true},
      {{Entry::Directory, "folder"}, false},
      {{Entry::Fifo, "pipe"}, false},
      {{Entry::Link, "to-file", "file"}, true},
      {{Entry::Link, "to-folder", "folder"}, false},
      {{Entry::Link, "to-pipe", "pipe"}, false},
      {{Entry::DanglingLink, "dangling", "missing"}, false},
  };
  for (const auto& [entry, regular] : cases) {
    create(dir.path(), entry);
  }
  const std::map<std::string, unsigned char> types = entry_types(dir.path());
  // The names are looked up relative to this descriptor, so the test need not change the current
  // directory.
  const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (const auto& [entry, regular] : cases) {
    const char* name = entry.name.c_str();
    EXPECT_EQ(dos::is_regular_entry(fd, name, types.at(entry.name)), regular) << name;
    // With the type withheld, the look-up must reach the same answer, through links as well.
    EXPECT_EQ(dos::is_regular_entry(fd, name, DT_UNKNOWN), regular) << name << ", type unknown";
  }
  close(fd);
}

// A type the directory states is taken as it is: no look-up, which is what keeps the search
// of a large folder near the cost of reading it.
TEST(DirectoryEntry, AStatedTypeNeedsNoLookUp) {
  const TempDir dir;
  const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // The name does not exist, so true can come only from the stated type. An unknown type or a link
  // has to be looked up, which fails for a missing name and gives false.
  EXPECT_TRUE(dos::is_regular_entry(fd, "not-there", DT_REG));
  EXPECT_FALSE(dos::is_regular_entry(fd, "not-there", DT_FIFO));
  EXPECT_FALSE(dos::is_regular_entry(fd, "not-there", DT_UNKNOWN));
  EXPECT_FALSE(dos::is_regular_entry(fd, "not-there", DT_LNK));
  close(fd);
}

}  // namespace
