// Rate and channel conversion, buffered towards the sink: linear interpolation to a higher
// rate, the mean of the frames each output frame spans to a lower one (so what lies above the
// new rate's range is damped rather than folded back).
#include "output/converter.h"

#include <algorithm>
#include <cstring>

namespace vplay::output {
namespace {

constexpr std::size_t kOutFrames = 4096;

}  // namespace

Converter::Converter(voc::StreamFormat target, Sink sink)
    : target_(target), sink_(std::move(sink)), clock_(target.rate_hz), out_(2 * kOutFrames) {}

bool Converter::push(const std::int16_t* frames, std::size_t count, voc::StreamFormat format) {
  if (count == 0) {
    return true;
  }
  if (format == target_) {
    // Straight through, from the caller's buffer.
    return pass_through(count) && sink_(frames, count);
  }
  if (!in_run_ || format != run_format_) {
    if (!flush()) {
      return false;
    }
    start_run(format);
  }
  run_owed_ += clock_.advance(count, format.rate_hz);
  const bool ok = downsampling() ? average(frames, count) : resample(frames, count, false);
  last_ = input_frame(frames, count - 1);
  run_in_ += count;
  return ok;
}

bool Converter::pass_through(std::size_t count) {
  if (count == 0) {
    return true;
  }
  if (!in_run_ || run_format_ != target_) {
    if (!flush()) {
      return false;
    }
    start_run(target_);
  }
  clock_.advance(count, target_.rate_hz);
  return true;
}

bool Converter::flush() {
  if (in_run_ && run_format_ != target_ &&
      !(downsampling() ? average(nullptr, 0) : resample(nullptr, 0, true))) {
    return false;
  }
  in_run_ = false;
  return hand_out();
}

void Converter::start_run(voc::StreamFormat format) {
  run_format_ = format;
  in_run_ = true;
  run_in_ = run_out_ = run_owed_ = 0;
  sum_ = {};
  summed_ = 0;
}

bool Converter::downsampling() const {
  return run_format_.rate_hz > target_.rate_hz;
}

bool Converter::average(const std::int16_t* frames, std::size_t count) {
  const std::uint64_t rate = run_format_.rate_hz;
  const std::uint64_t target_rate = target_.rate_hz;
  for (std::size_t i = 0; i < count; ++i) {
    // Output frame k spans the input frames from k * rate / target_rate up to the next one's.
    const std::uint64_t index = run_in_ + i;
    if (index >= (run_out_ + 1) * rate / target_rate && run_out_ < run_owed_ && !emit_sum()) {
      return false;
    }
    const Frame frame = input_frame(frames, i);
    sum_.left += frame.left;
    sum_.right += frame.right;
    ++summed_;
  }
  if (count > 0) {
    return true;
  }
  // The end of the run: what is still owed, from the frames summed (or the last one held).
  while (run_out_ < run_owed_) {
    if (!emit_sum()) {
      return false;
    }
  }
  return true;
}

bool Converter::emit_sum() {
  const Frame mean = summed_ == 0 ? last_
                                  : Frame{static_cast<std::int32_t>(sum_.left / summed_),
                                          static_cast<std::int32_t>(sum_.right / summed_)};
  sum_ = {};
  summed_ = 0;
  ++run_out_;
  return emit(mean);
}

Converter::Frame Converter::input_frame(const std::int16_t* frames, std::size_t index) const {
  const std::int16_t* at = frames + index * run_format_.channels;
  if (run_format_.channels == target_.channels) {
    return {at[0], target_.channels == 2 ? at[1] : at[0]};
  }
  if (target_.channels == 1) {
    const std::int32_t mixed = (at[0] + at[1]) / 2;  // stereo to mono
    return {mixed, mixed};
  }
  return {at[0], at[0]};  // mono to stereo
}

bool Converter::resample(const std::int16_t* frames, std::size_t count, bool at_end) {
  const std::uint64_t rate = run_format_.rate_hz;
  const std::uint64_t target_rate = target_.rate_hz;
  const std::uint64_t end = run_in_ + count;  // input frames known so far
  while (run_out_ < run_owed_) {
    // Output frame k of the run lies at input position k * rate / target_rate.
    const std::uint64_t position = run_out_ * rate;
    const std::uint64_t index = position / target_rate;
    const auto fraction = static_cast<std::int64_t>(position % target_rate);
    if (!at_end && index + 1 >= end) {
      return true;  // its right neighbour comes with the next piece
    }
    // Before the piece is the previous piece's last frame; past the end of the run, its last.
    const auto frame_at = [&](std::uint64_t i) {
      return i < run_in_ || i >= end ? last_
                                     : input_frame(frames, static_cast<std::size_t>(i - run_in_));
    };
    const Frame a = frame_at(index);
    const Frame b = frame_at(index + 1);
    const auto mix = [&](std::int32_t x, std::int32_t y) {
      return static_cast<std::int32_t>(x + (std::int64_t{y} - x) * fraction /
                                               static_cast<std::int64_t>(target_rate));
    };
    if (!emit({mix(a.left, b.left), mix(a.right, b.right)})) {
      return false;
    }
    ++run_out_;
  }
  return true;
}

bool Converter::emit(Frame frame) {
  std::int16_t* at = &out_[out_frames_ * target_.channels];
  at[0] = static_cast<std::int16_t>(frame.left);
  if (target_.channels == 2) {
    at[1] = static_cast<std::int16_t>(frame.right);
  }
  return ++out_frames_ < kOutFrames || hand_out();
}

bool Converter::hand_out() {
  if (out_frames_ == 0) {
    return true;
  }
  const std::size_t frames = out_frames_;
  out_frames_ = 0;
  return sink_(out_.data(), frames);
}

}  // namespace vplay::output
