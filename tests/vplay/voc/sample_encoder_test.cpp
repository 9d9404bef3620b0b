// The sample encoders: G.711 as the exact inverse of the decoder's tables, and 16-bit sound
// narrowed to 8 bits, rounded or dithered.
#include "voc/sample_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vplay::testing {
namespace {

using voc::Codec;

TEST(G711Encoder, EveryCodeTheDecoderExpandsComesBack) {
  for (const Codec codec : {Codec::alaw, Codec::mulaw}) {
    const auto& table = voc::g711_table(codec);
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(std::to_string(code));
      const std::uint8_t back = voc::g711_code(codec, table[code]);
      // µ-law has two zeros; the positive one stands for both.
      const bool negative_zero = codec == Codec::mulaw && code == 0x7F;
      EXPECT_EQ(back, negative_zero ? 0xFF : code);
      EXPECT_EQ(table[back], table[code]);
    }
  }
}

TEST(G711Encoder, ValuesBetweenLevelsTakeTheNearest) {
  for (const Codec codec : {Codec::alaw, Codec::mulaw}) {
    const auto& table = voc::g711_table(codec);
    for (int value = -32768; value <= 32767; value += 7) {
      const int chosen = table[voc::g711_code(codec, std::int16_t(value))];
      for (const std::int16_t level : table) {
        ASSERT_LE(std::abs(chosen - value), std::abs(level - value)) << value;
      }
    }
  }
}

TEST(Narrower, RoundsToTheNearestAndKeeps8BitSamplesExact) {
  voc::Narrower round(false);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(round(voc::u8_to_s16(std::uint8_t(byte))), byte);
  }
  EXPECT_EQ(round(127), 0x80);
  EXPECT_EQ(round(128), 0x81);
  EXPECT_EQ(round(-129), 0x7F);
  EXPECT_EQ(round(32767), 0xFF);
  EXPECT_EQ(round(-32768), 0x00);
}

TEST(Narrower, DitherKeepsTheMeanWithinOneStep) {
  // A level a quarter step above 0x80: rounding always gives 0x80, dither gives 0x80 and 0x81
  // (and never further) in the proportion that keeps the level on average.
  voc::Narrower dither(true);
  double sum = 0;
  const int count = 100000;
  for (int i = 0; i < count; ++i) {
    const int byte = dither(64);
    ASSERT_GE(byte, 0x7F);
    ASSERT_LE(byte, 0x81);
    sum += byte - 0x80;
  }
  EXPECT_NEAR(sum / count, 0.25, 0.01);
  voc::Narrower again(true);
  EXPECT_EQ(again(64), voc::Narrower(true)(64)) << "the same output from run to run";
}

// A sound block of no samples (the fuzzer's find) adds no bytes in any codec.
TEST(SampleEncoder, NoSamplesAddNothing) {
  for (const Codec codec : {Codec::pcm_u8, Codec::pcm_s16, Codec::alaw, Codec::mulaw}) {
    SCOPED_TRACE(static_cast<int>(codec));
    voc::SampleEncoder encoder(codec, 1, false);
    std::vector<std::uint8_t> out;
    encoder.encode({}, out);
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace vplay::testing
