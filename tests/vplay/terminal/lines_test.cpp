// The lines the player shows: what is played, progress, and file text made safe.
#include <gtest/gtest.h>

#include "terminal/lines.h"

namespace vplay::testing {
namespace {

TEST(Lines, DurationsInMinutesSecondsTenths) {
  EXPECT_EQ(terminal::format_duration(0), "0:00.0");
  EXPECT_EQ(terminal::format_duration(1.49996), "0:01.5");
  EXPECT_EQ(terminal::format_duration(1.74998), "0:01.8");  // listed as 1.750 s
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
  summary.endless = true;
  summary.first_sound->stream.channels = 2;
  EXPECT_EQ(terminal::describe_playback("A.VOC", summary, {}),
            "A.VOC: 4-bit ADPCM, 11111 Hz, stereo, endless");
  EXPECT_EQ(terminal::describe_playback("-", std::nullopt, {8000, 1}),
            "-: 8000 Hz, mono, duration unknown");
}

TEST(Lines, ProgressLineWithBar) {
  EXPECT_EQ(terminal::progress_line(1, 2, false),
            "0:01.0 / 0:02.0 [###############               ]");
  EXPECT_EQ(terminal::progress_line(5, 2, false),
            "0:05.0 / 0:02.0 [##############################]");
  EXPECT_EQ(terminal::progress_line(3, 2, true), "0:03.0 (endless)");
  EXPECT_EQ(terminal::progress_line(3, 0, false), "0:03.0");
}

TEST(Lines, FileTextCannotDriveTheTerminal) {
  EXPECT_EQ(terminal::printable("a\x1b[2Jb\tc\nd\x7f\r"), "a?[2Jb\tc\nd??");
  EXPECT_EQ(terminal::printable("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(terminal::escaped("a\x1b[2Jb\tc\nd\x7f\r\\\"caf\xc3\xa9"),
            "a\\x1b[2Jb\\tc\\nd\\x7f\\r\\\\\\\"caf\xc3\xa9");
}

}  // namespace
}  // namespace vplay::testing
