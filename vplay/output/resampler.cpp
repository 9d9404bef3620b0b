// Channel mixing and libsoxr's resampling.
#include "output/resampler.h"

#include <soxr.h>

#include <algorithm>

namespace vplay::output {

// Changes the channel count first and the rate second, so libsoxr only ever sees the output's
// channel count. When both rates are equal no soxr handle is made, and push() appends the mixed
// samples directly. Otherwise push() and finish() both go through resample(), and finish() must
// come last, since it tells the filter that no more input follows.
Resampler::Resampler(voc::StreamFormat from, voc::StreamFormat to, bool dither)
    : from_(from), to_(to) {
  if (from.rate_hz == to.rate_hz) {
    return;
  }
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  if (!dither) {
    io.flags |= SOXR_NO_DITHER;
  }
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t failure = nullptr;
  soxr_ = soxr_create(from.rate_hz, to.rate_hz, to.channels, &failure, &io, &quality, nullptr);
  if (failure) {
    error_ = failure;
    soxr_ = nullptr;
  }
}

Resampler::~Resampler() {
  soxr_delete(soxr_);
}

bool Resampler::push(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out) {
  const std::size_t frames = samples.size() / from_.channels;
  const std::int16_t* mixed = samples.data();
  if (from_.channels != to_.channels) {
    mixed_.resize(frames * to_.channels);
    for (std::size_t i = 0; i < frames; ++i) {
      if (to_.channels == 2) {
        mixed_[2 * i] = mixed_[2 * i + 1] = samples[i];
      } else {
        // The sum is an int, so two samples cannot overflow it; the shift rounds down: 5 and 8
        // give 6, -3 and -4 give -4.
        mixed_[i] = static_cast<std::int16_t>((samples[2 * i] + samples[2 * i + 1]) >> 1);
      }
    }
    mixed = mixed_.data();
  }
  // No handle means either equal rates or a failed creation; only the latter left a text in
  // error_.
  if (!soxr_) {
    if (!error_.empty()) {
      return false;
    }
    out.insert(out.end(), mixed, mixed + frames * to_.channels);
    return true;
  }
  return resample(mixed, frames, out);
}

bool Resampler::finish(std::vector<std::int16_t>& out) {
  return !soxr_ || resample(nullptr, 0, out);
}

bool Resampler::resample(const std::int16_t* samples, std::size_t frames,
                         std::vector<std::int16_t>& out) {
  // Room for what the frames make at the new rate, and more for what the filter held.
  const std::size_t room = std::size_t(double(frames) * to_.rate_hz / from_.rate_hz) + 4096;
  // With input, this runs until libsoxr has taken all frames; with null samples, until a call
  // makes nothing. Each pass grows `out` by the full room, then trims it to what was made.
  do {
    const std::size_t start = out.size();
    out.resize(start + room * to_.channels);
    std::size_t taken = 0;
    std::size_t made = 0;
    if (const soxr_error_t failure =
            soxr_process(soxr_, samples, frames, &taken, out.data() + start, room, &made)) {
      error_ = failure;
      return false;
    }
    out.resize(start + made * to_.channels);
    if (samples) {
      samples += taken * to_.channels;
      frames -= taken;
    } else if (made == 0) {
      break;  // the filter is empty
    }
  } while (frames > 0 || !samples);
  return true;
}

}  // namespace vplay::output
