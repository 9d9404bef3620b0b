// Format conversion through SDL_AudioStream, fed in pieces small enough that a large change
// of rate never builds a large buffer.
#include "output/converter.h"

#include <algorithm>

namespace vplay::output {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

Converter::Converter(TargetFormat target, Sink sink)
    : target_(target), sink_(std::move(sink)), buffer_(kBufferBytes) {}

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
  const std::size_t frame_bytes = format.channels * sizeof(std::int16_t);
  if (!stream_ || !(stream_format_ == format)) {
    if (!flush(error)) {
      return false;
    }
    if (passes_through(format)) {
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
  // Input frames per piece, so that one piece converts to at most a few thousand frames.
  const double ratio = double(target_.rate_hz) / format.rate_hz;
  const auto piece = static_cast<std::size_t>(std::clamp(4096.0 / ratio, 1.0, 4096.0));
  for (std::size_t done = 0; done < count; done += piece) {
    const std::size_t frames_now = std::min(piece, count - done);
    if (SDL_AudioStreamPut(stream_, frames + done * format.channels,
                           static_cast<int>(frames_now * frame_bytes)) != 0) {
      error = SDL_GetError();
      return false;
    }
    if (!drain(error)) {
      return false;
    }
  }
  return true;
}

bool Converter::flush(std::string& error) {
  if (!stream_) {
    return true;
  }
  if (SDL_AudioStreamFlush(stream_) != 0) {
    error = SDL_GetError();
    return false;
  }
  const bool drained = drain(error);
  SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  return drained;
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
  return true;
}

bool Converter::drain(std::string& error) {
  for (;;) {
    const int got = SDL_AudioStreamGet(stream_, buffer_.data(), static_cast<int>(buffer_.size()));
    if (got < 0) {
      error = SDL_GetError();
      return false;
    }
    if (got == 0) {
      return true;
    }
    if (!sink_(buffer_.data(), static_cast<std::size_t>(got))) {
      error = "output refused";
      return false;
    }
  }
}

}  // namespace vplay::output
