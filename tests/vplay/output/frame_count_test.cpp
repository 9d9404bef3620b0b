// The scan's count of frames at the first rate against what decoding and converting the whole
// file to that rate make: repeats counted at once come out as their replay does.
#include <gtest/gtest.h>

#include "output/converter.h"
#include "voc/decoder.h"
#include "voc/scan.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::VocBuilder;

// Builds small VOC files in memory and gets their frame count at the first sound's rate in two
// ways. The scan works the number out from the blocks, while converted_frames() decodes the file,
// loops included, and adds up what the converter puts out. The table feeds both with loops that
// change rate, sample width or channels, where a rounding slip in one pass would be multiplied by
// the repeats.
constexpr std::uint8_t kTc6666Hz = 106;
// The time constant is 256 less the microseconds per sample: 114 leaves 142, and 1000000 / 142 is
// 7042 Hz.
constexpr std::uint8_t kTc7042Hz = 114;
constexpr std::uint8_t kTc8000Hz = 131;
constexpr std::uint8_t kTc10kHz = 156;
constexpr std::uint8_t kTc10989Hz = 165;
constexpr std::uint8_t kTc20kHz = 206;

std::uint64_t converted_frames(const Bytes& file) {
  voc::MemoryReader reader(file);
  voc::Decoder decoder(reader);
  // Two samples per frame, so that a read of 1000 stereo frames fits.
  std::vector<std::int16_t> frames(2 * 1000);
  if (decoder.open()) {
    return 0;
  }
  // This read comes before the converter is built because the format of the first frames fixes the
  // output rate. The loop below starts with this count; reading again there would lose these
  // frames.
  std::size_t count = decoder.read(frames.data(), 1000);
  std::uint64_t out = 0;
  output::Converter converter(decoder.format(), [&](const std::int16_t*, std::size_t n) {
    out += n;
    return true;
  });
  for (; count > 0; count = decoder.read(frames.data(), 1000)) {
    // The format is asked for after each read, as it can change from one read to the next.
    converter.push(frames.data(), count, decoder.format());
  }
  // The total is complete only after this, when the converter has put out what it still held.
  converter.flush();
  return out;
}

struct Row {
  const char* name;
  VocBuilder file;
};

TEST(FrameCount, ScanCountsWhatTheConversionMakes) {
  const Bytes one(1, 0x80);
  const Bytes three(3, 0x80);
  const Bytes five(5, 0x80);
  // The bodies are short so that a pass need not fill whole output frames: three samples at 6666
  // Hz last 450 microseconds, 4.5 frames at 10 kHz. In the second row the first pass follows a run
  // at its own rate, but later passes follow 8000 Hz, so one pass cannot stand for the rest.
  const std::vector<Row> rows = {
      {"one_rate_body", VocBuilder()
                            .sound(kTc10kHz, 0, five)
                            .repeat_start(999)
                            .sound(kTc6666Hz, 0, three)
                            .repeat_end()},
      {"body_continues_the_run_before", VocBuilder()
                                            .sound(kTc6666Hz, 0, five)
                                            .repeat_start(300)
                                            .sound(kTc6666Hz, 0, three)
                                            .sound(kTc8000Hz, 0, five)
                                            .repeat_end()},
      {"first_and_last_run_share_a_rate", VocBuilder()
                                              .sound(kTc10kHz, 0, one)
                                              .repeat_start(77)
                                              .sound(kTc7042Hz, 0, three)
                                              .silence(1, kTc10989Hz)
                                              .sound(kTc7042Hz, 0, five)
                                              .repeat_end()},
      {"stereo_and_silence_in_the_body", VocBuilder()
                                             .sound_new(11025, 8, 1, 0, five)
                                             .repeat_start(40)
                                             .sound_new(11025, 8, 2, 0, Bytes(7, 0x80))
                                             .silence(2, kTc20kHz)
                                             .sound_new(22050, 16, 2, 4, Bytes(12, 0))
                                             .repeat_end()},
      {"several_loops_and_runs_between", VocBuilder()
                                             .sound(kTc8000Hz, 0, one)
                                             .repeat_start(5)
                                             .sound(kTc10kHz, 0, one)
                                             .sound(kTc20kHz, 0, one)
                                             .repeat_end()
                                             .sound(kTc6666Hz, 0, three)
                                             .repeat_start(9)
                                             .sound(kTc20kHz, 0, one)
                                             .sound(kTc10989Hz, 0, one)
                                             .repeat_end()},
      {"loop_left_open_at_the_end", VocBuilder()
                                        .sound(kTc10kHz, 0, one)
                                        .repeat_start(12)
                                        .sound(kTc6666Hz, 0, one)
                                        .sound(kTc20kHz, 0, three)},
  };
  for (const Row& row : rows) {
    voc::MemoryReader reader(row.file.bytes());
    const auto summary = voc::scan(reader, false);
    // Both the summary and the count inside it are optional, so they are checked before the count
    // is read.
    ASSERT_TRUE(summary && summary->frames_at_first_rate) << row.name;
    EXPECT_EQ(*summary->frames_at_first_rate, converted_frames(row.file.bytes())) << row.name;
  }
}

}  // namespace
}  // namespace vplay::testing
