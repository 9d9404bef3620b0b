// The WAV writer: header and data, later formats converted to the first, a stream's header
// from the expected length (cut or padded to it) or marked unknown, and a whole low-rate file
// decoded and converted to its exact frame count.
#include <gtest/gtest.h>

#include <cstring>

#include "output/wav_writer.h"
#include "voc/decode_helpers.h"
#include "voc/decoder.h"
#include "voc/scan.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using output::MemorySink;
using output::WavWriter;

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

std::int16_t sample_at(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  return static_cast<std::int16_t>(bytes[44 + 2 * index] | bytes[45 + 2 * index] << 8);
}

TEST(WavWriter, WritesHeaderAndSamples) {
  MemorySink sink;
  WavWriter wav(sink, {22050, 2});
  std::string error;
  const std::int16_t frames[] = {1, -1, 0x1234, -32768};
  ASSERT_TRUE(wav.start(error)) << error;
  ASSERT_TRUE(wav.write(frames, 2, {22050, 2}, error)) << error;
  ASSERT_TRUE(wav.finish(error)) << error;
  const auto& bytes = sink.bytes();
  ASSERT_EQ(bytes.size(), 44u + 8);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32_at(bytes, 4), 36u + 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32_at(bytes, 22) & 0xFFFF, 2u);  // channels
  EXPECT_EQ(u32_at(bytes, 24), 22050u);
  EXPECT_EQ(u32_at(bytes, 28), 22050u * 4);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32_at(bytes, 40), 8u);
  EXPECT_EQ(std::memcmp(&bytes[44], frames, 8), 0);
}

TEST(WavWriter, ConvertsLaterFormatsToTheFirst) {
  MemorySink sink;
  WavWriter wav(sink, {8000, 1});
  std::string error;
  const std::vector<std::int16_t> mono(8000, 1000);
  const std::vector<std::int16_t> stereo(2 * 4000, 1000);
  ASSERT_TRUE(wav.start(error));
  ASSERT_TRUE(wav.write(mono.data(), mono.size(), {8000, 1}, error));
  ASSERT_TRUE(wav.write(stereo.data(), 4000, {4000, 2}, error)) << error;
  ASSERT_TRUE(wav.finish(error)) << error;
  // One second of each: the second half resampled from 4000 Hz stereo, its very end included.
  ASSERT_EQ((sink.bytes().size() - 44) / 2, 16000u);
  for (const std::size_t frame : {12000, 15999}) {
    EXPECT_EQ(sample_at(sink.bytes(), frame), 1000) << "frame " << frame;
  }
}

TEST(WavWriter, StreamHeaderDeclaresTheExpectedLengthOrUnknown) {
  const std::vector<std::int16_t> frames(10, 500);
  struct Row {
    std::optional<std::uint64_t> expected;
    std::uint32_t data_size;  // in the header
    std::size_t data_frames;  // written
  };
  for (const Row& row :
       {Row{10, 20, 10}, Row{4, 8, 4}, Row{15, 30, 15}, Row{std::nullopt, 0xFFFFFFFF, 10}}) {
    MemorySink stream(false);
    WavWriter wav(stream, {8000, 1}, row.expected);
    std::string error;
    ASSERT_TRUE(wav.start(error) && wav.write(frames.data(), 10, {8000, 1}, error) &&
                wav.finish(error));
    const auto& bytes = stream.bytes();
    EXPECT_EQ(u32_at(bytes, 40), row.data_size);
    EXPECT_EQ(u32_at(bytes, 4), row.expected ? row.data_size + 36 : 0xFFFFFFFF);
    ASSERT_EQ(bytes.size(), 44 + 2 * row.data_frames);
    EXPECT_EQ(sample_at(bytes, row.data_frames - 1), row.data_frames > 10 ? 0 : 500)
        << "padded with silence";
  }
}

TEST(WavWriter, LowRateFileMakesItsExactFrameCount) {
  const samples::Bytes file = samples::low_rate_voice_file().bytes();
  voc::MemoryReader reader(file);
  const auto summary = voc::scan(reader, false);
  voc::Decoder decoder(reader);
  ASSERT_FALSE(decoder.open());
  MemorySink sink;
  WavWriter wav(sink, {8000, 1});
  std::string error;
  ASSERT_TRUE(wav.start(error));
  std::vector<std::int16_t> frames(2 * 4096);
  while (const std::size_t count = decoder.read(frames.data(), 4096)) {
    ASSERT_TRUE(wav.write(frames.data(), count, decoder.format(), error));
  }
  ASSERT_TRUE(wav.finish(error));
  // 7 frames, then ten times 7 mono frames and 3 stereo ones at 1 Hz.
  const std::uint64_t expected = 7 + 10 * 7 * 8000 + 10 * 3 * 8000;
  ASSERT_EQ(file.size(), 509u);
  EXPECT_EQ((sink.bytes().size() - 44) / 2, expected);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->frames_at_first_rate, expected);
}

}  // namespace
}  // namespace vplay::testing
