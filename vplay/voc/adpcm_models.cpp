// The moves of the 8-bit ADPCM codecs, worked out once from the decoder's own rule, and how
// finely the search groups their states.
#include "voc/adpcm_models.h"

#include <bit>
#include <initializer_list>

namespace vplay::voc::adpcm_model {
namespace {

// The moves of one 8-bit codec from its code layouts and its greatest step.
Adpcm8Rules make_rules(std::initializer_list<CodeLayout> layouts, int step_max) {
  Adpcm8Rules rules;
  unsigned shift = 8;
  for (const CodeLayout& layout : layouts) {
    const unsigned place = rules.positions++;
    shift -= layout.magnitude_bits + 1;
    rules.shift[place] = shift;
    rules.codes[place] = 2u << layout.magnitude_bits;
    for (unsigned log_step = 0; log_step < kSteps; ++log_step) {
      for (unsigned code = 0; code < rules.codes[place]; ++code) {
        // Far from both bounds, the sample moves by the code's exact difference.
        Adpcm8State state{128, std::min(1 << log_step, step_max)};
        const int magnitude = static_cast<int>(code & ((1u << layout.magnitude_bits) - 1));
        adpcm8_apply(state, (code >> layout.magnitude_bits) & 1, magnitude,
                     layout.grows_from > 0 && magnitude >= layout.grows_from, step_max);
        rules.moves[place][log_step][code] = {
            static_cast<std::int16_t>(state.sample - 128),
            static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(state.step)))};
      }
    }
  }
  return rules;
}

}  // namespace

unsigned merge_shift(int coarse, int beam, int lowest) {
  const int fine_groups = std::bit_width(static_cast<unsigned>(beam)) - 1;
  return static_cast<unsigned>(std::clamp(coarse + 4 - fine_groups, lowest, 15));
}

unsigned adpcm8_merge_shift(Codec codec, int beam) {
  const int coarse = codec == Codec::adpcm4 ? 1 : codec == Codec::adpcm3 ? 3 : 2;
  return std::min(7u, merge_shift(coarse, beam, 0));
}

const Adpcm8Rules& rules_for(Codec codec) {
  static const Adpcm8Rules four_bit = make_rules({{3, 5}, {3, 5}}, 8);
  static const Adpcm8Rules three_bit = make_rules({{2, 3}, {2, 3}, {1, 0}}, 16);
  static const Adpcm8Rules two_bit = make_rules({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 32);
  return codec == Codec::adpcm4 ? four_bit : codec == Codec::adpcm3 ? three_bit : two_bit;
}

}  // namespace vplay::voc::adpcm_model
