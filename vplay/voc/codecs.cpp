// Sample codecs: the ADPCM rules of the sound card, G.711 expansion and PCM conversion.
#include "voc/codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>

namespace vplay::voc {
namespace {

// G.711 expansion as every audio library does it.
constexpr std::int16_t expand_alaw(std::uint8_t code) {
  const int a = code ^ 0x55;
  int magnitude = (a & 0x0F) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    magnitude = (magnitude + 0x108) << (segment - 1);
  }
  return static_cast<std::int16_t>((a & 0x80) ? magnitude : -magnitude);
}

constexpr std::int16_t expand_mulaw(std::uint8_t code) {
  const int u = ~code & 0xFF;
  const int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return static_cast<std::int16_t>((u & 0x80) ? (0x84 - magnitude) : (magnitude - 0x84));
}

template <std::int16_t (*expand)(std::uint8_t)>
constexpr std::array<std::int16_t, 256> make_table() {
  std::array<std::int16_t, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] = expand(static_cast<std::uint8_t>(code));
  }
  return table;
}

constexpr auto kAlawTable = make_table<expand_alaw>();
constexpr auto kMulawTable = make_table<expand_mulaw>();
constexpr std::array<int, 8> kAdpcm16StepFactor{230, 230, 230, 230, 307, 409, 512, 614};

// The step of the 8-bit ADPCM codecs is a power of two from 1 to 32, and it changes with the
// codes' magnitudes alone, never with the sample. So a byte's codes are decoded in two parts:
// the step runs ahead, one table look-up per byte giving the step after the byte and the
// signed differences of its codes; the samples then follow from the differences, eight at a
// time by a parallel prefix.
constexpr unsigned kSteps = 6;

// For every (log2 of the step, byte) of one codec: the next step's log2, times 256, so it
// indexes the table again with one addition; and the byte's signed differences.
struct ByteTable {
  std::array<std::uint16_t, kSteps * 256> next{};
  std::array<std::array<std::int16_t, 4>, kSteps * 256> differences{};
};

// One code layout: its sign bit above `magnitude_bits` bits; the magnitude from which it
// doubles the step (0: never).
struct CodeLayout {
  int magnitude_bits;
  int grows_from;
};

ByteTable make_byte_table(std::initializer_list<CodeLayout> codes, int step_max) {
  ByteTable table;
  for (unsigned log_step = 0; log_step < kSteps; ++log_step) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      // Far from both bounds, the sample moves by the exact difference.
      Adpcm8State state{128, 1 << log_step};
      int shift = 8;
      std::size_t index = 0;
      for (const CodeLayout& layout : codes) {
        shift -= layout.magnitude_bits + 1;
        const unsigned code = byte >> shift;
        const int magnitude = static_cast<int>(code & ((1u << layout.magnitude_bits) - 1));
        const int before = state.sample;
        adpcm8_apply(state, (code >> layout.magnitude_bits) & 1, magnitude,
                     layout.grows_from > 0 && magnitude >= layout.grows_from, step_max);
        table.differences[log_step * 256 + byte][index++] =
            static_cast<std::int16_t>(state.sample - before);
        state.sample = before;
      }
      table.next[log_step * 256 + byte] =
          static_cast<std::uint16_t>(std::countr_zero(static_cast<unsigned>(state.step)) << 8);
    }
  }
  return table;
}

const ByteTable& byte_table(Codec codec) {
  static const ByteTable four_bit = make_byte_table({{3, 5}, {3, 5}}, 8);
  static const ByteTable three_bit = make_byte_table({{2, 3}, {2, 3}, {1, 0}}, 16);
  static const ByteTable two_bit = make_byte_table({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 32);
  return codec == Codec::adpcm4 ? four_bit : codec == Codec::adpcm3 ? three_bit : two_bit;
}

// Eight samples side by side.
using Lanes = std::int16_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 8;

Lanes clamp(Lanes x, Lanes low, Lanes high) {
  x = x < low ? low : x;
  return x > high ? high : x;
}

// The maps x -> clamp(x + add, low, high) of eight codes; a whole run of such maps composes
// into one of the same form.
struct ClampMaps {
  Lanes add;
  Lanes low;
  Lanes high;
};

// Each lane's map composed with that of the lane `earlier` places before it; the first lanes,
// which have none, keep their own. (The lanes are shifted in with zeros, and the far bounds
// added where a shifted-in lane stands for the identity map.)
template <int... earlier>
ClampMaps compose_with_earlier(const ClampMaps& maps, Lanes vacated_far) {
  const Lanes add = __builtin_shufflevector(maps.add, Lanes{}, earlier...);
  const Lanes low = __builtin_shufflevector(maps.low, Lanes{}, earlier...) - vacated_far;
  const Lanes high = __builtin_shufflevector(maps.high, Lanes{}, earlier...) + vacated_far;
  return {add + maps.add, clamp(low + maps.add, maps.low, maps.high),
          clamp(high + maps.add, maps.low, maps.high)};
}

// Samples from signed differences: each is the last plus its difference, held to 0 … 255.
// Writes them as signed 16-bit; `sample` carries the last one across calls.
void accumulate(const std::int16_t* differences, std::size_t count, int& sample,
                std::int16_t* out) {
  std::size_t i = 0;
  if (count >= kLanes) {
    // Beyond any sample plus any run of differences, in the lanes a shift leaves empty.
    constexpr std::int16_t kFar = 16384;
    const Lanes kFar1{kFar};
    const Lanes kFar2{kFar, kFar};
    const Lanes kFar4{kFar, kFar, kFar, kFar};
    const Lanes zero{};
    const Lanes top = zero + 255;
    Lanes last = zero + static_cast<std::int16_t>(sample);
    for (; i + kLanes <= count; i += kLanes) {
      ClampMaps maps{zero, zero, top};
      std::memcpy(&maps.add, differences + i, sizeof maps.add);
      maps = compose_with_earlier<8, 0, 1, 2, 3, 4, 5, 6>(maps, kFar1);
      maps = compose_with_earlier<8, 9, 0, 1, 2, 3, 4, 5>(maps, kFar2);
      maps = compose_with_earlier<8, 9, 10, 11, 0, 1, 2, 3>(maps, kFar4);
      const Lanes samples = clamp(last + maps.add, maps.low, maps.high);
      const Lanes wide = (samples << 8) ^ static_cast<std::int16_t>(-32768);  // (S - 128) * 256
      std::memcpy(out + i, &wide, sizeof wide);
      last = __builtin_shufflevector(samples, samples, 7, 7, 7, 7, 7, 7, 7, 7);
    }
    sample = last[0];
  }
  for (; i < count; ++i) {
    sample = std::clamp(sample + differences[i], 0, 255);
    out[i] = u8_to_s16(static_cast<std::uint8_t>(sample));
  }
}

// Decodes the codes of `n` bytes (`kPerByte` codes each) from the step's index in `table` and
// the sample; both carry over to the next call. Eight bytes at a time, so that the look-ups of
// the next bytes run while the samples of these are computed; returns the end of `out`.
template <std::size_t kPerByte>
std::int16_t* decode_codes(const ByteTable& table, const std::uint8_t* in, std::size_t n,
                           unsigned& step_index, int& sample, std::int16_t* out) {
  constexpr std::size_t kGroupBytes = 8;  // whole lanes of samples for every codec
  // Room for the last byte's four differences even where it has fewer codes.
  std::array<std::int16_t, kGroupBytes * kPerByte + 4> differences;
  for (std::size_t i = 0; i < n; i += kGroupBytes) {
    const std::size_t bytes = std::min(kGroupBytes, n - i);
    for (std::size_t b = 0; b < bytes; ++b) {
      const unsigned index = step_index + in[i + b];
      std::memcpy(&differences[b * kPerByte], &table.differences[index], 4 * sizeof(std::int16_t));
      step_index = table.next[index];
    }
    accumulate(differences.data(), bytes * kPerByte, sample, out);
    out += bytes * kPerByte;
  }
  return out;
}

}  // namespace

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

int adpcm8_apply(Adpcm8State& state, bool negative, int magnitude, bool grows, int step_max) {
  const int delta = magnitude * state.step + state.step / 2;
  state.sample = negative ? std::max(0, state.sample - delta) : std::min(255, state.sample + delta);
  if (magnitude == 0) {
    state.step = std::max(1, state.step / 2);
  } else if (grows) {
    state.step = std::min(2 * state.step, step_max);
  }
  return state.sample;
}

int adpcm16_apply(Adpcm16State& state, unsigned nibble) {
  const int magnitude = static_cast<int>(nibble & 7);
  const int diff = ((2 * magnitude + 1) * state.step) >> 3;
  // (P * 254) >> 8 is P + floor(-2P / 256), which is P + (-P >> 7) with the shift arithmetic.
  const int decayed = state.sample + (-state.sample >> 7);
  state.sample = std::clamp((nibble & 8) ? decayed - diff : decayed + diff, -32768, 32767);
  // A factor below 256 only shrinks the step and one above only grows it (from 511 it stays
  // above 511), so each meets just one of its bounds.
  const int scaled = (kAdpcm16StepFactor[magnitude] * state.step) >> 8;
  state.step = magnitude < 4 ? std::max(scaled, 511) : std::min(scaled, 32767);
  return state.sample;
}

std::int16_t u8_to_s16(std::uint8_t sample) {
  return static_cast<std::int16_t>((sample - 128) * 256);
}

void SampleDecoder::start_block(Codec codec, unsigned channels, bool continuation) {
  codec_ = codec;
  channels_ = channels;
  reference_pending_ = !continuation && has_reference_byte(codec);
  if (!continuation) {
    adpcm16_[0] = adpcm16_[1] = Adpcm16State{};
  }
}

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
  if (reference_pending_ && n > 0) {
    reference_pending_ = false;
    adpcm8_ = Adpcm8State{in[0], 1};
    *out++ = u8_to_s16(in[0]);
    i = 1;
  }
  unsigned step_index = static_cast<unsigned>(std::countr_zero(unsigned(adpcm8_.step))) << 8;
  const ByteTable& table = byte_table(codec_);
  const auto decode = [&]<std::size_t kPerByte>() {
    out = decode_codes<kPerByte>(table, in + i, n - i, step_index, adpcm8_.sample, out);
  };
  switch (codec_) {
    case Codec::adpcm4:
      decode.template operator()<2>();
      break;
    case Codec::adpcm3:
      decode.template operator()<3>();
      break;
    default:
      decode.template operator()<4>();
      break;
  }
  adpcm8_.step = 1 << (step_index >> 8);
  return static_cast<std::size_t>(out - start);
}

std::size_t SampleDecoder::decode_adpcm16(const std::uint8_t* in, std::size_t n,
                                          std::int16_t* out) {
  // In stereo the high nibble is the left channel, the low nibble the right one. The states
  // are decoded in local copies, so each stays in registers.
  Adpcm16State high = adpcm16_[0];
  if (channels_ == 2) {
    Adpcm16State low = adpcm16_[1];
    for (std::size_t i = 0; i < n; ++i) {
      out[2 * i] = static_cast<std::int16_t>(adpcm16_apply(high, in[i] >> 4));
      out[2 * i + 1] = static_cast<std::int16_t>(adpcm16_apply(low, in[i] & 0x0F));
    }
    adpcm16_[1] = low;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      out[2 * i] = static_cast<std::int16_t>(adpcm16_apply(high, in[i] >> 4));
      out[2 * i + 1] = static_cast<std::int16_t>(adpcm16_apply(high, in[i] & 0x0F));
    }
  }
  adpcm16_[0] = high;
  return 2 * n;
}

}  // namespace vplay::voc
