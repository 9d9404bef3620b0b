// The 8-bit ADPCM codecs by byte tables and a parallel prefix over the clamped sums.
#include "voc/adpcm8_codes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>

namespace vplay::voc {
namespace {

// The step of the 8-bit ADPCM codecs is a power of two from 1 to 32, and it changes with the
// codes' magnitudes alone, never with the sample. So a byte's codes are decoded in two parts:
// the step runs ahead, one table look-up per byte giving the step after the byte and the
// signed differences of its codes; the samples then follow from the differences, eight at a
// time by a parallel prefix.
constexpr unsigned kSteps = 6;

// For every byte of one codec, the step after it from each step before it, as a shift: byte
// `l` of the entry is 8·l', l' the log2 of the next step when that of the step is l, so that
// the entry shifted right by 8·l holds the next shift in its low bits. The step's chain is then
// one shift per byte. And for every (log2 of the step, byte), the byte's signed differences.
struct ByteTable {
  std::array<std::uint64_t, 256> next_shift{};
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
      const auto next_log = static_cast<std::uint64_t>(std::countr_zero(unsigned(state.step)));
      table.next_shift[byte] |= 8 * next_log << (8 * log_step);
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

// Decodes the codes of `n` bytes (`kPerByte` codes each) from the step's shift (8 times its
// log2) and the sample; both carry over to the next call. A block of bytes at a time: first
// the step's chain and the look-ups of the differences, then the samples from them, so that
// the differences are in memory, not still on their way, when the lanes load them. Returns
// the end of `out`.
template <std::size_t kPerByte>
std::int16_t* decode_codes(const ByteTable& table, const std::uint8_t* in, std::size_t n,
                           unsigned& step_shift, int& sample, std::int16_t* out) {
  constexpr std::size_t kBlockBytes = 128;  // whole lanes of samples for every codec
  // Room for the last byte's four differences even where it has fewer codes.
  std::array<std::int16_t, kBlockBytes * kPerByte + 4> differences;
  for (std::size_t i = 0; i < n; i += kBlockBytes) {
    const std::size_t bytes = std::min(kBlockBytes, n - i);
    for (std::size_t b = 0; b < bytes; ++b) {
      const std::uint8_t byte = in[i + b];
      std::memcpy(&differences[b * kPerByte], &table.differences[step_shift * 32 + byte],
                  4 * sizeof(std::int16_t));
      // The entry shifted holds the next shift in its low byte.
      step_shift = static_cast<std::uint8_t>(table.next_shift[byte] >> step_shift);
    }
    accumulate(differences.data(), bytes * kPerByte, sample, out);
    out += bytes * kPerByte;
  }
  return out;
}

}  // namespace

std::size_t decode_adpcm8_codes(Codec codec, const std::uint8_t* in, std::size_t n,
                                Adpcm8State& state, std::int16_t* out) {
  std::int16_t* const start = out;
  unsigned step_shift = 8 * static_cast<unsigned>(std::countr_zero(unsigned(state.step)));
  const ByteTable& table = byte_table(codec);
  const auto decode = [&]<std::size_t kPerByte>() {
    out = decode_codes<kPerByte>(table, in, n, step_shift, state.sample, out);
  };
  switch (codec) {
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
  state.step = 1 << (step_shift / 8);
  return static_cast<std::size_t>(out - start);
}

}  // namespace vplay::voc
