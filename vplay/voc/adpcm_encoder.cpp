// The ADPCM encoders: the card's decoders as models for the beam search, the reference byte
// of the 8-bit codecs, the packing of codes into bytes and the padding of the last byte.
#include "voc/adpcm_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "voc/adpcm16_codes.h"
#include "voc/adpcm_encoder_probe.h"
#include "voc/adpcm_search.h"

namespace vplay::voc {
namespace {

// How many codes the search holds back before deciding them: paths into different states
// have almost always met again by then, so deciding later would not change the codes.
constexpr int kDecisionDelay = 128;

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

Adpcm8Rules make_rules(std::initializer_list<CodeLayout> layouts, int step_max) {
  Adpcm8Rules rules;
  unsigned shift = 8;
  for (const CodeLayout& layout : layouts) {
    const unsigned place = rules.positions++;
    shift -= layout.magnitude_bits + 1;
    rules.shift[place] = shift;
    rules.codes[place] = 2u << layout.magnitude_bits;
    for (unsigned log_step = 0; log_step < kSteps; ++log_step) {
      for (unsigned code = 0; code < rules.codes[place]; ++code) {
        // Far from both bounds, the sample moves by the code's exact difference.
        Adpcm8State state{128, std::min(1 << log_step, step_max)};
        const int magnitude = static_cast<int>(code & ((1u << layout.magnitude_bits) - 1));
        adpcm8_apply(state, (code >> layout.magnitude_bits) & 1, magnitude,
                     layout.grows_from > 0 && magnitude >= layout.grows_from, step_max);
        rules.moves[place][log_step][code] = {
            static_cast<std::int16_t>(state.sample - 128),
            static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(state.step)))};
      }
    }
  }
  return rules;
}

// The search keeps one path per group of nearby states rather than per state: a beam of
// near-copies (the same step, samples a unit apart) has few ways to go, and one spread over
// the groups follows the source much better at the same width. Paths share a group when
// their samples agree but for their low bits: `coarse` of them at a beam of 16, one fewer
// for each doubling of the beam (`coarse` by codec, as measured on speech), never fewer than
// `lowest`. A search wide enough for every state keeps them all apart: it is exhaustive.
unsigned merge_shift(int coarse, int beam, int lowest) {
  const int fine_groups = std::bit_width(static_cast<unsigned>(beam)) - 1;
  return static_cast<unsigned>(std::clamp(coarse + 4 - fine_groups, lowest, 15));
}

unsigned adpcm8_merge_shift(Codec codec, int beam) {
  const int coarse = codec == Codec::adpcm4 ? 1 : codec == Codec::adpcm3 ? 3 : 2;
  return std::min(7u, merge_shift(coarse, beam, 0));
}

const Adpcm8Rules& rules_for(Codec codec) {
  static const Adpcm8Rules four_bit = make_rules({{3, 5}, {3, 5}}, 8);
  static const Adpcm8Rules three_bit = make_rules({{2, 3}, {2, 3}, {1, 0}}, 16);
  static const Adpcm8Rules two_bit = make_rules({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 32);
  return codec == Codec::adpcm4 ? four_bit : codec == Codec::adpcm3 ? three_bit : two_bit;
}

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

// The search of one codec and layout, with the decoded samples of its codes kept for tests.
class CodecSearch {
 public:
  virtual ~CodecSearch() = default;
  virtual void start_block() = 0;
  virtual void encode(std::span<const std::uint8_t>, std::vector<std::uint8_t>&) {
    throw std::logic_error("this ADPCM codec encodes 16-bit samples");
  }
  virtual void encode(std::span<const std::int16_t>, std::vector<std::uint8_t>&) {
    throw std::logic_error("this ADPCM codec encodes 8-bit samples");
  }
  virtual void finish(std::vector<std::uint8_t>& out) = 0;
  // The decoded samples in the order the decoder outputs them.
  virtual std::vector<int> decoded() const = 0;

  void keep(unsigned channel, int sample) {
    if (keeps_decoded) {
      decoded_by_channel[channel].push_back(sample);
    }
  }
  bool keeps_decoded = false;
  std::array<std::vector<int>, 2> decoded_by_channel;
};

void require_idle(bool idle) {
  if (!idle) {
    throw std::logic_error("an ADPCM block must be finished before the next starts");
  }
}

// Codecs 1, 2 and 3: one decoder for both channels of stereo, which alternate.
class Adpcm8Search final : public CodecSearch {
 public:
  Adpcm8Search(Codec codec, unsigned channels, int beam)
      : rules_(rules_for(codec)),
        channels_(channels),
        search_({&rules_, adpcm8_merge_shift(codec, beam)}, beam, kDecisionDelay) {}

  void start_block() override {
    require_idle(search_.held() == 0);
    reference_pending_ = true;
    index_ = 0;
  }

  using CodecSearch::encode;
  void encode(std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out) override {
    const auto sink = [&](unsigned code, int sample) { pack(code, sample, out); };
    for (const std::uint8_t sample : samples) {
      if (reference_pending_) {
        reference_pending_ = false;
        out.push_back(sample);
        keep(0, sample);
        search_.reset({sample, 0});
        last_.fill(sample);
      } else {
        search_.step(sample, sink);
        last_[index_ % channels_] = sample;
      }
      ++index_;
    }
  }

  // The last byte is filled by searching on towards each channel's last sample.
  void finish(std::vector<std::uint8_t>& out) override {
    if (reference_pending_) {
      return;
    }
    const auto sink = [&](unsigned code, int sample) { pack(code, sample, out); };
    for (; search_.position() != 0; ++index_) {
      search_.step(last_[index_ % channels_], sink);
    }
    search_.flush(sink);
  }

  std::vector<int> decoded() const override { return decoded_by_channel[0]; }

 private:
  void pack(unsigned code, int sample, std::vector<std::uint8_t>& out) {
    keep(0, sample);
    byte_ |= static_cast<std::uint8_t>(code << rules_.shift[filled_]);
    if (++filled_ == rules_.positions) {
      out.push_back(byte_);
      byte_ = 0;
      filled_ = 0;
    }
  }

  const Adpcm8Rules& rules_;
  unsigned channels_;
  BeamSearch<Adpcm8Model> search_;
  bool reference_pending_ = true;
  // Samples since the block started: the next one's channel.
  std::uint64_t index_ = 0;
  std::array<int, 2> last_{0x80, 0x80};
  std::uint8_t byte_ = 0;
  unsigned filled_ = 0;
};

// Codec 0x0200: one decoder per channel, the left one's nibble high in stereo.
class Adpcm16Search final : public CodecSearch {
 public:
  Adpcm16Search(unsigned channels, int beam) {
    for (unsigned channel = 0; channel < channels; ++channel) {
      searches_.emplace_back(Adpcm16Model{merge_shift(12, beam, 6)}, beam, kDecisionDelay);
    }
  }

  void start_block() override {
    for (auto& search : searches_) {
      require_idle(search.held() == 0);
    }
    for (auto& search : searches_) {
      search.reset({});
    }
    index_ = 0;
    last_.fill(0);
  }

  using CodecSearch::encode;
  void encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) override {
    for (const std::int16_t sample : samples) {
      const unsigned channel = channel_of(index_++);
      step(channel, sample);
      last_[channel] = sample;
    }
    pack(out);
  }

  // A lone nibble is paired with one that holds its channel at its last sample.
  void finish(std::vector<std::uint8_t>& out) override {
    if (searches_.size() == 1 ? searches_[0].position() != 0 : index_ % 2 != 0) {
      const unsigned channel = channel_of(index_++);
      step(channel, last_[channel]);
    }
    for (unsigned channel = 0; channel < searches_.size(); ++channel) {
      searches_[channel].flush(sink(channel));
    }
    pack(out);
  }

  std::vector<int> decoded() const override {
    if (searches_.size() == 1) {
      return decoded_by_channel[0];
    }
    std::vector<int> interleaved;
    const auto& [left, right] = decoded_by_channel;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
      for (const auto* channel : {&left, &right}) {
        if (i < channel->size()) {
          interleaved.push_back((*channel)[i]);
        }
      }
    }
    return interleaved;
  }

 private:
  unsigned channel_of(std::uint64_t index) const {
    return static_cast<unsigned>(index % searches_.size());
  }

  struct Sink {
    void operator()(unsigned code, int sample) const {
      search->keep(channel, sample);
      search->nibbles_[channel].push_back(static_cast<std::uint8_t>(code));
    }
    Adpcm16Search* search;
    unsigned channel;
  };
  Sink sink(unsigned channel) { return {this, channel}; }

  void step(unsigned channel, int target) { searches_[channel].step(target, sink(channel)); }

  // Whole bytes from the nibbles decided: in mono two in turn, in stereo left with right.
  void pack(std::vector<std::uint8_t>& out) {
    auto& [high, low] = nibbles_;
    std::size_t pairs = 0;
    if (searches_.size() == 1) {
      pairs = high.size() / 2;
      for (std::size_t i = 0; i < pairs; ++i) {
        out.push_back(static_cast<std::uint8_t>(high[2 * i] << 4 | high[2 * i + 1]));
      }
      high.erase(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(2 * pairs));
      return;
    }
    pairs = std::min(high.size(), low.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      out.push_back(static_cast<std::uint8_t>(high[i] << 4 | low[i]));
    }
    high.erase(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(pairs));
    low.erase(low.begin(), low.begin() + static_cast<std::ptrdiff_t>(pairs));
  }

  std::vector<BeamSearch<Adpcm16Model>> searches_;
  std::array<std::vector<std::uint8_t>, 2> nibbles_;
  std::uint64_t index_ = 0;
  std::array<int, 2> last_{};
};

std::unique_ptr<CodecSearch> make_search(Codec codec, unsigned channels, int beam) {
  if (channels != 1 && channels != 2) {
    throw std::invalid_argument("ADPCM encodes 1 or 2 channels");
  }
  if (has_reference_byte(codec)) {
    return std::make_unique<Adpcm8Search>(codec, channels, beam);
  }
  if (codec == Codec::adpcm16) {
    return std::make_unique<Adpcm16Search>(channels, beam);
  }
  throw std::invalid_argument("not an ADPCM codec");
}

}  // namespace

struct AdpcmEncoder::Search {
  std::unique_ptr<CodecSearch> codec;
};

AdpcmEncoder::AdpcmEncoder(Codec codec, unsigned channels, int beam)
    : codec_(codec),
      channels_(channels),
      beam_(beam),
      search_(new Search{make_search(codec, channels, beam)}) {}

AdpcmEncoder::~AdpcmEncoder() = default;
AdpcmEncoder::AdpcmEncoder(AdpcmEncoder&&) noexcept = default;
AdpcmEncoder& AdpcmEncoder::operator=(AdpcmEncoder&&) noexcept = default;

void AdpcmEncoder::start_block() {
  search_->codec->start_block();
}

void AdpcmEncoder::encode(std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out) {
  search_->codec->encode(samples, out);
}

void AdpcmEncoder::encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) {
  search_->codec->encode(samples, out);
}

void AdpcmEncoder::finish(std::vector<std::uint8_t>& out) {
  search_->codec->finish(out);
}

void AdpcmEncoderProbe::keep_decoded(AdpcmEncoder& encoder) {
  encoder.search_->codec->keeps_decoded = true;
}

std::vector<int> AdpcmEncoderProbe::decoded(const AdpcmEncoder& encoder) {
  return encoder.search_->codec->decoded();
}

}  // namespace vplay::voc
