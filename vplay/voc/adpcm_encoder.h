// Encoders of the sound card's ADPCM codecs: each chooses codes by a search over the decoder's
// own states (sample and step), so the decoded sound comes as close to the source as the codec
// allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "voc/codecs.h"

namespace vplay::voc {

// How many candidate decoder states the search keeps after each code. At 16 it comes within
// 0.4 dB (SNR) of 64 on speech, in under a quarter of the time.
inline constexpr int kDefaultAdpcmBeam = 16;

// Encodes one channel layout of one ADPCM codec (adpcm4, adpcm3, adpcm2 or adpcm16) as a byte
// stream. The state carries over between calls, so a long sound may be given in pieces and split
// into a sound block and continuations anywhere between the bytes appended.
class AdpcmEncoder {
 public:
  AdpcmEncoder(Codec codec, unsigned channels, int beam = kDefaultAdpcmBeam);
  ~AdpcmEncoder();
  AdpcmEncoder(AdpcmEncoder&&) noexcept;
  AdpcmEncoder& operator=(AdpcmEncoder&&) noexcept;

  // Starts a sound block (type 1 or 9): for the 8-bit codecs the next sample is written as the
  // block's reference byte and the decoder state restarts from it; for adpcm16 the state
  // restarts at its initial values. A continuation (type 2) does not call this.
  void start_block();
  // Encodes interleaved samples and appends the bytes decided so far to `out`. The 8-bit codecs
  // take unsigned 8-bit samples, adpcm16 signed 16-bit ones; calling the other form throws
  // std::logic_error.
  void encode(std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out);
  void encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out);
  // Appends every byte still held (the codes waiting on the search, and a last partial byte
  // filled with codes that keep the sound where it is). Call it before the block is written.
  void finish(std::vector<std::uint8_t>& out);

 private:
  friend struct AdpcmEncoderProbe;
  struct Search;
  std::unique_ptr<Search> search_;
};

}  // namespace vplay::voc
