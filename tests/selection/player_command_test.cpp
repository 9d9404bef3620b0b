// The player's command line: the path as one quoted word whatever it holds, and a buffer that
// fits the longest directory and name.
#include "selection/player_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CommandCase {
  const char* directory;
  const char* name;
  const char* command_line;
};

TEST(BuildCommandTest, PathIsOneQuotedWord) {
  // A quote in the path closes the word, adds an escaped quote and reopens it, so it's.voc becomes
  // it'\''s.voc; a path starting with a dash gets ./ in front, or it would read as an option.
  const CommandCase cases[] = {
      {"C:/SOUNDS/", "BIRD.VOC", "vplay 'C:/SOUNDS/BIRD.VOC' /Q"},
      {"/home/a b/", "my song.voc", "vplay '/home/a b/my song.voc' /Q"},
      {"/v/", "it's.voc", "vplay '/v/it'\\''s.voc' /Q"},
      {"/v/", "a;rm -rf x.voc", "vplay '/v/a;rm -rf x.voc' /Q"},
      {"/v/", "$(touch p).voc", "vplay '/v/$(touch p).voc' /Q"},
      {"/v/", "`id`.voc", "vplay '/v/`id`.voc' /Q"},
      {"/v/", "\"q\".voc", "vplay '/v/\"q\".voc' /Q"},
      {"", "-h.voc", "vplay './-h.voc' /Q"},
      {"-dir/", "a.voc", "vplay './-dir/a.voc' /Q"},
      {"", "PLAIN.VOC", "vplay 'PLAIN.VOC' /Q"},
  };
  for (const auto& c : cases) {
    char out[512];
    // A refusal ends the test here, before the uninitialised buffer is compared.
    ASSERT_TRUE(Build_Command(c.directory, c.name, out, sizeof out)) << c.name;
    EXPECT_STREQ(out, c.command_line);
  }
}

TEST(BuildCommandTest, RefusesWhatDoesNotFitAndLeavesNoCommand) {
  char out[20];
  // Filled so that the empty string below can only come from the call; the whole command would
  // take 38 bytes with its terminator.
  std::memset(out, 'x', sizeof out);
  EXPECT_FALSE(Build_Command("/a/long/directory/", "NAME.VOC", out, sizeof out));
  EXPECT_STREQ(out, "") << "no half-built command with an open quote";
}

TEST(BuildCommandTest, LongestDirectoryAndNameFit) {
  // Quotes are the worst case, each growing from one byte to four; both lengths leave a byte for
  // the terminator.
  std::string directory(kHoldPathBytes - 1, '\'');
  std::string name(kEntryBytes - 1, '\'');
  static char out[kCommandBytes];
  EXPECT_TRUE(Build_Command(directory.c_str(), name.c_str(), out, sizeof out));
}

}  // namespace
