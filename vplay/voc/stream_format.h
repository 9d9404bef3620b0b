// The rate and channel count of decoded frames, and the count of frames a run of them makes at
// another rate, so every converter and the scan agree on it exactly.
#pragma once

#include <cstdint>

#include "voc/uint128.h"

namespace vplay::voc {

// The highest rate a block may have: the top of what a type 1 time constant gives.
inline constexpr std::uint32_t kMaxRateHz = 1000000;

// Rate and channel count of decoded frames.
struct StreamFormat {
  std::uint32_t rate_hz = 0;
  unsigned channels = 1;
  bool operator==(const StreamFormat&) const = default;
};

// Output position, in frames at one target rate, of a stream of frames whose rate may change.
// Within a run of one rate the position is exact, so pieces of a run count the same as the
// whole. What a run leaves of a frame carries over into the next in steps of 2^-32 frame, so
// no frame is lost at a change of rate, and a run that starts at a change of rate moves the
// clock by an amount of its own, whatever came before it: every further pass of a repeated
// body moves it alike, so repeats are counted at once, never replayed. Counts saturate.
class FrameClock {
 public:
  explicit FrameClock(std::uint32_t target_rate_hz) : target_rate_hz_(target_rate_hz) {}

  // Moves on by `frames` frames at `rate_hz`; returns the whole output frames they complete.
  std::uint64_t advance(std::uint64_t frames, std::uint32_t rate_hz) {
    return advance_by(frames, rate_hz);
  }
  // After the first pass of a repeated body, moves on as `times` further passes would:
  // `first_frames` at `first_rate` are the body's first run, and `rest` counted the rest of
  // the body from a clock of its own (one never advanced when the body is all one run).
  void repeat(std::uint64_t first_frames, std::uint32_t first_rate, const FrameClock& rest,
              std::uint64_t times) {
    if (rest.rate_hz_ == 0) {
      advance_by(multiply(first_frames, times), first_rate);  // one run that goes on
      return;
    }
    // The first run follows the body's last one, a change of rate or not; the rest starts
    // where the first run changes rate, as it did on the first pass. Each pass ends alike.
    FrameClock pass = *this;
    pass.advance(first_frames, first_rate);
    position_ = add(position_, multiply(add(pass.position_ - position_, rest.position_), times));
  }
  // Whole output frames so far.
  std::uint64_t frames() const {
    return saturated() ? UINT64_MAX : (position_ >> kFractionBits).low();
  }
  // True once the frames no longer fit their count.
  bool saturated() const { return (position_ >> kFractionBits) >= Wide{UINT64_MAX}; }

 private:
  using Wide = Uint128;
  static constexpr int kFractionBits = 32;

  static Wide add(Wide a, Wide b) { return a.saturating_add(b); }
  static Wide multiply(Wide a, std::uint64_t b) { return a.saturating_multiply(b); }

  std::uint64_t advance_by(Wide frames, std::uint32_t rate_hz) {
    const std::uint64_t before = this->frames();
    if (rate_hz != rate_hz_) {
      rate_hz_ = rate_hz;
      run_remainder_ = 0;  // less than 2^-32 frame
    }
    const Wide scaled = add(run_remainder_, multiply(multiply(frames, target_rate_hz_),
                                                     std::uint64_t{1} << kFractionBits));
    std::uint32_t remainder = 0;
    position_ = add(position_, scaled.divide(rate_hz, remainder));
    run_remainder_ = remainder;
    return this->frames() - before;
  }

  std::uint64_t target_rate_hz_;
  std::uint32_t rate_hz_ = 0;        // of the current run; 0 before the first
  Wide position_ = 0;                // in 2^-32 output frames
  std::uint32_t run_remainder_ = 0;  // the current run's position past position_, times its rate
};

}  // namespace vplay::voc
