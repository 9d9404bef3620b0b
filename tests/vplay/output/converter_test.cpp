// The converter: frames in the target format pass untouched, others are resampled and
// remixed, and runs of any length and rate give exactly the frames their time accounts for.
#include <gtest/gtest.h>

#include <numeric>

#include "output/converter.h"

namespace vplay::testing {
namespace {

using voc::StreamFormat;

struct Collected {
  std::vector<std::int16_t> samples;
  std::size_t frames = 0;
};

output::Converter collecting(StreamFormat target, Collected& out) {
  return output::Converter(target, [&out, target](const std::int16_t* samples, std::size_t frames) {
    out.samples.insert(out.samples.end(), samples, samples + frames * target.channels);
    out.frames += frames;
    return true;
  });
}

TEST(Converter, TargetFormatPassesThroughUntouched) {
  Collected out;
  auto converter = collecting({8000, 2}, out);
  const std::vector<std::int16_t> frames = {1, -1, 32767, -32768};
  ASSERT_TRUE(converter.push(frames.data(), 2, {8000, 2}));
  ASSERT_TRUE(converter.flush());
  EXPECT_EQ(out.samples, frames);
}

TEST(Converter, ResamplesAndRemixesBetweenTheKnownFrames) {
  Collected out;
  auto converter = collecting({8000, 2}, out);
  // 4000 Hz mono to 8000 Hz stereo: every second output frame lies halfway between two inputs.
  const std::vector<std::int16_t> mono = {0, 1000, 2000, 3000};
  ASSERT_TRUE(converter.push(mono.data(), 2, {4000, 1}));
  ASSERT_TRUE(converter.push(mono.data() + 2, 2, {4000, 1}));
  ASSERT_TRUE(converter.flush());
  const std::vector<std::int16_t> expected = {0,    0,    500,  500,  1000, 1000, 1500, 1500,
                                              2000, 2000, 2500, 2500, 3000, 3000, 3000, 3000};
  EXPECT_EQ(out.samples, expected);
  // Stereo to mono takes the mean of the channels.
  Collected mixed;
  auto to_mono = collecting({8000, 1}, mixed);
  const std::vector<std::int16_t> stereo = {100, 300, -32768, -32768};
  ASSERT_TRUE(to_mono.push(stereo.data(), 2, {8000, 2}));
  ASSERT_TRUE(to_mono.flush());
  EXPECT_EQ(mixed.samples, (std::vector<std::int16_t>{200, -32768}));
}

TEST(Converter, ToALowerRateEachFrameIsTheMeanOfWhatItSpans) {
  // A tone at 8 kHz sampled at 16 kHz is beyond what 8 kHz can hold: it fades, rather than
  // folding back as a tone of its own. A steady level keeps its value.
  Collected out;
  auto converter = collecting({8000, 1}, out);
  std::vector<std::int16_t> tone;
  for (int i = 0; i < 1000; ++i) {
    tone.push_back(i % 2 ? -1000 : 1000);
  }
  const std::vector<std::int16_t> level(300, 777);
  ASSERT_TRUE(converter.push(tone.data(), 333, {16000, 1}));
  ASSERT_TRUE(converter.push(tone.data() + 333, 667, {16000, 1}));
  ASSERT_TRUE(converter.push(level.data(), 300, {24000, 1}));
  ASSERT_TRUE(converter.flush());
  ASSERT_EQ(out.frames, 500u + 100u);
  EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.begin() + 500,
                          [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(std::all_of(out.samples.begin() + 500, out.samples.end(),
                          [](std::int16_t s) { return s == 777; }));
}

TEST(Converter, FractionsOfAFrameCarryOverBetweenRuns) {
  // 20,000 one-frame runs alternating 8000 and 11000 Hz: 10,000 + 10,000 * 8 / 11 frames.
  Collected out;
  auto converter = collecting({8000, 1}, out);
  const std::int16_t frame = 1000;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(converter.push(&frame, 1, {i % 2 ? 11000u : 8000u, 1}));
  }
  ASSERT_TRUE(converter.flush());
  EXPECT_NEAR(double(out.frames), 10000 + 10000 * 8.0 / 11, 1);
  EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(),
                          [](std::int16_t s) { return s == 1000; }));
}

TEST(Converter, ExtremeRatesCostOnlyTheirFrames) {
  // A 1 Hz run into 48 kHz: exactly 48,000 frames per input frame, whatever the pieces.
  Collected out;
  auto converter = collecting({48000, 1}, out);
  const std::vector<std::int16_t> frames(5, 7);
  ASSERT_TRUE(converter.push(frames.data(), 2, {1, 1}));
  ASSERT_TRUE(converter.push(frames.data(), 3, {1, 1}));
  ASSERT_TRUE(converter.push(frames.data(), 1, {1000000, 1}));  // 0.048 frames
  ASSERT_TRUE(converter.flush());
  EXPECT_EQ(out.frames, 5u * 48000);
}

TEST(Converter, StopsWhenTheSinkRefuses) {
  std::size_t calls = 0;
  output::Converter converter({8000, 1}, [&](const std::int16_t*, std::size_t) {
    ++calls;
    return false;
  });
  const std::vector<std::int16_t> frames(100000, 1);
  EXPECT_FALSE(converter.push(frames.data(), frames.size(), {4000, 1}));
  EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace vplay::testing
