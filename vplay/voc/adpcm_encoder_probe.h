// A look inside the ADPCM encoders for tests and benchmarks: the samples the encoder expects
// its codes to decode to.
#pragma once

#include <vector>

#include "voc/adpcm_encoder.h"

namespace vplay::voc {

struct AdpcmEncoderProbe {
  // From now on the encoder keeps the decoded sample of every code it decides (and of each
  // reference byte): 0 … 255 for the 8-bit codecs, signed for adpcm16.
  static void keep_decoded(AdpcmEncoder& encoder);
  // Those samples, interleaved as the decoder outputs them.
  static std::vector<int> decoded(const AdpcmEncoder& encoder);
};

}  // namespace vplay::voc
