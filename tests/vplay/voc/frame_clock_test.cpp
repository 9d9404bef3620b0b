// The frame clock that the converter and the scan share: pieces of a run count as the whole,
// fractions carry over at a change of rate, further passes of a repeated body count as their
// replay would, and counts saturate.
#include <gtest/gtest.h>

#include <vector>

#include "voc/stream_format.h"

namespace vplay::testing {
namespace {

using voc::FrameClock;

struct Run {
  std::uint64_t frames;
  std::uint32_t rate_hz;
};

void advance(FrameClock& clock, const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    clock.advance(run.frames, run.rate_hz);
  }
}

TEST(FrameClock, PiecesOfARunCountAsTheWhole) {
  FrameClock whole(44100);
  FrameClock pieces(44100);
  whole.advance(1000, 11025);
  for (int i = 0; i < 1000; ++i) {
    pieces.advance(1, 11025);
  }
  EXPECT_EQ(whole.frames(), 4000u);
  EXPECT_EQ(pieces.frames(), 4000u);
}

TEST(FrameClock, FractionsCarryOverAChangeOfRate) {
  // 1/2 frame at each run of one frame at 20 kHz, into 10 kHz: 100 runs make 50 frames, and
  // the runs at 10 kHz between them lose nothing.
  FrameClock clock(10000);
  for (int i = 0; i < 100; ++i) {
    clock.advance(1, 20000);
    clock.advance(1, 10000);
  }
  EXPECT_EQ(clock.frames(), 150u);
}

struct RepeatCase {
  const char* name;
  std::vector<Run> before;  // the runs before the repeat
  std::vector<Run> body;    // consecutive runs of one rate merged, as the scan counts them
  std::uint64_t further_passes;
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
  *out << c.name;
}

class FrameClockRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(FrameClockRepeat, CountsAsTheReplayedPassesWould) {
  const RepeatCase& c = GetParam();
  for (const std::uint32_t target : {8000u, 10000u, 11025u, 44100u}) {
    FrameClock replayed(target);
    advance(replayed, c.before);
    for (std::uint64_t pass = 0; pass <= c.further_passes; ++pass) {
      advance(replayed, c.body);
    }
    FrameClock counted(target);
    advance(counted, c.before);
    advance(counted, c.body);
    FrameClock rest(target);
    advance(rest, {c.body.begin() + 1, c.body.end()});
    counted.repeat(c.body[0].frames, c.body[0].rate_hz, rest, c.further_passes);
    EXPECT_EQ(counted.frames(), replayed.frames()) << "at " << target << " Hz";
    // Both go on alike after the loop.
    replayed.advance(7, 6666);
    counted.advance(7, 6666);
    EXPECT_EQ(counted.frames(), replayed.frames()) << "after the loop, at " << target << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FrameClockRepeat,
    ::testing::Values(
        RepeatCase{"one_run", {{10, 20000}}, {{3, 6666}}, 1000},
        RepeatCase{"one_run_continuing_the_run_before", {{5, 6666}}, {{3, 6666}}, 999},
        RepeatCase{"two_rates", {{10, 20000}}, {{7, 6666}, {4, 20000}}, 2},
        RepeatCase{"opens_at_the_rate_before", {{10, 10000}}, {{3, 10000}, {5, 8000}}, 300},
        RepeatCase{"first_and_last_run_share_a_rate",
                   {{1, 11025}},
                   {{3, 7042}, {2, 10989}, {5, 7042}},
                   77},
        RepeatCase{"no_further_pass", {{1, 8000}}, {{3, 7042}, {2, 10989}}, 0},
        RepeatCase{"many_alternating_runs",
                   {},
                   {{1, 10000}, {1, 20000}, {1, 10000}, {1, 20000}, {3, 6410}, {1, 10000}},
                   4000},
        RepeatCase{"odd_rates", {{3, 3906}}, {{13, 3921}, {11, 22222}, {1, 3906}}, 65534}),
    [](const auto& info) { return info.param.name; });

TEST(FrameClock, SaturatesInsteadOfOverflowing) {
  FrameClock clock(1000000);
  clock.advance(1, 1);
  EXPECT_FALSE(clock.saturated());
  EXPECT_EQ(clock.frames(), 1000000u);
  clock.repeat(std::uint64_t{1} << 40, 1, FrameClock(1000000), 65534);
  EXPECT_TRUE(clock.saturated());
  EXPECT_EQ(clock.frames(), UINT64_MAX);
  clock.advance(5, 8000);
  EXPECT_EQ(clock.frames(), UINT64_MAX);
}

}  // namespace
}  // namespace vplay::testing
