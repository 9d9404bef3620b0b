// The WAV writer: header and data, later formats converted to the first, a stream's header
// from the expected length (cut or padded to it) or marked unknown, a whole low-rate file
// decoded and converted to its exact frame count, and the form each kind of file gets (8-bit
// kept, else 16-bit), sample for sample against the decoder, whether the frames are decoded
// into the sink's own buffer or handed to it.
#include <gtest/gtest.h>

#include <tuple>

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
  // Little-endian on every host.
  const std::vector<std::uint8_t> data = {0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80};
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + 44));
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
       {Row{10, 20, 10}, Row{4, 8, 4}, Row{15, 30, 15}, Row{std::nullopt, 0xFFFFFFFF, 10},
        Row{UINT64_MAX, 0xFFFFFFFF, 10} /* a saturated count */,
        Row{std::uint64_t{1} << 31, 0xFFFFFFFF, 10} /* more than WAV sizes hold */,
        Row{(std::uint64_t{1} << 63) + 5, 0xFFFFFFFF, 10} /* bytes past 2^64 */}) {
    MemorySink stream(false);
    WavWriter wav(stream, {8000, 1}, row.expected);
    std::string error;
    ASSERT_TRUE(wav.start(error) && wav.write(frames.data(), 10, {8000, 1}, error) &&
                wav.finish(error));
    const auto& bytes = stream.bytes();
    EXPECT_EQ(u32_at(bytes, 40), row.data_size);
    EXPECT_EQ(u32_at(bytes, 4), row.data_size == 0xFFFFFFFF ? 0xFFFFFFFF : row.data_size + 36);
    ASSERT_EQ(bytes.size(), 44 + 2 * row.data_frames);
    EXPECT_EQ(sample_at(bytes, row.data_frames - 1), row.data_frames > 10 ? 0 : 500)
        << "padded with silence";
  }
}

// Counts what it is given, keeping nothing: room for more than a WAV file holds.
class CountingSink final : public output::ByteSink {
 public:
  explicit CountingSink(bool rewritable) : rewritable_(rewritable) {}
  bool write(const std::uint8_t* /*bytes*/, std::size_t count) override {
    count_ += count;
    return true;
  }
  bool can_rewrite_start() const override { return rewritable_; }
  bool rewrite_start(const std::uint8_t* /*bytes*/, std::size_t /*count*/) override {
    return rewritable_;
  }
  std::string error() const override { return ""; }
  std::uint64_t count() const { return count_; }

 private:
  bool rewritable_;
  std::uint64_t count_ = 0;
};

// A file's sizes are 32-bit, so it stops at 4 GiB; a stream of unknown length says no size
// and runs on.
TEST(WavWriter, OnlyAFileStopsAtTheMostWavHolds) {
  constexpr std::size_t kFrames = 1 << 20;  // 4 MiB of 16-bit stereo
  const std::vector<std::int16_t> frames(2 * kFrames, 0);
  constexpr int kPieces = 1025;  // 4 GiB and 4 MiB
  for (const bool file : {true, false}) {
    CountingSink sink(file);
    WavWriter wav(sink, {44100, 2});
    std::string error;
    ASSERT_TRUE(wav.start(error));
    int written = 0;
    while (written < kPieces && wav.write(frames.data(), kFrames, {44100, 2}, error)) {
      ++written;
    }
    if (file) {
      EXPECT_EQ(written, 1023) << "the piece that would pass 4 GiB is refused";
      EXPECT_EQ(error, "too long for a WAV file");
    } else {
      EXPECT_EQ(written, kPieces) << error;
      EXPECT_TRUE(wav.finish(error)) << error;
      EXPECT_EQ(sink.count(), 44 + std::uint64_t{kPieces} * kFrames * 4);
    }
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

// A sink that lends a small buffer of its own, as the output file does, and keeps what is
// committed from it or written to it.
class LendingSink final : public output::ByteSink {
 public:
  explicit LendingSink(std::size_t buffer_bytes) : buffer_(buffer_bytes) {}
  bool write(const std::uint8_t* bytes, std::size_t count) override {
    flush();
    return memory_.write(bytes, count);
  }
  bool can_rewrite_start() const override { return true; }
  bool rewrite_start(const std::uint8_t* bytes, std::size_t count) override {
    flush();
    return memory_.rewrite_start(bytes, count);
  }
  std::string error() const override { return {}; }
  std::span<std::uint8_t> space() override { return std::span(buffer_).subspan(used_); }
  bool commit(std::size_t count) override {
    used_ += count;
    if (used_ == buffer_.size()) {
      flush();
    }
    return true;
  }
  const std::vector<std::uint8_t>& bytes() {
    flush();
    return memory_.bytes();
  }

 private:
  void flush() {
    memory_.write(buffer_.data(), used_);
    used_ = 0;
  }
  MemorySink memory_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
};

// The WAV of a whole file, through write_next() as the program writes it.
template <typename Sink>
void convert(const samples::Bytes& file, Sink& sink) {
  voc::MemoryReader reader(file);
  const auto summary = voc::scan(reader, false);
  voc::Decoder decoder(reader);
  ASSERT_FALSE(decoder.open());
  const auto first = decoder.next_format();
  ASSERT_TRUE(first);
  WavWriter wav(sink, *first, std::nullopt, output::wav_form(summary));
  std::string error;
  ASSERT_TRUE(wav.start(error)) << error;
  for (bool ended = false; !ended;) {
    ASSERT_TRUE(wav.write_next(decoder, ended, error)) << error;
  }
  ASSERT_TRUE(wav.finish(error)) << error;
}

TEST(WavForms, EightBitStaysEightBitElseSixteenSampleForSample) {
  using samples::VocBuilder;
  samples::Bytes ramp(1001);
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  const auto tone = samples::encode(
      voc::Codec::pcm_s16, decode_all(VocBuilder().sound(156, 0, ramp).bytes()).runs[0].samples);
  struct Row {
    const char* name;
    samples::Bytes file;
    unsigned bits;
  };
  const std::vector<Row> rows = {
      {"8-bit with silence between",
       VocBuilder().sound(156, 0, ramp).silence(99, 156).continuation(ramp).bytes(), 8},
      {"8-bit stereo, odd bytes",
       VocBuilder().extended(65536 - 5804, 0, 1).sound(0, 0, ramp).bytes(), 8},
      {"8-bit in new-format blocks",
       VocBuilder().sound_new(8000, 8, 1, 0, ramp).sound_new(8000, 8, 1, 0, ramp).bytes(), 8},
      {"16-bit", VocBuilder().sound_new(10000, 16, 1, 4, tone).bytes(), 16},
      {"16-bit stereo", VocBuilder().sound_new(10000, 16, 2, 4, tone).bytes(), 16},
      {"A-law", VocBuilder().sound_new(8000, 8, 1, 6, ramp).bytes(), 16},
      {"4-bit ADPCM", VocBuilder().sound(156, 1, ramp).bytes(), 16},
      {"8-bit then ADPCM", VocBuilder().sound(156, 0, ramp).sound(156, 1, ramp).bytes(), 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The decoder's frames, all of the first format, as the WAV's samples.
    const Decoded decoded = decode_all(row.file);
    std::vector<std::uint8_t> data;
    for (const testing::Run& run : decoded.runs) {
      ASSERT_EQ(run.format, decoded.runs[0].format);
      for (const std::int16_t sample : run.samples) {
        if (row.bits == 8) {
          data.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
        } else {
          data.push_back(static_cast<std::uint8_t>(sample));
          data.push_back(static_cast<std::uint8_t>(sample >> 8));
        }
      }
    }
    MemorySink handed;
    convert(row.file, handed);
    const auto& bytes = handed.bytes();
    ASSERT_EQ(bytes.size(), 44 + data.size());
    EXPECT_EQ(u32_at(bytes, 32) >> 16, row.bits);
    EXPECT_EQ(u32_at(bytes, 32) & 0xFFFF, decoded.runs[0].format.channels * row.bits / 8);
    EXPECT_EQ(u32_at(bytes, 40), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + 44)) << "the samples differ";
    // Decoded in place, the buffer's end meeting frames and bytes anywhere, the file is the same.
    for (const std::size_t buffer_bytes : {45, 64, 1000, 4096}) {
      LendingSink lending(buffer_bytes);
      convert(row.file, lending);
      EXPECT_TRUE(lending.bytes() == bytes) << "with a buffer of " << buffer_bytes;
    }
  }
}

TEST(WavForms, EightBitOnlyWhenEveryBlockIsEightBitPcmOfOneFormat) {
  using output::SampleForm;
  using samples::VocBuilder;
  const samples::Bytes pcm(100, 0x90);
  const std::vector<std::tuple<const char*, samples::Bytes, SampleForm>> rows = {
      {"8-bit, silence first", VocBuilder().silence(9, 156).sound(156, 0, pcm).bytes(),
       SampleForm::u8},
      {"8-bit at two rates", VocBuilder().sound(156, 0, pcm).sound(166, 0, pcm).bytes(),
       SampleForm::s16},
      {"8-bit mono then stereo",
       VocBuilder().sound_new(8000, 8, 1, 0, pcm).sound_new(8000, 8, 2, 0, pcm).bytes(),
       SampleForm::s16},
      {"silence at another rate", VocBuilder().sound(156, 0, pcm).silence(9, 166).bytes(),
       SampleForm::s16},
      {"mu-law", VocBuilder().sound_new(8000, 8, 1, 7, pcm).bytes(), SampleForm::s16},
  };
  for (const auto& [name, file, form] : rows) {
    voc::MemoryReader reader(file);
    EXPECT_EQ(output::wav_form(voc::scan(reader, false)), form) << name;
  }
  EXPECT_EQ(output::wav_form(std::nullopt), SampleForm::s16) << "not scanned";
}

}  // namespace
}  // namespace vplay::testing
