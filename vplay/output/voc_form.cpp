// The time-constant grids of version 1.10 and the choice of block form.
#include "output/voc_form.h"

#include <algorithm>
#include <cstdlib>

namespace vplay::output {
namespace {

constexpr std::uint32_t kPlainClock = 1000000;       // type 1: rate = clock / (256 - TC)
constexpr std::uint32_t kExtendedClock = 256000000;  // type 8: rate = clock / (ch × (65536 - TC))
constexpr std::uint32_t kMaxPlainDivisor = 256;
constexpr std::uint32_t kMaxExtendedDivisor = 65536;

// A divisor in [1, max] whose rate (clock / divisor, as the decoder divides) is exactly
// `rate_hz`: the rounded quotient where it is one, else the largest that is (at low rates of
// type 8 several divisors give one rate).
std::optional<std::uint32_t> exact_divisor(std::uint32_t clock, std::uint32_t rate_hz,
                                           std::uint32_t max) {
  if (rate_hz == 0) {
    return std::nullopt;
  }
  for (const std::uint64_t divisor : {(std::uint64_t{clock} + rate_hz / 2) / rate_hz,
                                      std::min<std::uint64_t>(clock / rate_hz, max)}) {
    if (divisor >= 1 && divisor <= max && clock / divisor == rate_hz) {
      return static_cast<std::uint32_t>(divisor);
    }
  }
  return std::nullopt;
}

// Of the divisors in [1, max], the one whose rate (clock / divisor) lies nearest `rate_hz`.
std::uint32_t nearest_divisor(std::uint32_t clock, std::uint32_t rate_hz, std::uint32_t max) {
  const std::uint32_t guess = clock / rate_hz;
  std::uint32_t best = max;
  for (std::uint32_t divisor = guess == 0 ? 1 : guess; divisor <= guess + 1 && divisor <= max;
       ++divisor) {
    if (std::abs(std::int64_t{clock / divisor} - rate_hz) <
        std::abs(std::int64_t{clock / best} - rate_hz)) {
      best = divisor;
    }
  }
  return best;
}

bool fits_version_110(voc::Codec codec) {
  return codec == voc::Codec::pcm_u8 || codec == voc::Codec::adpcm4 ||
         codec == voc::Codec::adpcm3 || codec == voc::Codec::adpcm2;
}

}  // namespace

std::optional<std::uint8_t> time_constant_for(std::uint32_t rate_hz) {
  const auto divisor = exact_divisor(kPlainClock, rate_hz, kMaxPlainDivisor);
  if (!divisor) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(kMaxPlainDivisor - *divisor);
}

std::optional<std::uint16_t> extended_time_constant_for(std::uint32_t rate_hz, unsigned channels) {
  const auto divisor = exact_divisor(kExtendedClock / channels, rate_hz, kMaxExtendedDivisor);
  if (!divisor || rate_hz > voc::kMaxRateHz) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(kMaxExtendedDivisor - *divisor);
}

std::uint32_t nearest_grid_rate(std::uint32_t rate_hz, unsigned channels) {
  // Within the rates a block may have, the nearest grid rate lies within them too.
  rate_hz = std::clamp<std::uint32_t>(rate_hz, 1, voc::kMaxRateHz);
  if (channels == 1) {
    return kPlainClock / nearest_divisor(kPlainClock, rate_hz, kMaxPlainDivisor);
  }
  const std::uint32_t clock = kExtendedClock / channels;
  return clock / nearest_divisor(clock, rate_hz, kMaxExtendedDivisor);
}

std::uint16_t version_for(SoundBlockKind kind) {
  return kind == SoundBlockKind::new_format ? kVersion120 : kVersion110;
}

FormChoice choose_sound_form(const voc::SoundFormat& format, bool classic) {
  const std::uint32_t rate = format.stream.rate_hz;
  if (fits_version_110(format.codec)) {
    if (format.stream.channels == 1) {
      if (const auto tc = time_constant_for(rate)) {
        return {SoundForm{SoundBlockKind::plain, *tc, 0}, ""};
      }
    } else if (const auto tc16 = extended_time_constant_for(rate, format.stream.channels)) {
      const std::uint8_t tc = time_constant_for(nearest_grid_rate(rate, 1)).value_or(0);
      return {SoundForm{SoundBlockKind::extended, tc, *tc16}, ""};
    }
    if (classic) {
      return {std::nullopt, std::to_string(rate) + " Hz is not a rate version 1.10 blocks hold"};
    }
  } else if (classic) {
    return {std::nullopt, "version 1.10 blocks cannot hold " +
                              std::string(voc::codec_name(format.codec)) +
                              ": choose --codec pcm8, adpcm4, adpcm3 or adpcm2"};
  }
  return {SoundForm{}, ""};
}

}  // namespace vplay::output
