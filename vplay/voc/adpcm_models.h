// The card's ADPCM decoders as models for the encoders' search: for each state (sample and
// step) the codes' moves, the next states, the key that groups nearby states, and where the
// search starts among the codes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "voc/adpcm16_codes.h"
#include "voc/codecs.h"

namespace vplay::voc::adpcm_model {

// The steps of the 8-bit codecs are 1 … 32, kept as their log2.
constexpr unsigned kSteps = 6;

// What one code of an 8-bit codec does from a step: the signed change of the sample (before
// the bounds 0 … 255) and the next step's log2.
struct Adpcm8Move {
  std::int16_t delta = 0;
  std::uint8_t next_log_step = 0;
};

// One place of a code in the byte: its sign bit above `magnitude_bits` bits, and the
// magnitude from which it doubles the step (0: never).
struct CodeLayout {
  unsigned magnitude_bits;
  int grows_from;
};

// The codes of one 8-bit codec: per place in the byte, its bit shift, how many codes it has
// and their moves from each step.
struct Adpcm8Rules {
  unsigned positions = 0;
  std::array<unsigned, 4> shift{};
  std::array<unsigned, 4> codes{};
  std::array<std::array<std::array<Adpcm8Move, 16>, kSteps>, 4> moves{};
};

// The search keeps one path per group of nearby states rather than per state: a beam of
// near-copies (the same step, samples a unit apart) has few ways to go, and one spread over
// the groups follows the source much better at the same width. Paths share a group when
// their samples agree but for their low bits: `coarse` of them at a beam of 16, one fewer
// for each doubling of the beam (`coarse` by codec, as measured on speech), never fewer than
// `lowest`. A search wide enough for every state keeps them all apart: it is exhaustive.
unsigned merge_shift(int coarse, int beam, int lowest);
// The group shift of an 8-bit codec's samples at a beam of `beam`.
unsigned adpcm8_merge_shift(Codec codec, int beam);
// The moves of the 8-bit codec `codec` (adpcm4, adpcm3 or adpcm2).
const Adpcm8Rules& rules_for(Codec codec);

struct Adpcm8Model {
  struct State {
    std::uint8_t sample = 0x80;
    std::uint8_t log_step = 0;
  };
  struct Child {
    State state;
    int sample;
  };
  // The state with the row of moves of its step at the code's place.
  struct Moves {
    State state;
    unsigned magnitudes;
    const std::array<Adpcm8Move, 16>* row;
  };

  unsigned positions() const { return rules->positions; }
  unsigned magnitudes(unsigned position) const { return rules->codes[position] / 2; }
  Moves moves(State state, unsigned position) const {
    return {state, magnitudes(position), &rules->moves[position][state.log_step]};
  }
  Child child(const Moves& moves, unsigned code) const {
    const Adpcm8Move& move = (*moves.row)[code];
    const int sample = std::clamp(moves.state.sample + move.delta, 0, 255);
    return {{static_cast<std::uint8_t>(sample), move.next_log_step}, sample};
  }
  std::uint32_t key(State state) const {
    return state.sample >> merge_shift | std::uint32_t{state.log_step} << 8;
  }
  std::uint32_t key_count() const { return 256 * kSteps; }
  // The sample moves by M·T + T/2 for magnitude M, so the nearest M is the distance left
  // after T/2 in steps, rounded up on a tie (the larger code keeps the step from shrinking:
  // the greedy coder loses 0.5 … 1 dB on speech choosing the smaller); the bounds 0 … 255
  // only bring the sample nearer. T is a power of two: the division is a shift.
  unsigned start(const Moves& moves, unsigned sign, int target) const {
    const int sample = moves.state.sample;
    const int step = 1 << moves.state.log_step;
    const int beyond_half = (sign ? sample - target : target - sample) - step / 2;
    return beyond_half <= 0
               ? 0
               : std::min(moves.magnitudes - 1,
                          static_cast<unsigned>(beyond_half + step / 2) >> moves.state.log_step);
  }

  const Adpcm8Rules* rules;
  unsigned merge_shift;
};

struct Adpcm16Model {
  using State = Adpcm16State;
  struct Child {
    State state;
    int sample;
  };

  // The sample's decay and, by magnitude, the change of the sample and the next step: the
  // rule's arithmetic done once for all sixteen codes.
  struct Moves {
    int decayed;
    std::array<int, 8> difference;
    std::array<int, 8> next_step;
  };

  unsigned positions() const { return 2; }
  unsigned magnitudes(unsigned) const { return 8; }
  Moves moves(State state, unsigned) const {
    Moves moves{(state.sample * 254) >> 8, {}, {}};
    for (int magnitude = 0; magnitude < 8; ++magnitude) {
      moves.difference[magnitude] = ((2 * magnitude + 1) * state.step) >> 3;
      moves.next_step[magnitude] = std::clamp((kAdpcm16StepFactor[magnitude] * state.step) >> 8,
                                              kAdpcm16MinStep, kAdpcm16MaxStep);
    }
    return moves;
  }
  Child child(const Moves& moves, unsigned code) const {
    const unsigned magnitude = code & 7;
    const int difference = moves.difference[magnitude];
    const int sample = std::clamp(
        code & 8 ? moves.decayed - difference : moves.decayed + difference, -32768, 32767);
    return {{sample, moves.next_step[magnitude]}, sample};
  }
  // Paths into states this close are one for the search: 16 ranges of the sample, 128 of
  // the step.
  std::uint32_t key(State state) const {
    return static_cast<std::uint32_t>(state.sample + 32768) >> sample_shift |
           static_cast<std::uint32_t>(state.step) >> kStepShift << (16 - sample_shift);
  }
  std::uint32_t key_count() const { return 1u << (16 - sample_shift) << (15 - kStepShift); }
  // From the smallest: most codes are tried anyway, and of two equal the smaller does a
  // little better on speech.
  unsigned start(const Moves&, unsigned, int) const { return 0; }

  // 128 groups of the step; of the sample, 16 at a beam of 16 and never more than 1024.
  static constexpr unsigned kStepShift = 8;
  unsigned sample_shift;
};

}  // namespace vplay::voc::adpcm_model
