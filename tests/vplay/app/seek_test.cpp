// Where a seek lands: clamped to the file's start and end, refused backwards on a stream; and
// the frame playback goes on from, across repeats and changes of rate.
#include <gtest/gtest.h>

#include <numeric>

#include "app/seek.h"
#include "voc/decoder.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

TEST(Seek, LandsWithinTheFile) {
  struct Case {
    const char* what;
    double position;
    double step;
    std::optional<double> length;
    bool can_go_back;
    std::optional<double> target;
  };
  const Case cases[] = {
      {"forth", 10, 5, 30, true, 15},
      {"back", 10, -5, 30, true, 5},
      {"back past the start", 2, -5, 30, true, 0},
      {"forth past the end", 28, 5, 30, true, 30},
      {"two keys at once", 10, -10, 30, true, 0},
      {"at the start, back does not move", 0, -5, 30, true, std::nullopt},
      {"a stream goes forth", 10, 5, std::nullopt, false, 15},
      {"a stream does not go back", 10, -5, std::nullopt, false, std::nullopt},
      {"endless: no end to clamp to", 1e6, 5, std::nullopt, true, 1e6 + 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::seek_target(c.position, c.step, c.length, c.can_go_back), c.target) << c.what;
  }
}

std::vector<std::int16_t> ramp(std::int16_t first, std::size_t count) {
  std::vector<std::int16_t> values(count);
  std::iota(values.begin(), values.end(), first);
  return values;
}

// The first sample played after a seek to `target_frames` at 8 kHz: the chunks before it are
// decoded and dropped; 0 past the end.
std::int16_t first_after_seek(const samples::Bytes& file, std::uint64_t target_frames) {
  constexpr std::uint32_t kDeviceRateHz = 8000;
  voc::MemoryReader reader(file);
  voc::Decoder decoder(reader);
  EXPECT_FALSE(decoder.open());
  voc::FrameClock clock(kDeviceRateHz);
  std::vector<std::int16_t> chunk(2 * 1024);
  while (const std::size_t count = decoder.read(chunk.data(), 1024)) {
    const std::size_t dropped =
        app::frames_before(clock, count, decoder.format().rate_hz, target_frames, kDeviceRateHz);
    if (dropped < count) {
      return chunk[dropped];
    }
  }
  return 0;
}

TEST(Seek, GoesOnFromTheTargetFrameAcrossRepeatsAndRates) {
  // 4000 frames at 8 kHz (device frames 0 to 3999), then three passes of 1000 frames at
  // 4 kHz, two device frames each (4000 to 5999, 6000 to 7999, 8000 to 9999), then 11025 Hz.
  using voc::Codec;
  const samples::Bytes file =
      samples::VocBuilder()
          .sound_new(8000, 16, 1, 4, samples::encode(Codec::pcm_s16, ramp(1, 4000)))
          .repeat_start(2)
          .sound_new(4000, 16, 1, 4, samples::encode(Codec::pcm_s16, ramp(10001, 1000)))
          .repeat_end()
          .sound_new(11025, 16, 1, 4, samples::encode(Codec::pcm_s16, ramp(20001, 11025)))
          .bytes();
  const std::vector<std::pair<std::uint64_t, std::int16_t>> rows = {
      {0, 1},        {1023, 1024},  {1024, 1025},   {3999, 4000},
      {4000, 10001}, {4001, 10002},  // a 4 kHz frame spans two device frames
      {7000, 10501},                 // the second pass
      {9998, 11000}, {9999, 20001}, {10000, 20001}, {18000, 0},  // the end
  };
  for (const auto& [target, sample] : rows) {
    EXPECT_EQ(first_after_seek(file, target), sample) << target;
  }
}

}  // namespace
}  // namespace vplay::testing
