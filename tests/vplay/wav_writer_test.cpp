// The WAV writer: header, data, conversion of later formats, and no file left on failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/wav_writer.h"
#include "temp_dir.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;

class WavWriterTest : public TempDirTest {
 protected:
  // Counts every entry in the directory, so a leftover under a temporary name is noticed too.
  std::size_t files() {
    return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  }
};

// WAV numbers are little-endian: 22 56 00 00 in hex is 0x5622, 22050. Going through uint8_t keeps
// a byte above 0x7F from becoming negative, and the top byte is widened to unsigned first because
// shifting it by 24 could overflow an int.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8 |
         std::uint8_t(bytes[at + 2]) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

TEST_F(WavWriterTest, WritesHeaderAndSamples) {
  const fs::path path = dir_ / "out.wav";
  output::WavWriter wav;
  std::string error;
  const std::int16_t frames[] = {1, -1, 0x1234, -32768};
  ASSERT_TRUE(wav.open(path, {22050, 2}, error)) << error;
  EXPECT_EQ(files(), 1u);
  EXPECT_FALSE(fs::exists(path)) << "only the temporary name exists until the end";
  // The count is in frames: the four samples are two stereo frames, 8 bytes of data.
  ASSERT_TRUE(wav.write(frames, 2, {22050, 2}, error)) << error;
  ASSERT_TRUE(wav.commit(error)) << error;
  const std::string bytes = read_file(path);
  ASSERT_EQ(bytes.size(), 44u + 8);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
  EXPECT_EQ(u32_at(bytes, 4), 36u + 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  // The channel count has 16 bits; the mask removes the low half of the sample rate behind it.
  EXPECT_EQ(u32_at(bytes, 22) & 0xFFFF, 2u);  // channels
  EXPECT_EQ(u32_at(bytes, 24), 22050u);
  EXPECT_EQ(u32_at(bytes, 28), 22050u * 4);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32_at(bytes, 40), 8u);
  EXPECT_EQ(bytes.substr(44), std::string(reinterpret_cast<const char*>(frames), 8));
  // Still one entry: the finished file has taken the place of the temporary one.
  EXPECT_EQ(files(), 1u);
}

TEST_F(WavWriterTest, ConvertsLaterFormatsToTheFirst) {
  const fs::path path = dir_ / "mixed.wav";
  output::WavWriter wav;
  std::string error;
  const std::vector<std::int16_t> mono(8000, 1000);
  const std::vector<std::int16_t> stereo(2 * 4000, 1000);
  ASSERT_TRUE(wav.open(path, {8000, 1}, error));
  ASSERT_TRUE(wav.write(mono.data(), mono.size(), {8000, 1}, error));
  ASSERT_TRUE(wav.write(stereo.data(), 4000, {4000, 2}, error)) << error;
  ASSERT_TRUE(wav.commit(error)) << error;
  const std::string bytes = read_file(path);
  // One second of each: the second half resampled from 4000 Hz stereo to 8000 Hz mono, its
  // very end included.
  ASSERT_EQ((bytes.size() - 44) / 2, 16000u);
  // Both frames lie in the converted second half, which starts at 8000. Frame 15990 is ten from
  // the end, so it shows that the resampler's last output is written before commit finishes.
  for (const std::size_t frame : {12000, 15990}) {
    const auto sample = std::int16_t(std::uint8_t(bytes[44 + 2 * frame]) |
                                     std::uint8_t(bytes[45 + 2 * frame]) << 8);
    EXPECT_NEAR(sample, 1000, 20) << "frame " << frame;
  }
}

TEST_F(WavWriterTest, AbandonedOrFailedFileLeavesNothing) {
  std::string error;
  {
    // The inner scope destroys the writer without a commit, and that alone must remove the
    // temporary file.
    output::WavWriter wav;
    ASSERT_TRUE(wav.open(dir_ / "never.wav", {8000, 1}, error));
  }
  EXPECT_EQ(files(), 0u);
  output::WavWriter wav;
  EXPECT_FALSE(wav.open(dir_ / "no-such-dir" / "x.wav", {8000, 1}, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace vplay::testing
