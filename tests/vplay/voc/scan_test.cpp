// The scan that gives the duration and first format before playback.
#include <gtest/gtest.h>

#include "decode_helpers.h"
#include "voc/scan.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::VocBuilder;

// Each call makes a new reader at the start of the file, so several scans of the same bytes don't
// affect each other. The result is empty when the scan gives up.
std::optional<voc::Summary> scan_of(const Bytes& file, bool loop_endless = false,
                                    bool seekable = true) {
  voc::MemoryReader reader(file, seekable);
  return voc::scan(reader, loop_endless);
}

// A time constant t stands for 1000000 / (256 - t) Hz: 156 gives 10000 and 206 gives 20000.
// Silence stores its length less one, so 199 is 200 frames, and a repeat count of 2 means two
// passes after the first. The total is 0.01 + 3 * 0.015 = 0.055 seconds.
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

// The 8-bit block has a valid format but no samples, so it must not set first_sound. In the second
// block one byte is a sample by itself and the other nine hold two each; the 19 samples make 9
// stereo frames and the odd one is dropped.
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

// The two results differ when silence leads: first_frames takes the silence, mono at its own 20000
// Hz, while first_sound waits for the block with samples.
TEST(Scan, FirstFramesMayBeSilence) {
  const Bytes file = VocBuilder().silence(9, 206).sound_new(8000, 8, 2, 0, Bytes(4, 0x80)).bytes();
  const auto summary = scan_of(file);
  ASSERT_TRUE(summary && summary->first_frames && summary->first_sound);
  EXPECT_EQ(*summary->first_frames, (voc::StreamFormat{20000, 1}));
  EXPECT_EQ(summary->first_sound->stream, (voc::StreamFormat{8000, 2}));
}

// A count of 0xFFFF means repeat without end. When the caller won't loop endlessly, the body
// counts as a single pass: 100 frames at 10 kHz, 0.01 seconds.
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
  // 1000 further passes and the first make 1001, and 3 frames at 10 kHz become 6 at 20 kHz: 10 +
  // 6006 = 6016 frames.
  EXPECT_EQ(scan_of(repeated)->frames_at_first_rate, 10u + 1001 * 3 * 2);
  const Bytes endless =
      VocBuilder().repeat_start(0xFFFF).sound(156, 0, Bytes(100, 0x80)).repeat_end().bytes();
  // An endless loop has no total, so the count is left empty instead of holding a number.
  EXPECT_FALSE(scan_of(endless, true)->frames_at_first_rate);
}

TEST(Scan, TruncatedBlockCountsWhatIsThere) {
  // The block claims 1000 bytes but only four follow: the time constant, the codec and two
  // samples. Only those two samples count.
  const Bytes file = VocBuilder().block(1, Bytes{156, 0, 0x80, 0x80}, 1000).bytes();
  EXPECT_DOUBLE_EQ(scan_of(file)->seconds, 2.0 / 10000);
}

// The scan has to go back to the start when it is done, so an input that can't seek gets no
// summary even if its header is good.
TEST(Scan, NeedsASeekableInputAndAGoodHeader) {
  const Bytes file = VocBuilder().sound(156, 0, Bytes(10, 0x80)).bytes();
  EXPECT_FALSE(scan_of(file, false, false));
  EXPECT_FALSE(scan_of(Bytes(30, 'x')));
}

TEST(Scan, LeavesTheReaderAtTheStart) {
  const Bytes file = VocBuilder().sound(156, 0, Bytes(10, 0x80)).bytes();
  voc::MemoryReader reader(file);
  // Playback can use the same reader after the scan, so the position matters as much as the
  // summary. 'C' is the first byte of the file's signature.
  ASSERT_TRUE(voc::scan(reader, false));
  std::uint8_t first = 0;
  EXPECT_EQ(reader.read(&first, 1), 1u);
  EXPECT_EQ(first, 'C');
}

TEST(Scan, CountsTheFilesThatOnceHungItAtOnceAndExactly) {
  // Each loop: 65535 passes of 128 frames at 10 kHz and 128 at 20 kHz, each half a frame at
  // the first rate, 10 kHz.
  const Bytes loops = samples::repeat_loops_voice_file(50000).bytes();
  // 26 bytes are the file header. A loop is a 6-byte repeat start, 256 sound blocks of 7 bytes (4
  // of block header, time constant, codec, one sample) and a 4-byte repeat end: 1802 bytes. The
  // division drops what remains after the last whole loop.
  const std::uint64_t loop_count = (loops.size() - 26) / (6 + 256 * 7 + 4);
  const auto looped = scan_of(loops);
  ASSERT_TRUE(looped);
  EXPECT_EQ(looped->frames_at_first_rate, loop_count * 65535 * (128 + 64));
  const double seconds = loop_count * 65535 * (128 / 10000.0 + 128 / 20000.0);
  // The tolerance grows with the total, because the rounding error of a long floating-point sum
  // does too. The frame count above is an integer and must match exactly.
  EXPECT_NEAR(looped->seconds, seconds, seconds * 1e-12);
  // 65535 passes of 281,483,567 frames at 1 MHz: times the rate, past 64 bits.
  const auto overflow = scan_of(samples::overflow_voice_file().bytes());
  ASSERT_TRUE(overflow);
  // The frame total, about 1.8e13, fits in 64 bits; multiplied by 1,000,000 it is just above 2^64.
  // The count must therefore be reached without that product wrapping.
  EXPECT_EQ(overflow->frames_at_first_rate, 281483567ull * 65535);
}

// Records what a listing walk reports.
class Recorder final : public voc::BlockObserver {
 public:
  void on_header(const voc::BlockWalker::Header&) override {}
  // Only the type is kept, in walk order, which is enough to show where a walk ended.
  void on_block(const voc::Block& block, std::uint64_t, std::string_view) override {
    blocks.push_back(block.type);
  }
  void on_fault(const voc::Fault& fault) override { faults.push_back(fault); }
  std::vector<std::uint8_t> blocks;
  std::vector<voc::Fault> faults;
};

TEST(ListBlocks, ANestedRepeatIsTheErrorPlaybackGivesAndEndsTheWalk) {
  const Bytes file = VocBuilder()
                         .repeat_start(1)
                         .sound(156, 0, Bytes(100, 0x80))
                         .repeat_start(1)
                         .sound(156, 0, Bytes(100, 0x80))
                         .repeat_end()
                         .bytes();
  voc::MemoryReader reader(file);
  Recorder recorder;
  const auto summary = voc::list_blocks(reader, recorder);
  ASSERT_TRUE(summary);
  // Type 6 is the repeat start and 1 the sound. The inner repeat start is reported as a fault and
  // not as a block, and nothing after it is visited, so the duration stays at the first 100
  // frames.
  EXPECT_EQ(recorder.blocks, (std::vector<std::uint8_t>{6, 1}));
  ASSERT_EQ(recorder.faults.size(), 1u);
  // Comparing with the decoder's own error keeps the listing and playback in agreement, including
  // any number or position the fault carries.
  EXPECT_EQ(recorder.faults[0], decode_all(file).error);
  EXPECT_DOUBLE_EQ(summary->seconds, 0.01);
}

// On a seekable input a count of 3 would give four passes, 0.04 seconds. Without seeking the body
// can't be replayed, so the walk goes on with one pass and reports exactly one fault.
TEST(ListBlocks, OnAnUnseekableInputARepeatPlaysOnceAsInPlayback) {
  const Bytes file =
      VocBuilder().repeat_start(3).sound(156, 0, Bytes(100, 0x80)).repeat_end().bytes();
  voc::MemoryReader reader(file, false);
  Recorder recorder;
  const auto summary = voc::list_blocks(reader, recorder);
  ASSERT_TRUE(summary);
  EXPECT_DOUBLE_EQ(summary->seconds, 0.01);
  EXPECT_EQ(recorder.faults, (std::vector{voc::Fault{voc::FaultCode::repeat_not_seekable}}));
}

// A stop gives no summary, not a partial one, from either function. The observer still keeps what
// it was told before the stop: the two markers, but not the sound.
TEST(Scan, StopsWhenTheReaderAsks) {
  const Bytes file = VocBuilder().marker(1).marker(2).sound(156, 0, Bytes(10, 0x80)).bytes();
  FakeReader reader(file);
  reader.stop_after(2);
  EXPECT_FALSE(voc::scan(reader, false));
  Recorder recorder;
  FakeReader listed(file);
  listed.stop_after(2);
  EXPECT_FALSE(voc::list_blocks(listed, recorder));
  EXPECT_EQ(recorder.blocks.size(), 2u);
}

}  // namespace
}  // namespace vplay::testing
