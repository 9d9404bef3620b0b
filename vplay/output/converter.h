// Converts decoded frames of any rate and channel count to one target format: frames already
// in it pass through, others are resampled (linear interpolation up, the mean of the frames
// spanned down). Each run of one format
// yields exactly the frames the shared frame clock gives it, so fractions of a frame carry
// over between runs and the cost stays linear in the frames in and out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "voc/stream_format.h"

namespace vplay::output {

class Converter {
 public:
  // Receives converted interleaved signed 16-bit samples; returns false to stop.
  using Sink = std::function<bool(const std::int16_t* samples, std::size_t frames)>;

  Converter(voc::StreamFormat target, Sink sink);

  // Converts frames of `format`; false when the sink refused.
  bool push(const std::int16_t* frames, std::size_t count, voc::StreamFormat format);
  // Counts `count` frames of the target format that the caller hands to the sink itself, as
  // push() would have passed them through; flush() first, so the frames before come first.
  bool pass_through(std::size_t count);
  // Ends the current run, handing out the frames it still owes.
  bool flush();
  voc::StreamFormat target() const { return target_; }

 private:
  struct Frame {
    std::int32_t left = 0;
    std::int32_t right = 0;
  };

  void start_run(voc::StreamFormat format);
  Frame input_frame(const std::int16_t* frames, std::size_t index) const;
  // Emits the run's owed output frames whose right neighbour is in the piece `frames`; when
  // `at_end`, all that are owed, the last frame held.
  bool resample(const std::int16_t* frames, std::size_t count, bool at_end);
  bool downsampling() const;
  // To a lower rate: each output frame the mean of the input frames it spans; the end of the
  // run (no frames) hands out what is still owed.
  bool average(const std::int16_t* frames, std::size_t count);
  bool emit_sum();
  bool emit(Frame frame);
  bool hand_out();

  voc::StreamFormat target_;
  Sink sink_;
  voc::FrameClock clock_;
  voc::StreamFormat run_format_;
  bool in_run_ = false;
  std::uint64_t run_in_ = 0;    // input frames of the run before the current piece
  std::uint64_t run_out_ = 0;   // output frames the run has given
  std::uint64_t run_owed_ = 0;  // output frames the run's input accounts for
  Frame last_{};                // the run's latest input frame
  struct {
    std::int64_t left = 0;
    std::int64_t right = 0;
  } sum_;  // of the input frames the next output frame spans so far
  std::uint64_t summed_ = 0;
  std::vector<std::int16_t> out_;
  std::size_t out_frames_ = 0;
};

}  // namespace vplay::output
