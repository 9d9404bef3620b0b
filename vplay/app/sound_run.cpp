// Source sound to a sound block: the target, the conversion and the encoding.
#include "app/sound_run.h"

#include <algorithm>

namespace vplay::app {
namespace {

// Samples that are 8-bit at heart, which 8-bit codecs take without rounding.
bool is_8bit(voc::Codec codec) {
  return codec == voc::Codec::pcm_u8 || voc::has_reference_byte(codec);
}

// The bytes `frames` take in a block of `format`, where each sample has bytes of its own.
std::optional<std::uint64_t> block_bytes(const voc::SoundFormat& format, std::uint64_t frames) {
  // 1000 stereo frames are 2000 samples: 2000 bytes in an 8-bit codec, 4000 in pcm_s16. Other
  // codecs give no size.
  const std::uint64_t samples = frames * format.stream.channels;
  switch (format.codec) {
    case voc::Codec::pcm_u8:
    case voc::Codec::alaw:
    case voc::Codec::mulaw:
      return samples;
    case voc::Codec::pcm_s16:
      return 2 * samples;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Each choice made overrides the source's value. The channels are settled before the rate is moved
// to the grid, which depends on them, and the form is picked last, from the final format. The form
// may be empty, with a refusal to report.
RunTarget run_target(const voc::SoundFormat& source, const VocChoices& choices) {
  voc::SoundFormat target{{choices.rate_hz.value_or(source.stream.rate_hz),
                           choices.channels.value_or(source.stream.channels)},
                          choices.codec.value_or(source.codec)};
  if (choices.classic) {
    target.stream.rate_hz =
        output::nearest_grid_rate(target.stream.rate_hz, target.stream.channels);
  }
  return {target, output::choose_sound_form(target, choices.classic)};
}

SoundRun::SoundRun(output::VocWriter& writer, const VocChoices& choices,
                   std::function<void(const std::string&)> note)
    : writer_(writer), choices_(choices), note_(std::move(note)) {}

bool SoundRun::begin(const voc::SoundFormat& source, bool raw_source,
                     std::optional<std::uint64_t> frames, std::string& error) {
  // The previous run's tail must reach the writer before begin_sound() starts another block.
  if (!end(error)) {
    return false;
  }
  const RunTarget target = run_target(source, choices_);
  if (!target.form.form) {
    error = target.form.refusal;
    return false;
  }
  const std::uint32_t asked = choices_.rate_hz.value_or(source.stream.rate_hz);
  // Each asked rate is noted once, however many runs use it.
  if (target.format.stream.rate_hz != asked &&
      std::find(noted_rates_.begin(), noted_rates_.end(), asked) == noted_rates_.end()) {
    noted_rates_.push_back(asked);
    note_(std::to_string(asked) + " Hz written as " + std::to_string(target.format.stream.rate_hz) +
          " Hz, the nearest rate version 1.10 holds (--classic)");
  }
  // Bytes pass untouched only if rate, channels and codec all match; otherwise the run needs
  // samples().
  copies_bytes_ = raw_source && target.format == source;
  // Resampling changes the number of frames, so a size is given only when the rate stays; a change
  // of channels is covered by the target's count.
  const auto data_bytes = frames && target.format.stream.rate_hz == source.stream.rate_hz
                              ? block_bytes(target.format, *frames)
                              : std::nullopt;
  if (!writer_.begin_sound(*target.form.form, target.format, data_bytes)) {
    error = writer_.error();
    return false;
  }
  // Set only after the writer accepted the block, so end() has nothing to flush for a run that
  // failed to begin.
  open_ = true;
  source_channels_ = source.stream.channels;
  half_frame_.reset();
  resampler_.reset();
  encoder_.reset();
  if (copies_bytes_) {
    return true;
  }
  // Compares rate and channels but not the codec: a change of codec alone needs only the encoder.
  const bool same_stream = target.format.stream == source.stream;
  if (!same_stream) {
    resampler_.emplace(source.stream, target.format.stream, choices_.dither);
  }
  // Sound that is 8-bit at heart, unchanged on its way, needs no dither to stay exact.
  const bool exact_8bit = is_8bit(source.codec) &&
                          (same_stream || (target.format.stream.rate_hz == source.stream.rate_hz &&
                                           target.format.stream.channels > source.stream.channels));
  encoder_.emplace(target.format.codec, target.format.stream.channels,
                   choices_.dither && !exact_8bit);
  encoder_->start_block();
  return true;
}

bool SoundRun::raw(std::span<const std::uint8_t> bytes, std::string& error) {
  if (!writer_.sound_bytes(bytes)) {
    error = writer_.error();
    return false;
  }
  return true;
}

// Takes interleaved samples in pieces of any length. In stereo, a piece of 5 encodes 4 and holds
// 1; a following piece of 3 completes that frame with its first sample and encodes the other 2.
bool SoundRun::samples(std::span<const std::int16_t> samples, std::string& error) {
  if (samples.empty()) {
    return true;
  }
  if (source_channels_ == 2 && half_frame_) {
    // The frame split between two pieces is encoded whole.
    const std::int16_t frame[2] = {*half_frame_, samples.front()};
    half_frame_.reset();
    if (!encode(frame, error)) {
      return false;
    }
    samples = samples.subspan(1);
  }
  // Checked after the held sample is used up, since that changes whether the rest is even.
  if (source_channels_ == 2 && samples.size() % 2 != 0) {
    half_frame_ = samples.back();
    samples = samples.first(samples.size() - 1);
  }
  return encode(samples, error);
}

bool SoundRun::encode(std::span<const std::int16_t> samples, std::string& error) {
  if (resampler_) {
    converted_.clear();
    if (!resampler_->push(samples, converted_)) {
      error = resampler_->error();
      return false;
    }
    // The span now views converted_, which must stay unchanged until the encoder has read it.
    samples = converted_;
  }
  encoder_->encode(samples, bytes_);
  return write_bytes(error);
}

bool SoundRun::write_bytes(std::string& error) {
  const bool ok = writer_.sound_bytes(bytes_);
  // Emptied even when the write failed, so the same bytes are not sent again.
  bytes_.clear();
  if (!ok) {
    error = writer_.error();
  }
  return ok;
}

// Reopens a run that end() closed, but only one that copies bytes: it keeps no state between
// pieces, whereas an encoder has already been finished. On false, the caller has to call begin()
// again.
bool SoundRun::resume() {
  open_ = copies_bytes_;
  return open_;
}

bool SoundRun::end(std::string& error) {
  if (!open_) {
    return true;
  }
  // Cleared before the flush, so a second call does nothing, even after a failure.
  open_ = false;
  if (copies_bytes_) {
    return true;
  }
  // A stereo run's last half frame is dropped, as a player drops it.
  if (resampler_) {
    converted_.clear();
    if (!resampler_->finish(converted_)) {
      error = resampler_->error();
      return false;
    }
    encoder_->encode(converted_, bytes_);
  }
  // Comes after the resampler's tail has been encoded, as it closes the encoder's output; both go
  // out in one write.
  encoder_->finish(bytes_);
  return write_bytes(error);
}

}  // namespace vplay::app
