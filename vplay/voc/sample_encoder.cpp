// Sample encoding: the G.711 inverse tables, narrowing to 8 bits, and each codec's bytes.
#include "voc/sample_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace vplay::voc {
namespace {

// For every 16-bit value, the code whose expansion lies nearest (on a tie, the lower value's).
class InverseTable {
 public:
  // Sorts the codec's 256 expansions by value, then sweeps the 16-bit range upwards once, so that
  // each later lookup is a single array read.
  explicit InverseTable(Codec codec) {
    const auto& table = g711_table(codec);
    struct Level {
      int value;
      std::uint8_t code;
    };
    std::vector<Level> levels;
    for (int code = 0; code < 256; ++code) {
      levels.push_back({table[code], static_cast<std::uint8_t>(code)});
    }
    // Of equal values (µ-law's two zeros) the higher code, the positive zero, is kept.
    std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) {
      return a.value != b.value ? a.value < b.value : a.code > b.code;
    });
    // std::unique keeps the first of each run of equals, so which code survives rests on the
    // sort's second key.
    levels.erase(std::unique(levels.begin(), levels.end(),
                             [](const Level& a, const Level& b) { return a.value == b.value; }),
                 levels.end());
    std::size_t above = 0;  // the first level at or above the value
    for (int value = -32768; value <= 32767; ++value) {
      // `above` only moves up, as the values do. It stops at the last level, so values beyond the
      // largest expansion get that level's code.
      while (above + 1 < levels.size() && levels[above].value < value) {
        ++above;
      }
      // Between levels 0 and 8, the value 4 is a tie and takes 0, while 5 takes 8.
      const bool below_nearer =
          above > 0 && value - levels[above - 1].value <= levels[above].value - value;
      codes_[value + 32768] = below_nearer ? levels[above - 1].code : levels[above].code;
    }
  }
  std::uint8_t operator()(std::int16_t sample) const { return codes_[sample + 32768]; }

 private:
  std::array<std::uint8_t, 65536> codes_{};
};

const InverseTable& inverse_table(Codec codec) {
  // Both tables are built on the first call and then shared by all encoders.
  static const InverseTable alaw(Codec::alaw);
  static const InverseTable mulaw(Codec::mulaw);
  // Any codec but A-law gets the µ-law table, so callers must pass one of these two.
  return codec == Codec::alaw ? alaw : mulaw;
}

// Decides whether adpcm_ exists. It must hold for every codec whose case in encode() uses adpcm_,
// as those cases don't check for null.
bool is_adpcm(Codec codec) {
  return has_reference_byte(codec) || codec == Codec::adpcm16;
}

}  // namespace

std::uint8_t g711_code(Codec codec, std::int16_t sample) {
  return inverse_table(codec)(sample);
}

// A xorshift step: zero would map to itself for good, so the seed must not be zero.
std::uint32_t Narrower::next_random() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

std::uint8_t Narrower::operator()(std::int16_t sample) {
  int value = sample;
  if (dither_) {
    const std::uint32_t random = next_random();
    value += int(random & 0xFF) + int(random >> 8 & 0xFF) - 255;  // triangular, ±1 step
  }
  // Adding 128 before the flooring shift rounds to nearest, halves upwards: 127 gives 128 and 128
  // gives 129. The clamp is needed even without dither: 32767 would round to 128, which becomes
  // 256 and wraps to 0.
  return static_cast<std::uint8_t>(std::clamp((value + 128) >> 8, -128, 127) + 128);
}

SampleEncoder::SampleEncoder(Codec codec, unsigned channels, bool dither)
    : codec_(codec), narrower_(dither) {
  if (is_adpcm(codec)) {
    adpcm_ = std::make_unique<AdpcmEncoder>(codec, channels);
  }
}

void SampleEncoder::start_block() {
  if (adpcm_) {
    adpcm_->start_block();
  }
}

void SampleEncoder::encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) {
  if (samples.empty()) {
    return;  // an empty block: nothing to add (and no buffer to copy from or to)
  }
  const std::size_t start = out.size();
  switch (codec_) {
    case Codec::pcm_u8:
      out.resize(start + samples.size());
      // std::ref matters: a copied narrower would advance its own random state, and every call
      // would repeat the same dither.
      std::transform(samples.begin(), samples.end(), out.begin() + std::ptrdiff_t(start),
                     std::ref(narrower_));
      return;
    case Codec::pcm_s16:
      out.resize(start + 2 * samples.size());
      // The samples are stored low byte first, so only a little-endian machine can copy them
      // whole.
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + start, samples.data(), 2 * samples.size());
      } else {
        for (std::size_t i = 0; i < samples.size(); ++i) {
          out[start + 2 * i] = static_cast<std::uint8_t>(samples[i]);
          out[start + 2 * i + 1] = static_cast<std::uint8_t>(samples[i] >> 8);
        }
      }
      return;
    case Codec::alaw:
    case Codec::mulaw: {
      const InverseTable& table = inverse_table(codec_);
      out.resize(start + samples.size());
      // std::cref spares copying the 64 KB table.
      std::transform(samples.begin(), samples.end(), out.begin() + std::ptrdiff_t(start),
                     std::cref(table));
      return;
    }
    case Codec::adpcm16:
      adpcm_->encode(samples, out);
      return;
    case Codec::adpcm4:
    case Codec::adpcm3:
    case Codec::adpcm2:
      // The buffer is a member so that its capacity is reused from call to call.
      narrowed_.resize(samples.size());
      std::transform(samples.begin(), samples.end(), narrowed_.begin(), std::ref(narrower_));
      adpcm_->encode(std::span<const std::uint8_t>(narrowed_), out);
      return;
  }
}

void SampleEncoder::finish(std::vector<std::uint8_t>& out) {
  if (adpcm_) {
    adpcm_->finish(out);
  }
}

}  // namespace vplay::voc
