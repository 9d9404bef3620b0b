// The lines the player shows: what is played, progress, the status line, and file text made
// safe.
#include <gtest/gtest.h>

#include "terminal/lines.h"

namespace vplay::testing {
namespace {

TEST(Lines, DurationsInMinutesSecondsTenths) {
  EXPECT_EQ(terminal::format_duration(0), "0:00.0");
  EXPECT_EQ(terminal::format_duration(1.49996), "0:01.5");
  // Rounding straight to tenths would give 1.7. Rounded to milliseconds first, the value is 1.750,
  // whose half then goes up to 1.8.
  EXPECT_EQ(terminal::format_duration(1.74998), "0:01.8");  // listed as 1.750 s
  // Rounding has to come before the split into minutes and seconds, or this would read 0:60.0.
  EXPECT_EQ(terminal::format_duration(59.96), "1:00.0");
  EXPECT_EQ(terminal::format_duration(65.34), "1:05.3");
  EXPECT_EQ(terminal::format_duration(-1), "0:00.0");
}

TEST(Lines, PlaybackLineFromTheScan) {
  voc::Summary summary;
  summary.first_sound = voc::SoundFormat{{11111, 1}, voc::Codec::adpcm4};
  summary.seconds = 2;
  EXPECT_EQ(terminal::describe_playback("A.VOC", summary, {}),
            "A.VOC: 4-bit ADPCM, 11111 Hz, mono, 0:02.0");
  // `seconds` is still 2 here, so the flag wins over a known length.
  summary.endless = true;
  summary.first_sound->stream.channels = 2;
  EXPECT_EQ(terminal::describe_playback("A.VOC", summary, {}),
            "A.VOC: 4-bit ADPCM, 11111 Hz, stereo, endless");
  // Without a summary the rate and channels come from the stream format passed last, and no codec
  // is named.
  EXPECT_EQ(terminal::describe_playback("-", std::nullopt, {8000, 1}),
            "-: 8000 Hz, mono, duration unknown");
}

TEST(Lines, ProgressLineWithBar) {
  EXPECT_EQ(terminal::progress_line(1, 2, false),
            "0:01.0 / 0:02.0 [###############               ]");
  // A position past the end is shown as it is; only the bar's fill is capped.
  EXPECT_EQ(terminal::progress_line(5, 2, false),
            "0:05.0 / 0:02.0 [##############################]");
  EXPECT_EQ(terminal::progress_line(3, 2, true), "0:03.0 (endless)");
  // A total of 0 means the length is unknown, so neither total nor bar appears.
  EXPECT_EQ(terminal::progress_line(3, 0, false), "0:03.0");
}

TEST(Lines, FileTextCannotDriveTheTerminal) {
  EXPECT_EQ(terminal::printable("a\x1b[2Jb\tc\nd\x7f\r"), "a?[2Jb\tc\nd??");
  EXPECT_EQ(terminal::printable("caf\xc3\xa9"), "caf\xc3\xa9");
  // Unlike `printable`, this also rewrites tab, newline, backslash and the double quote.
  EXPECT_EQ(terminal::escaped("a\x1b[2Jb\tc\nd\x7f\r\\\"caf\xc3\xa9"),
            "a\\x1b[2Jb\\tc\\nd\\x7f\\r\\\\\\\"caf\xc3\xa9");
}

// C1 controls (CSI is 0x9B) start escape sequences too, as lone bytes or as UTF-8; the same
// bytes inside other UTF-8 characters are text.
TEST(Lines, C1ControlsAreControlsButUtf8TextIsNot) {
  struct Case {
    const char* text;
    const char* printable;
    const char* escaped;
  };
  // Literals are split after \x9b because a hex escape swallows every hex digit that follows, here
  // the 2. A two-byte C1 control becomes a single ? but keeps both bytes when escaped.
  const Case cases[] = {
      {"a\x9b"
       "2Jb",
       "a?2Jb", "a\\x9b2Jb"},
      {"a\xc2\x9b"
       "2Jb",
       "a?2Jb", "a\\xc2\\x9b2Jb"},
      {"\x80\x9f", "??", "\\x80\\x9f"},
      {"\xe2\x82\xac \xc2\xa0\xf0\x9f\x8e\xb5", "\xe2\x82\xac \xc2\xa0\xf0\x9f\x8e\xb5",
       "\xe2\x82\xac \xc2\xa0\xf0\x9f\x8e\xb5"},
      {"caf\xe9\xa0", "caf\xe9\xa0", "caf\xe9\xa0"},  // Latin-1 bytes above the C1 range
      {"\xe2\x82", "\xe2?", "\xe2\\x82"},             // a cut sequence: its 0x82 stands alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::printable(c.text), c.printable) << c.text;
    EXPECT_EQ(terminal::escaped(c.text), c.escaped) << c.text;
  }
}

// Columns as a terminal shows them: one per character, two for the wide ones used here.
std::size_t shown_columns(const std::string& line) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Where char is signed, 0xE6 would be negative and never match the comparison below.
    const auto byte = static_cast<unsigned char>(line[i]);
    // Continuation bytes add nothing, so e6 97 a5 counts 2 + 0 + 0. Taking 0xE6 as the mark of a
    // wide character holds only for this test's strings.
    columns += (byte & 0xC0) == 0x80 ? 0 : byte == 0xE6 ? 2 : 1;
  }
  return columns;
}

TEST(Lines, StatusLineFitsItsWidthWithTheNameCutSafely) {
  // The bar gets what is left of 79: for A.VOC, 5 + 2 + 15 + 1 + 2 brackets + 35 of keys is 60,
  // leaving 19 cells, and half of them, 9.5, rounds to 10. A long name is cut to 16 columns with
  // its ~, which leaves 8 cells. Seven wide characters and ~ take 15, so the bar gains the ninth.
  constexpr std::size_t kWidth = 79;
  const std::string keys = "  Space:pause <-/->:seek other:stop";
  std::string wide;
  std::string accented;
  for (int i = 0; i < 20; ++i) {
    wide += "\xe6\x97\xa5";  // U+65E5, two columns
    accented += "\xc3\xa9";
  }
  struct Case {
    const char* what;
    // Trailing fields left out of a case keep their defaults; the last one, given as false, hides
    // the key hints.
    terminal::Status status;
    std::string line;
  };
  const Case cases[] = {
      {"the bar takes the room a short name leaves",
       {"A.VOC", 1, 2},
       "A.VOC  0:01.0 / 0:02.0 [##########         ]" + keys},
      {"a long name is cut and marked",
       {"a_rather_long_recording_name.voc", 2, 2},
       "a_rather_long_r~  0:02.0 / 0:02.0 [########]" + keys},
      {"file text cannot drive the terminal",
       {"a\x1b[2J\nb\t.voc", 0, 2},
       "a?[2J?b?.voc  0:00.0 / 0:02.0 [" + std::string(12, ' ') + "]" + keys},
      {"cut between characters, never inside one",
       {accented, 0, 2},
       std::string(accented, 0, 30) + "~  0:00.0 / 0:02.0 [        ]" + keys},
      {"wide characters count as two columns",
       {wide, 0, 2},
       std::string(wide, 0, 21) + "~  0:00.0 / 0:02.0 [         ]" + keys},
      {"paused",
       {"A.VOC", 1, 2, false, true},
       "A.VOC  0:01.0 / 0:02.0 [###########" + std::string(10, ' ') +
           "]  PAUSED  Space:resume other:stop"},
      {"endless: no bar", {"A.VOC", 3, 0, true}, "A.VOC  0:03.0 (endless)" + keys},
      {"unknown length: no bar", {"-", 3, 0}, "-  0:03.0" + keys},
      {"no keys to read: none shown",
       {"A.VOC", 1, 2, false, false, false},
       "A.VOC  0:01.0 / 0:02.0 [" + std::string(27, '#') + std::string(27, ' ') + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = terminal::status_line(c.status, kWidth);
    EXPECT_EQ(line, c.line);
    // Measured in columns because the accented line has more than 79 bytes; lines without a bar
    // end short of the width.
    EXPECT_LE(shown_columns(line), kWidth);
  }
}

}  // namespace
}  // namespace vplay::testing
