// The rate and channel count of decoded frames, and the count of frames a run of them makes at
// another rate, so every converter and the scan agree on it exactly.
#pragma once

#include <cstdint>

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
// The fraction of a frame left at the end of a run carries over into the next, so no frame is
// lost at a change of rate and pieces of one run count the same as the whole.
class FrameClock {
 public:
  explicit FrameClock(std::uint32_t target_rate_hz) : target_rate_hz_(target_rate_hz) {}

  // Moves on by `frames` frames at `rate_hz`; returns the whole output frames they complete.
  std::uint64_t advance(std::uint64_t frames, std::uint32_t rate_hz) {
    if (rate_hz != rate_hz_) {
      // The fraction, kept in units of 1 / rate, is rescaled to the new rate.
      remainder_ = rate_hz_ ? remainder_ * rate_hz / rate_hz_ : 0;
      rate_hz_ = rate_hz;
    }
    const std::uint64_t scaled = remainder_ + frames * target_rate_hz_;
    remainder_ = scaled % rate_hz;
    const std::uint64_t whole = scaled / rate_hz;
    frames_ += whole;
    return whole;
  }
  // Whole output frames so far.
  std::uint64_t frames() const { return frames_; }

 private:
  std::uint64_t target_rate_hz_;
  std::uint64_t rate_hz_ = 0;
  std::uint64_t remainder_ = 0;  // output position past frames_, times rate_hz_
  std::uint64_t frames_ = 0;
};

}  // namespace vplay::voc
