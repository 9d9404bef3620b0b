// The scan that gives the duration and first format before playback.
#include <gtest/gtest.h>

#include "voc/scan.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::VocBuilder;

std::optional<voc::Summary> scan_of(const Bytes& file, bool loop_endless = false,
                                    bool seekable = true) {
  voc::MemoryReader reader(file, seekable);
  return voc::scan(reader, loop_endless);
}

TEST(Scan, SumsBlocksAtTheirOwnRatesAndCountsRepeats) {
  // 100 frames at 10 kHz, then 3 passes of (50 frames at 10 kHz + 200 of silence at 20 kHz).
  const Bytes file = VocBuilder()
                         .sound(156, 0, Bytes(100, 0x80))
                         .repeat_start(2)
                         .sound(156, 0, Bytes(50, 0x80))
                         .silence(199, 206)
                         .repeat_end()
                         .bytes();
  const auto summary = scan_of(file);
  ASSERT_TRUE(summary);
  EXPECT_DOUBLE_EQ(summary->seconds, 0.01 + 3 * (0.005 + 0.01));
  EXPECT_FALSE(summary->endless);
  ASSERT_TRUE(summary->first_sound);
  EXPECT_EQ(summary->first_sound->stream.rate_hz, 10000u);
  EXPECT_EQ(summary->first_sound->codec, voc::Codec::pcm_u8);
}

TEST(Scan, FirstSoundIsTheFirstBlockWithSamplesAndCountsCodecFrames) {
  // An empty 8-bit block, then 4-bit ADPCM stereo: 1 + 2 * 9 samples = 9 frames.
  const Bytes file =
      VocBuilder().sound(156, 0, {}).sound_new(8000, 4, 2, 1, Bytes(10, 0x11)).bytes();
  const auto summary = scan_of(file);
  ASSERT_TRUE(summary && summary->first_sound);
  EXPECT_EQ(summary->first_sound->codec, voc::Codec::adpcm4);
  EXPECT_EQ(summary->first_sound->stream.channels, 2u);
  EXPECT_DOUBLE_EQ(summary->seconds, 9.0 / 8000);
}

TEST(Scan, FirstFramesMayBeSilence) {
  const Bytes file = VocBuilder().silence(9, 206).sound_new(8000, 8, 2, 0, Bytes(4, 0x80)).bytes();
  const auto summary = scan_of(file);
  ASSERT_TRUE(summary && summary->first_frames && summary->first_sound);
  EXPECT_EQ(*summary->first_frames, (voc::StreamFormat{20000, 1}));
  EXPECT_EQ(summary->first_sound->stream, (voc::StreamFormat{8000, 2}));
}

TEST(Scan, EndlessOnlyWhenItWillLoop) {
  const Bytes file =
      VocBuilder().repeat_start(0xFFFF).sound(156, 0, Bytes(100, 0x80)).repeat_end().bytes();
  EXPECT_TRUE(scan_of(file, true)->endless);
  const auto once = scan_of(file, false);
  EXPECT_FALSE(once->endless);
  EXPECT_DOUBLE_EQ(once->seconds, 0.01);
}

TEST(Scan, CountsTheFramesAConversionToTheFirstRateMakes) {
  // 10 frames at 20 kHz, then 3 passes of 7 frames at 6666 Hz (21.006 frames each at 20 kHz,
  // the fractions carried over) and 4 frames at 20 kHz: 85.02 frames.
  const Bytes uniform = VocBuilder().sound(206, 0, Bytes(10, 0x80)).bytes();
  EXPECT_EQ(scan_of(uniform)->frames_at_first_rate, 10u);
  const Bytes mixed = VocBuilder()
                          .sound(206, 0, Bytes(10, 0x80))
                          .repeat_start(2)
                          .sound(106, 0, Bytes(7, 0x80))
                          .sound(206, 0, Bytes(4, 0x80))
                          .repeat_end()
                          .bytes();
  EXPECT_EQ(scan_of(mixed)->frames_at_first_rate, 85u);
  // A body repeated once per pass at one rate is counted at once.
  const Bytes repeated = VocBuilder()
                             .sound(206, 0, Bytes(10, 0x80))
                             .repeat_start(1000)
                             .sound(156, 0, Bytes(3, 0x80))
                             .repeat_end()
                             .bytes();
  EXPECT_EQ(scan_of(repeated)->frames_at_first_rate, 10u + 1001 * 3 * 2);
  const Bytes endless =
      VocBuilder().repeat_start(0xFFFF).sound(156, 0, Bytes(100, 0x80)).repeat_end().bytes();
  EXPECT_FALSE(scan_of(endless, true)->frames_at_first_rate);
}

TEST(Scan, TruncatedBlockCountsWhatIsThere) {
  const Bytes file = VocBuilder().block(1, Bytes{156, 0, 0x80, 0x80}, 1000).bytes();
  EXPECT_DOUBLE_EQ(scan_of(file)->seconds, 2.0 / 10000);
}

TEST(Scan, NeedsASeekableInputAndAGoodHeader) {
  const Bytes file = VocBuilder().sound(156, 0, Bytes(10, 0x80)).bytes();
  EXPECT_FALSE(scan_of(file, false, false));
  EXPECT_FALSE(scan_of(Bytes(30, 'x')));
}

TEST(Scan, LeavesTheReaderAtTheStart) {
  const Bytes file = VocBuilder().sound(156, 0, Bytes(10, 0x80)).bytes();
  voc::MemoryReader reader(file);
  ASSERT_TRUE(voc::scan(reader, false));
  std::uint8_t first = 0;
  EXPECT_EQ(reader.read(&first, 1), 1u);
  EXPECT_EQ(first, 'C');
}

}  // namespace
}  // namespace vplay::testing
