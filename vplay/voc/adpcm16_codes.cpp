// The 16-bit ADPCM codec by per-byte tables of its rule for each nibble.
#include "voc/adpcm16_codes.h"

#include <array>

namespace vplay::voc {
namespace {

// The step Q of a nibble never depends on the sample P, so its chain (a multiply, a shift and a
// select) runs beside the sample's instead of feeding it. The sample is kept as P + 32768, in
// 0 … 65535, so that both of its bounds are one unsigned test; its decay, (P·254) >> 8, is then
// P̂ + 256 + ((−P̂) >> 7), the 256 folded into the difference. Each bound is tested on a value
// that is ready early, as the branch would be mispredicted on half the nibbles of noise.
constexpr const std::array<int, 8>& kStepFactor = kAdpcm16StepFactor;
constexpr int kMinStep = kAdpcm16MinStep;
constexpr int kMaxStep = kAdpcm16MaxStep;
constexpr int kSampleBias = 32768;

// One nibble's rule. The step becomes `step_bound` exactly when (Q − step_low), unsigned, is
// at least `step_span`: below 569 a factor under 256 would take it below its floor, and from
// ⌈2^23 / factor⌉ a larger one above its ceiling. The sample moves by
// (diff_factor·Q + diff_bias) >> 3, which is ±((2d + 1)·Q >> 3) + 256.
struct alignas(32) NibbleRule {
  std::int32_t factor;
  std::int32_t step_low;
  std::uint32_t step_span;
  std::int32_t step_bound;
  std::int32_t diff_factor;
  std::int32_t diff_bias;
  std::int32_t sample_bound;  // biased: 0 below, 65535 above
};

constexpr NibbleRule make_rule(unsigned nibble) {
  const int magnitude = static_cast<int>(nibble & 7);
  const int factor = kStepFactor[magnitude];
  const bool negative = nibble & 8;
  NibbleRule rule{};
  rule.factor = factor;
  if (factor < 256) {
    rule.step_low = (kMinStep * 256 + factor - 1) / factor;  // 569, the least Q kept above it
    rule.step_span = 1u << 20;                               // beyond any step
    rule.step_bound = kMinStep;
  } else {
    rule.step_low = 0;
    rule.step_span = static_cast<std::uint32_t>(((kMaxStep + 1) * 256 + factor - 1) / factor);
    rule.step_bound = kMaxStep;
  }
  // −x >> 3 with x = (2d + 1)·Q is −(x >> 3) only after adding 7: the shift rounds down.
  rule.diff_factor = negative ? -(2 * magnitude + 1) : 2 * magnitude + 1;
  rule.diff_bias = (negative ? 7 : 0) + (kSampleBias >> 7) * 8;
  rule.sample_bound = negative ? 0 : 65535;
  return rule;
}

// The rules of a byte's high and low nibbles, side by side.
struct ByteRules {
  NibbleRule high;
  NibbleRule low;
};

constexpr std::array<ByteRules, 256> make_byte_rules() {
  std::array<ByteRules, 256> rules{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    rules[byte] = {make_rule(byte >> 4), make_rule(byte & 0x0F)};
  }
  return rules;
}

constexpr std::array<ByteRules, 256> kByteRules = make_byte_rules();

// `bound` when `value` is at least `limit` (unsigned), else `otherwise`; a conditional move
// on x86-64, where the compiler would branch.
inline int pick_at_least(std::uint32_t value, std::uint32_t limit, int bound, int otherwise) {
#if defined(__x86_64__)
  asm("cmpl %[limit], %[value]\n\tcmovael %[bound], %[result]"
      : [result] "+r"(otherwise)
      : [value] "r"(value), [limit] "rm"(limit), [bound] "rm"(bound)
      : "cc");
  return otherwise;
#else
  return value >= limit ? bound : otherwise;
#endif
}

// The state in registers: the biased sample and the step.
struct Channel {
  int sample;
  int step;
};

inline std::int16_t apply(Channel& channel, const NibbleRule& rule) {
  const int step = channel.step;
  const int moved = channel.sample + ((rule.diff_factor * step + rule.diff_bias) >> 3);
  channel.step = pick_at_least(static_cast<std::uint32_t>(step - rule.step_low), rule.step_span,
                               rule.step_bound, (rule.factor * step) >> 8);
  const int sample = moved + (-channel.sample >> 7);
  channel.sample =
      pick_at_least(static_cast<std::uint32_t>(sample), 65536, rule.sample_bound, sample);
  return static_cast<std::int16_t>(channel.sample - kSampleBias);
}

Channel load(const Adpcm16State& state) {
  return {state.sample + kSampleBias, state.step};
}

Adpcm16State store(const Channel& channel) {
  return {channel.sample - kSampleBias, channel.step};
}

}  // namespace

void decode_adpcm16_nibbles(const std::uint8_t* in, std::size_t n, unsigned channels,
                            Adpcm16State* states, std::int16_t* out) {
  Channel high = load(states[0]);
  if (channels == 2) {
    Channel low = load(states[1]);
    for (std::size_t i = 0; i < n; ++i) {
      const ByteRules& rules = kByteRules[in[i]];
      out[2 * i] = apply(high, rules.high);
      out[2 * i + 1] = apply(low, rules.low);
    }
    states[1] = store(low);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const ByteRules& rules = kByteRules[in[i]];
      out[2 * i] = apply(high, rules.high);
      out[2 * i + 1] = apply(high, rules.low);
    }
  }
  states[0] = store(high);
}

}  // namespace vplay::voc
