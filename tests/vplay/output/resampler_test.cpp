// The --voc converter: channels mixed exactly, and libsoxr's resampling of a tone fed in pieces
// keeping its length and its shape.
#include "output/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vplay::testing {
namespace {

std::vector<std::int16_t> tone(std::uint32_t rate_hz, std::size_t frames, double hz) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    samples.push_back(std::int16_t(
        std::lround(16000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate_hz))));
  }
  return samples;
}

TEST(Resampler, ChannelsAreMixedExactlyAtOneRate) {
  output::Resampler down({8000, 2}, {8000, 1}, true);
  output::Resampler up({8000, 1}, {8000, 2}, true);
  const std::vector<std::int16_t> stereo = {100, 300, -32768, -32767, 32767, 32767, 5, -6};
  std::vector<std::int16_t> mono;
  ASSERT_TRUE(down.push(stereo, mono));
  ASSERT_TRUE(down.finish(mono));
  EXPECT_EQ(mono, (std::vector<std::int16_t>{200, -32768, 32767, -1}));
  std::vector<std::int16_t> doubled;
  ASSERT_TRUE(up.push(mono, doubled));
  EXPECT_EQ(doubled, (std::vector<std::int16_t>{200, 200, -32768, -32768, 32767, 32767, -1, -1}));
}

TEST(Resampler, AToneKeepsItsLengthAndShapeAtAnotherRate) {
  struct Row {
    std::uint32_t from;
    std::uint32_t to;
  };
  for (const Row row : {Row{44100, 22050}, Row{11025, 48000}, Row{22050, 22222}}) {
    SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
    output::Resampler resampler({row.from, 1}, {row.to, 1}, false);
    const std::vector<std::int16_t> in = tone(row.from, row.from, 440);  // one second
    std::vector<std::int16_t> out;
    for (std::size_t at = 0; at < in.size(); at += 1000) {  // in pieces
      const std::size_t count = std::min<std::size_t>(1000, in.size() - at);
      ASSERT_TRUE(resampler.push({in.data() + at, count}, out));
    }
    ASSERT_TRUE(resampler.finish(out));
    EXPECT_NEAR(double(out.size()), row.to, 2.0);
    // Away from the ends, the tone as it would be sampled at the new rate.
    const std::vector<std::int16_t> expected = tone(row.to, out.size(), 440);
    double error = 0;
    for (std::size_t i = row.to / 10; i < out.size() - row.to / 10; ++i) {
      error = std::max(error, std::abs(double(out[i]) - expected[i]));
    }
    EXPECT_LT(error, 16) << "of a peak of 16000";
  }
}

}  // namespace
}  // namespace vplay::testing
