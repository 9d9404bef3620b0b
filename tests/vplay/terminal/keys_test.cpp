// Keys from a terminal's bytes: Space, the arrows in their CSI and SS3 forms, every other key
// (a whole escape sequence being one key), and sequences cut short.
#include <gtest/gtest.h>

#include "terminal/keys.h"

namespace vplay::testing {
namespace {

using terminal::Key;

TEST(Keys, SplitsBytesIntoKeys) {
  struct Case {
    const char* bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {" ", {Key::pause}},
      {"\x1b[C", {Key::forward}},
      {"\x1b[D", {Key::back}},
      {"\x1bOC", {Key::forward}},  // application cursor mode
      {"\x1b[1;5D", {Key::back}},  // with Ctrl
      {"q", {Key::stop}},
      {"\x1b", {Key::stop}},      // a lone Escape
      {"\x1b[A", {Key::stop}},    // Up
      {"\x1bOP", {Key::stop}},    // F1
      {"\x1b[15~", {Key::stop}},  // F5
      {"\x1bx", {Key::stop}},     // Alt+x
      {"C", {Key::stop}},         // the letter, not an arrow
      {"  \x1b[C", {Key::pause, Key::pause, Key::forward}},
      {"\x1b[C\x1b[Dx", {Key::forward, Key::back, Key::stop}},
      {"\x1b[", {Key::stop}},  // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::parse_keys(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Keys, TellsASequenceCutShort) {
  for (const char* cut : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[C\x1b"}) {
    EXPECT_TRUE(terminal::ends_inside_sequence(cut)) << ::testing::PrintToString(cut);
  }
  for (const char* whole : {"", " ", "\x1b[C", "\x1bOC", "\x1bx", "\x1b[15~"}) {
    EXPECT_FALSE(terminal::ends_inside_sequence(whole)) << ::testing::PrintToString(whole);
  }
}

}  // namespace
}  // namespace vplay::testing
