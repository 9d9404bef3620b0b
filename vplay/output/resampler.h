// Converts interleaved 16-bit sound from one rate and channel count to another: the channels
// first (mono doubled, stereo mixed to their mean), then the rate through libsoxr at high
// quality. Fed in pieces; finish() hands out what the filter still holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "voc/stream_format.h"

struct soxr;

namespace vplay::output {

class Resampler {
 public:
  // `dither`: libsoxr's own dither when it rounds to 16 bits.
  Resampler(voc::StreamFormat from, voc::StreamFormat to, bool dither);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends the converted samples of whole frames to `out`; false with the reason in error().
  bool push(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out);
  bool finish(std::vector<std::int16_t>& out);
  std::string error() const { return error_; }

 private:
  bool resample(const std::int16_t* samples, std::size_t frames, std::vector<std::int16_t>& out);

  voc::StreamFormat from_;
  voc::StreamFormat to_;
  soxr* soxr_ = nullptr;
  std::vector<std::int16_t> mixed_;
  std::string error_;
};

}  // namespace vplay::output
