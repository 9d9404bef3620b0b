// The nibbles of the 16-bit ADPCM codec, decoded with the step and the sample as two chains
// side by side and every bound tested without a branch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voc/codecs.h"

namespace vplay::voc {

// Decodes the 2 * `n` nibbles of `n` bytes into `out`, high nibble first. In mono both
// nibbles follow `states[0]`; in stereo the high nibble follows `states[0]` (left) and the low
// one `states[1]` (right). The states carry over to the next call.
void decode_adpcm16_nibbles(const std::uint8_t* in, std::size_t n, unsigned channels,
                            Adpcm16State* states, std::int16_t* out);

// The state after each of the 16 nibbles from `state`, by the rule as written: the encoder's
// search tries them all.
void adpcm16_children(const Adpcm16State& state, Adpcm16State* children);

}  // namespace vplay::voc
