// Sample codecs: the ADPCM rules of the sound card, G.711 expansion and PCM conversion.
#include "voc/codecs.h"

#include <algorithm>
#include <array>

#include "voc/adpcm16_codes.h"
#include "voc/adpcm8_codes.h"

namespace vplay::voc {
namespace {

// G.711 expansion as every audio library does it.
constexpr std::int16_t expand_alaw(std::uint8_t code) {
  // XOR with 0x55 undoes the bit flips of A-law; after it a set top bit means positive. Code 0xD5
  // gives 0x80, so segment 0 and +8, while 0x55 gives -8: no code expands to 0.
  const int a = code ^ 0x55;
  int magnitude = (a & 0x0F) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    // Segment 1 starts at 0x108 = 264, one step of 16 above the top of segment 0 (240 + 8 = 248).
    // Each further segment doubles the step, up to (240 + 264) << 6 = 32256.
    magnitude = (magnitude + 0x108) << (segment - 1);
  }
  return static_cast<std::int16_t>((a & 0x80) ? magnitude : -magnitude);
}

constexpr std::int16_t expand_mulaw(std::uint8_t code) {
  // Mu-law codes are stored complemented, so a set top bit after the inversion means negative. The
  // bias 0x84 is added before the shift and taken off after it: code 0x80 gives (120 + 132) << 7 =
  // 32256, less 132 = 32124, and both 0xFF and 0x7F give 0.
  const int u = ~code & 0xFF;
  const int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return static_cast<std::int16_t>((u & 0x80) ? (0x84 - magnitude) : (magnitude - 0x84));
}

template <std::int16_t (*expand)(std::uint8_t)>
constexpr std::array<std::int16_t, 256> make_table() {
  std::array<std::int16_t, 256> table{};
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    table[code] = expand(static_cast<std::uint8_t>(code));
  }
  return table;
}

constexpr auto kAlawTable = make_table<expand_alaw>();
constexpr auto kMulawTable = make_table<expand_mulaw>();

}  // namespace

// The cases must list exactly the enumerators of Codec: the cast does no checking, and the
// switches on a codec rely on a named value. A gap such as 5 gives nullopt.
std::optional<Codec> codec_from_value(std::uint16_t value) {
  switch (value) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 0x0200:
      return static_cast<Codec>(value);
    default:
      return std::nullopt;
  }
}

std::string_view codec_name(Codec codec) {
  switch (codec) {
    case Codec::pcm_u8:
      return "8-bit PCM";
    case Codec::adpcm4:
      return "4-bit ADPCM";
    case Codec::adpcm3:
      return "2.6-bit ADPCM";
    case Codec::adpcm2:
      return "2-bit ADPCM";
    case Codec::pcm_s16:
      return "16-bit PCM";
    case Codec::alaw:
      return "A-law";
    case Codec::mulaw:
      return "mu-law";
    case Codec::adpcm16:
      return "16-bit ADPCM";
  }
  return "unknown";
}

bool has_reference_byte(Codec codec) {
  return codec == Codec::adpcm4 || codec == Codec::adpcm3 || codec == Codec::adpcm2;
}

// Partial 16-bit samples are dropped. With a reference byte, 10 bytes of 4-bit ADPCM hold 1 + 9 *
// 2 = 19 samples; in a continuation they hold 20.
std::uint64_t sample_count(Codec codec, std::uint64_t data_bytes, bool with_reference) {
  std::uint64_t per_byte = 1;
  switch (codec) {
    case Codec::pcm_s16:
      return data_bytes / 2;
    case Codec::adpcm16:
    case Codec::adpcm4:
      per_byte = 2;
      break;
    case Codec::adpcm3:
      per_byte = 3;
      break;
    case Codec::adpcm2:
      per_byte = 4;
      break;
    default:
      return data_bytes;
  }
  if (with_reference && has_reference_byte(codec)) {
    // Zero bytes are handled apart because the unsigned `data_bytes - 1` would wrap.
    return data_bytes == 0 ? 0 : 1 + (data_bytes - 1) * per_byte;
  }
  return data_bytes * per_byte;
}

bool bits_match(Codec codec, unsigned bits) {
  switch (codec) {
    case Codec::pcm_u8:
    case Codec::alaw:
    case Codec::mulaw:
      return bits == 8;
    case Codec::adpcm4:
    case Codec::adpcm16:
      return bits == 4;
    case Codec::adpcm3:
      return bits == 2 || bits == 3;
    case Codec::adpcm2:
      return bits == 2;
    case Codec::pcm_s16:
      return bits == 16;
  }
  return false;
}

// Moves by (magnitude + 1/2) steps in integer arithmetic, clamped to 0 … 255, and only then adapts
// the step. From sample 128 and step 4, magnitude 3 adds 12 + 2 and gives 142; if it grows, the
// next step is 8 or `step_max`, whichever is less.
int adpcm8_apply(Adpcm8State& state, bool negative, int magnitude, bool grows, int step_max) {
  const int delta = magnitude * state.step + state.step / 2;
  state.sample = negative ? std::max(0, state.sample - delta) : std::min(255, state.sample + delta);
  if (magnitude == 0) {
    // The step must stay at least 1: doubling could never bring it back from 0.
    state.step = std::max(1, state.step / 2);
  } else if (grows) {
    state.step = std::min(2 * state.step, step_max);
  }
  return state.sample;
}

const std::array<std::int16_t, 256>& g711_table(Codec codec) {
  return codec == Codec::alaw ? kAlawTable : kMulawTable;
}

std::int16_t u8_to_s16(std::uint8_t sample) {
  // Maps 0 to -32768, 128 to 0 and 255 to 32512; the low byte is always 0, so the conversion can
  // be undone exactly.
  return static_cast<std::int16_t>((sample - 128) * 256);
}

// A continuation keeps both ADPCM states from the block before. The 8-bit state is not reset here,
// since decode_adpcm8 replaces it when the reference byte arrives.
void SampleDecoder::start_block(Codec codec, unsigned channels, bool continuation) {
  codec_ = codec;
  channels_ = channels;
  reference_pending_ = !continuation && has_reference_byte(codec);
  if (!continuation) {
    adpcm16_[0] = adpcm16_[1] = Adpcm16State{};
  }
}

// The inverse of sample_count, rounded down. For 4-bit ADPCM and room for 5 samples it gives 3
// bytes while the reference is pending (1 + 2 * 2 samples), else 2. A result of 0 with room left
// means that one byte would overfill it.
std::size_t SampleDecoder::bytes_fitting(std::size_t samples) const {
  switch (codec_) {
    case Codec::pcm_s16:
      return 2 * samples;
    case Codec::adpcm16:
      return samples / 2;
    case Codec::adpcm4:
    case Codec::adpcm3:
    case Codec::adpcm2: {
      const std::size_t per_byte = sample_count(codec_, 1, false);
      if (reference_pending_) {
        return samples == 0 ? 0 : 1 + (samples - 1) / per_byte;
      }
      return samples / per_byte;
    }
    default:
      return samples;
  }
}

std::size_t SampleDecoder::decode(const std::uint8_t* in, std::size_t n, std::int16_t* out,
                                  std::size_t& consumed) {
  consumed = n;
  switch (codec_) {
    case Codec::pcm_u8:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = u8_to_s16(in[i]);
      }
      return n;
    case Codec::alaw:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = kAlawTable[in[i]];
      }
      return n;
    case Codec::mulaw:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = kMulawTable[in[i]];
      }
      return n;
    case Codec::pcm_s16:
      // Clearing the lowest bit leaves an odd last byte to the caller: 5 bytes give 2 samples and
      // `consumed` 4, a single byte gives nothing.
      consumed = n & ~std::size_t{1};
      for (std::size_t i = 0; i < consumed / 2; ++i) {
        out[i] = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
      }
      return consumed / 2;
    case Codec::adpcm16:
      return decode_adpcm16(in, n, out);
    case Codec::adpcm4:
    case Codec::adpcm3:
    case Codec::adpcm2:
      return decode_adpcm8(in, n, out);
  }
  return 0;
}

std::size_t SampleDecoder::decode_adpcm8(const std::uint8_t* in, std::size_t n, std::int16_t* out) {
  std::int16_t* const start = out;
  std::size_t i = 0;
  // The reference byte is itself the first sample and restarts the step at 1. An empty call leaves
  // the flag set, so the reference is still taken from the first byte that does arrive.
  if (reference_pending_ && n > 0) {
    reference_pending_ = false;
    adpcm8_ = Adpcm8State{in[0], 1};
    *out++ = u8_to_s16(in[0]);
    i = 1;
  }
  out += decode_adpcm8_codes(codec_, in + i, n - i, adpcm8_, out);
  return static_cast<std::size_t>(out - start);
}

std::size_t SampleDecoder::decode_adpcm16(const std::uint8_t* in, std::size_t n,
                                          std::int16_t* out) {
  decode_adpcm16_nibbles(in, n, channels_, adpcm16_, out);
  return 2 * n;
}

}  // namespace vplay::voc
