// The block form of a voice file's sound as a table over codec, rate, channels and --classic;
// the time-constant grids and the rate --classic moves to.
#include "output/voc_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vplay::testing {
namespace {

using output::SoundBlockKind;
using voc::Codec;

// Each row fixes the block kind expected for one format. The numbers come from the grids: 10000 Hz
// mono gives 256 - 1000000 / 10000 = 156, and 16000 Hz stereo gives 65536 - 256000000 / (2 *
// 16000) = 57536.
TEST(VocForm, EachCodecRateAndLayoutTakesTheMostReadableExactForm) {
  struct Row {
    std::string name;
    voc::SoundFormat format;
    bool classic;
    std::optional<SoundBlockKind> kind;  // nullopt: refused
    // 0 is a real time constant, that of the 3906 Hz row, so "not checked" has to be a negative
    // number and the field a signed int.
    int time_constant = -1;              // checked where >= 0
    int extended_time_constant = -1;
  };
  const std::vector<Row> rows = {
      {"pcm8_on_the_grid", {{10000, 1}, Codec::pcm_u8}, false, SoundBlockKind::plain, 156},
      {"pcm8_lowest_rate", {{3906, 1}, Codec::pcm_u8}, false, SoundBlockKind::plain, 0},
      {"pcm8_highest_rate", {{1000000, 1}, Codec::pcm_u8}, false, SoundBlockKind::plain, 255},
      {"adpcm_on_the_grid", {{11111, 1}, Codec::adpcm3}, false, SoundBlockKind::plain, 166},
      {"pcm8_off_the_grid", {{11025, 1}, Codec::pcm_u8}, false, SoundBlockKind::new_format},
      {"pcm8_below_the_grid", {{3000, 1}, Codec::pcm_u8}, false, SoundBlockKind::new_format},
      {"stereo_on_the_extended_grid",
       {{16000, 2}, Codec::pcm_u8},
       false,
       SoundBlockKind::extended,
       -1,
       65536 - 8000},
      {"stereo_off_the_extended_grid",
       {{22050, 2}, Codec::adpcm4},
       false,
       SoundBlockKind::new_format},
      {"pcm16_needs_type_9", {{10000, 1}, Codec::pcm_s16}, false, SoundBlockKind::new_format},
      {"alaw_needs_type_9", {{8000, 1}, Codec::alaw}, false, SoundBlockKind::new_format},
      {"mulaw_needs_type_9", {{8000, 2}, Codec::mulaw}, false, SoundBlockKind::new_format},
      {"adpcm16_needs_type_9", {{10000, 1}, Codec::adpcm16}, false, SoundBlockKind::new_format},
      {"classic_on_the_grid", {{10000, 1}, Codec::adpcm2}, true, SoundBlockKind::plain, 156},
      {"classic_stereo", {{16000, 2}, Codec::pcm_u8}, true, SoundBlockKind::extended},
      {"classic_off_the_grid_is_the_callers_to_move",
       {{11025, 1}, Codec::pcm_u8},
       true,
       std::nullopt},
      {"classic_refuses_pcm16", {{10000, 1}, Codec::pcm_s16}, true, std::nullopt},
      {"classic_refuses_alaw", {{10000, 1}, Codec::alaw}, true, std::nullopt},
      {"classic_refuses_adpcm16", {{10000, 1}, Codec::adpcm16}, true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const output::FormChoice choice = output::choose_sound_form(row.format, row.classic);
    // This has to be an ASSERT: the lines below dereference both optionals, which holds only while
    // the two agree on whether there is a form.
    ASSERT_EQ(choice.form.has_value(), row.kind.has_value()) << choice.refusal;
    // A refused row has no form to compare, but it must still carry a reason.
    if (!choice.form) {
      EXPECT_FALSE(choice.refusal.empty());
      continue;
    }
    EXPECT_EQ(choice.form->kind, *row.kind);
    if (row.time_constant >= 0) {
      EXPECT_EQ(choice.form->time_constant, row.time_constant);
    }
    if (row.extended_time_constant >= 0) {
      EXPECT_EQ(choice.form->extended_time_constant, row.extended_time_constant);
    }
  }
  // The refusal has to name the codec it refuses, not just be non-empty.
  EXPECT_NE(
      output::choose_sound_form({{10000, 1}, Codec::pcm_s16}, true).refusal.find("16-bit PCM"),
      std::string::npos);
}

TEST(VocForm, GridRatesGiveBackTheirTimeConstantsExactly) {
  // Every type 1 time constant's rate is on the grid and gives that constant back.
  for (int tc = 0; tc < 256; ++tc) {
    // The division truncates, as the grid does: constant 0 gives 1000000 / 256 = 3906 and constant
    // 255 gives 1000000. No two constants share a rate, so the exact constant can be asked for
    // here.
    const std::uint32_t rate = 1000000 / (256 - tc);
    EXPECT_EQ(output::time_constant_for(rate), tc) << rate;
    // A rate already on the grid is its own nearest, so --classic leaves it unmoved.
    EXPECT_EQ(output::nearest_grid_rate(rate, 1), rate);
  }
  // Type 8's rates: one that some constant gives is found (not always that constant, as at
  // low rates several give one rate).
  const auto extended_rate = [](std::uint32_t tc16, unsigned channels) {
    // The channel count is part of the divisor: constant 57536 stands for 32000 Hz in mono and
    // 16000 Hz in stereo.
    return 256000000 / (channels * (65536 - tc16));
  };
  for (const unsigned channels : {1u, 2u}) {
    // The constants run from the slowest rate up to 65280, whose divisor of 256 gives 1000000 Hz
    // in mono. Near the low end neighbours collide: constants 1000 and 999 both truncate to 3966
    // Hz in mono.
    for (const std::uint32_t tc16 : {0u, 1000u, 40000u, 57536u, 65535u - 255u}) {
      const std::uint32_t rate = extended_rate(tc16, channels);
      const auto found = output::extended_time_constant_for(rate, channels);
      ASSERT_TRUE(found) << rate;
      // The found constant is turned back into a rate and the rates compared, so a different
      // constant for the same rate passes.
      EXPECT_EQ(extended_rate(*found, channels), rate);
    }
  }
  // 11025 Hz falls between two neighbours, 1000000 / 91 = 10989 and 1000000 / 90 = 11111.
  EXPECT_FALSE(output::time_constant_for(11025));
  EXPECT_FALSE(output::time_constant_for(2000));  // below TC 0's 3906 Hz
  // In stereo, the divisors 5805 and 5804 give 22049 and 22053 Hz, which leaves 22050 out.
  EXPECT_FALSE(output::extended_time_constant_for(22050, 2));
  EXPECT_FALSE(output::extended_time_constant_for(1500000, 2));  // above the highest rate
}

TEST(VocForm, ClassicMovesARateToTheNearestOnTheGrid) {
  struct Row {
    std::uint32_t rate;
    unsigned channels;
    std::uint32_t nearest;
  };
  // Mono rates move on type 1's grid, stereo ones on type 8's finer one. So 22050 Hz goes to 22222
  // in mono (172 away, against 311 for 21739) but to 22049 in stereo. Rates beyond either end take
  // the end: 1000 becomes 3906, and 5 in stereo becomes 256000000 / 131072 = 1953.
  const std::vector<Row> rows = {
      {11025, 1, 10989},     {22050, 1, 22222},     {44100, 1, 43478}, {8000, 1, 8000},
      {1000, 1, 3906},       {2000000, 1, 1000000}, {22050, 2, 22049}, {44100, 2, 44107},
      {1000000, 2, 1000000}, {5, 2, 1953},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(output::nearest_grid_rate(row.rate, row.channels), row.nearest)
        << row.rate << " Hz, " << row.channels << " channels";
  }
}

}  // namespace
}  // namespace vplay::testing
