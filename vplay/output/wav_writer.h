// Writes 16-bit PCM WAV to a byte sink: the header, then every frame converted to the first
// format. A sink that can rewrite its start gets the exact sizes at the end; a stream gets them
// up front from the expected frame count, or the "unknown length" sizes WAV readers accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output/byte_sink.h"
#include "output/converter.h"
#include "voc/stream_format.h"

namespace vplay::output {

class WavWriter {
 public:
  // `expected_frames`: what a stream's header declares; the data is then cut or padded with
  // silence to exactly that.
  WavWriter(ByteSink& sink, voc::StreamFormat format,
            std::optional<std::uint64_t> expected_frames = std::nullopt);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Writes the header; false with the reason in `error`.
  bool start(std::string& error);
  bool write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
             std::string& error);
  // Writes what the converter still holds and completes the header.
  bool finish(std::string& error);

 private:
  bool write_samples(const std::int16_t* samples, std::size_t frames);
  bool write_bytes(const std::uint8_t* bytes, std::size_t count);
  bool fail(std::string& error);

  ByteSink& sink_;
  voc::StreamFormat format_;
  std::optional<std::uint64_t> declared_bytes_;  // of a stream's data, as its header says
  Converter converter_;
  std::uint64_t data_bytes_ = 0;
  std::string write_error_;  // why the last write of converted bytes failed
};

// The most data bytes a WAV file holds (its sizes are 32-bit), and the bytes `frames` of
// `format` take there, saturating.
inline constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - (44 - 8);
std::uint64_t wav_data_bytes(voc::StreamFormat format, std::uint64_t frames);

// The 44-byte header; no size: the sizes of a stream of unknown length.
std::string wav_header(voc::StreamFormat format, std::optional<std::uint64_t> data_bytes);

}  // namespace vplay::output
