// The codes of the sound card's 8-bit ADPCM codecs, decoded a byte at a time: the step runs
// ahead by byte tables, the samples follow by a parallel prefix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voc/codecs.h"

namespace vplay::voc {

// Decodes the codes of `n` bytes of one of the 8-bit ADPCM codecs (no reference byte) from
// `state`, which carries over to the next call; returns the samples written to `out`.
std::size_t decode_adpcm8_codes(Codec codec, const std::uint8_t* in, std::size_t n,
                                Adpcm8State& state, std::int16_t* out);

}  // namespace vplay::voc
