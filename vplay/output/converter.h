// Converts decoded frames to one target format with SDL's audio converter, in bounded pieces;
// frames already in the target format pass through untouched.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "voc/block_walker.h"

namespace vplay::output {

struct TargetFormat {
  SDL_AudioFormat sample_format = AUDIO_S16SYS;
  int rate_hz = 0;
  int channels = 1;
};

class Converter {
 public:
  // Receives converted bytes; returns false to stop.
  using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

  Converter(TargetFormat target, Sink sink);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts frames of `format`; false with SDL's reason (or the sink's refusal) in `error`.
  bool push(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
            std::string& error);
  // Hands out what the converter still holds (the end of a run of one format).
  bool flush(std::string& error);

 private:
  bool passes_through(voc::StreamFormat format) const;
  bool start_stream(voc::StreamFormat format, std::string& error);
  // Puts frames (silence when null) into the stream and hands out what comes out.
  bool put(const std::int16_t* frames, std::size_t count);
  bool drain();

  TargetFormat target_;
  Sink sink_;
  SDL_AudioStream* stream_ = nullptr;
  voc::StreamFormat stream_format_;
  std::uint64_t frames_in_ = 0;  // real frames put into the current stream
  std::uint64_t bytes_out_ = 0;  // converted bytes handed out from it
  std::uint64_t output_limit_bytes_ = 0;
  std::string error_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::int16_t> silence_;
};

}  // namespace vplay::output
