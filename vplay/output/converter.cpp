// Format conversion through SDL_AudioStream, fed in pieces small enough that a large change
// of rate never builds a large buffer.
#include "output/converter.h"

#include <algorithm>
#include <cstdint>

namespace vplay::output {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kPieceFrames = 4096;
// SDL 2's resampler holds back the last few hundred frames of a stream even when flushed; this
// much silence after them pushes them out.
constexpr std::uint64_t kMinPaddingFrames = 2048;
constexpr std::uint64_t kMaxPaddingFrames = 1 << 20;

}  // namespace

Converter::Converter(TargetFormat target, Sink sink)
    : target_(target), sink_(std::move(sink)), buffer_(kBufferBytes), silence_(2 * kPieceFrames) {}

Converter::~Converter() {
  if (stream_) {
    SDL_FreeAudioStream(stream_);
  }
}

bool Converter::passes_through(voc::StreamFormat format) const {
  return target_.sample_format == AUDIO_S16SYS && int(format.rate_hz) == target_.rate_hz &&
         int(format.channels) == target_.channels;
}

bool Converter::push(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                     std::string& error) {
  if (!stream_ || !(stream_format_ == format)) {
    if (!flush(error)) {
      return false;
    }
    if (passes_through(format)) {
      const std::size_t frame_bytes = format.channels * sizeof(std::int16_t);
      if (!sink_(reinterpret_cast<const std::uint8_t*>(frames), count * frame_bytes)) {
        error = "output refused";
        return false;
      }
      return true;
    }
    if (!start_stream(format, error)) {
      return false;
    }
  }
  frames_in_ += count;
  if (!put(frames, count)) {
    error = error_;
    return false;
  }
  return true;
}

bool Converter::flush(std::string& error) {
  if (!stream_) {
    return true;
  }
  // Only the output that the real frames account for is kept.
  const std::uint64_t frame_bytes = target_.channels * SDL_AUDIO_BITSIZE(target_.sample_format) / 8;
  output_limit_bytes_ = frames_in_ * target_.rate_hz / stream_format_.rate_hz * frame_bytes;
  const std::uint64_t padding_frames =
      std::clamp<std::uint64_t>(kMinPaddingFrames * stream_format_.rate_hz / target_.rate_hz,
                                kMinPaddingFrames, kMaxPaddingFrames);
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < padding_frames; done += kPieceFrames) {
    ok =
        put(nullptr,
            static_cast<std::size_t>(std::min<std::uint64_t>(kPieceFrames, padding_frames - done)));
  }
  if (ok && SDL_AudioStreamFlush(stream_) != 0) {
    error_ = SDL_GetError();
    ok = false;
  }
  ok = ok && drain();
  SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  if (!ok) {
    error = error_;
  }
  return ok;
}

bool Converter::start_stream(voc::StreamFormat format, std::string& error) {
  stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(format.channels),
                               static_cast<int>(format.rate_hz), target_.sample_format,
                               static_cast<Uint8>(target_.channels), target_.rate_hz);
  if (!stream_) {
    error = SDL_GetError();
    return false;
  }
  stream_format_ = format;
  frames_in_ = 0;
  bytes_out_ = 0;
  output_limit_bytes_ = UINT64_MAX;
  return true;
}

bool Converter::put(const std::int16_t* frames, std::size_t count) {
  const std::size_t frame_bytes = stream_format_.channels * sizeof(std::int16_t);
  // Input frames per piece, so that one piece converts to at most a few thousand frames.
  const double ratio = double(target_.rate_hz) / stream_format_.rate_hz;
  const auto piece =
      static_cast<std::size_t>(std::clamp(kPieceFrames / ratio, 1.0, double(kPieceFrames)));
  for (std::size_t done = 0; done < count; done += piece) {
    const std::size_t frames_now = std::min(piece, count - done);
    const std::int16_t* from = frames ? frames + done * stream_format_.channels : silence_.data();
    if (SDL_AudioStreamPut(stream_, from, static_cast<int>(frames_now * frame_bytes)) != 0) {
      error_ = SDL_GetError();
      return false;
    }
    if (!drain()) {
      return false;
    }
  }
  return true;
}

bool Converter::drain() {
  for (;;) {
    const int got = SDL_AudioStreamGet(stream_, buffer_.data(), static_cast<int>(buffer_.size()));
    if (got < 0) {
      error_ = SDL_GetError();
      return false;
    }
    const auto kept = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::uint64_t(got), output_limit_bytes_ - bytes_out_));
    if (kept == 0) {
      return true;
    }
    bytes_out_ += kept;
    if (!sink_(buffer_.data(), kept)) {
      error_ = "output refused";
      return false;
    }
  }
}

}  // namespace vplay::output
