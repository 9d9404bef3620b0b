// The nibbles of the 16-bit ADPCM codec, decoded with the step and the sample as two chains
// side by side and every bound tested without a branch.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "voc/codecs.h"

namespace vplay::voc {

// Decodes the 2 * `n` nibbles of `n` bytes into `out`, high nibble first. In mono both
// nibbles follow `states[0]`; in stereo the high nibble follows `states[0]` (left) and the low
// one `states[1]` (right). The states carry over to the next call.
void decode_adpcm16_nibbles(const std::uint8_t* in, std::size_t n, unsigned channels,
                            Adpcm16State* states, std::int16_t* out);

// The rule's factors of the step by magnitude, and the step's bounds.
inline constexpr std::array<int, 8> kAdpcm16StepFactor{230, 230, 230, 230, 307, 409, 512, 614};
inline constexpr int kAdpcm16MinStep = 511;
inline constexpr int kAdpcm16MaxStep = 32767;

// One nibble by the rule as written, for the encoder's search: applies it to `state` and
// returns the new sample.
inline int adpcm16_apply(Adpcm16State& state, unsigned nibble) {
  const int magnitude = static_cast<int>(nibble & 7);
  const int diff = ((2 * magnitude + 1) * state.step) >> 3;
  const int decayed = (state.sample * 254) >> 8;
  state.sample = std::clamp(nibble & 8 ? decayed - diff : decayed + diff, -32768, 32767);
  state.step = std::clamp((kAdpcm16StepFactor[magnitude] * state.step) >> 8, kAdpcm16MinStep,
                          kAdpcm16MaxStep);
  return state.sample;
}

}  // namespace vplay::voc
