// Encoders of the sample codecs of voice files, from signed 16-bit samples: 8-bit PCM (rounded,
// or with triangular dither), 16-bit PCM, G.711 (the exact inverse of the decoder's tables) and
// the sound card's ADPCM (through AdpcmEncoder's search).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "voc/adpcm_encoder.h"
#include "voc/codecs.h"

namespace vplay::voc {

// The A-law or µ-law code whose expansion lies nearest `sample`: every value the decoder's
// table holds gives back its code (µ-law's two zeros: the positive one).
std::uint8_t g711_code(Codec codec, std::int16_t sample);

// 16-bit samples to unsigned 8-bit ones: rounded to the nearest, or with triangular dither of
// one 8-bit step (two uniform values summed), from a fixed seed so that output repeats.
class Narrower {
 public:
  explicit Narrower(bool dither) : dither_(dither) {}
  std::uint8_t operator()(std::int16_t sample);

 private:
  std::uint32_t next_random();
  bool dither_;
  std::uint32_t random_ = 0x2545F491;
};

// Encodes interleaved signed 16-bit samples as the bytes of one codec.
class SampleEncoder {
 public:
  // `dither`: 16-bit sound narrowed to 8 bits (8-bit PCM and the 8-bit ADPCM codecs) is
  // dithered.
  SampleEncoder(Codec codec, unsigned channels, bool dither);

  // A new sound block: an ADPCM block starts again with its reference (a continuation does not).
  void start_block();
  void encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out);
  // Appends what an encoder still holds; call it before the block is closed.
  void finish(std::vector<std::uint8_t>& out);

 private:
  Codec codec_;
  Narrower narrower_;
  std::unique_ptr<AdpcmEncoder> adpcm_;
  std::vector<std::uint8_t> narrowed_;
};

}  // namespace vplay::voc
