// Writes PCM WAV to a byte sink: the header, then every frame converted to the first format, as
// 16-bit samples or, where the whole file is 8-bit PCM of one format, as its own 8-bit samples.
// Frames that need no conversion are decoded straight into the sink's buffer. A sink that can
// rewrite its start gets the exact sizes at the end; a stream gets them up front from the
// expected frame count, or the "unknown length" sizes WAV readers accept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "output/byte_sink.h"
#include "output/converter.h"
#include "voc/decoder.h"
#include "voc/scan.h"
#include "voc/stream_format.h"

namespace vplay::output {

// The WAV's samples: unsigned 8-bit or signed 16-bit.
enum class SampleForm { u8, s16 };

// The form a file's WAV gets: 8-bit when all its sound is 8-bit PCM of one rate and channel
// count (the samples unchanged), else 16-bit; 16-bit too where the file could not be scanned.
SampleForm wav_form(const std::optional<voc::Summary>& summary);

class WavWriter {
 public:
  // `expected_frames`: what a stream's header declares; the data is then cut or padded with
  // silence to exactly that.
  WavWriter(ByteSink& sink, voc::StreamFormat format,
            std::optional<std::uint64_t> expected_frames = std::nullopt,
            SampleForm form = SampleForm::s16);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Writes the header; false with the reason in `error`.
  bool start(std::string& error);
  bool write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
             std::string& error);
  // Decodes and writes the decoder's next frames; `ended` once it has none.
  bool write_next(voc::Decoder& decoder, bool& ended, std::string& error);
  // Writes what the converter still holds, then `chunks` (whole RIFF chunks, such as cue
  // points) after the data, and completes the header. The chunks are left out where a stream
  // of unknown length would take them for samples, or where the file would pass 4 GiB.
  bool finish(std::string& error, std::string_view chunks = {});
  // Writes what the converter still holds, no more: what a stream gets when its input fails.
  bool flush(std::string& error);
  // True once a stream holds all the data its header declares: later frames would be cut.
  bool complete() const { return declared_bytes_ && data_bytes_ >= *declared_bytes_; }

 private:
  static constexpr std::size_t kChunkFrames = 4096;

  std::size_t frame_bytes() const;
  // Frames the sink's buffer takes in place, within what the header allows; 0 when none.
  std::size_t frames_in_place(std::span<std::uint8_t> space) const;
  // Decodes into the sink's buffer; false when it has no room there (nothing is read then).
  bool write_in_place(voc::Decoder& decoder, std::string& error, bool& done);
  bool write_samples(const std::int16_t* samples, std::size_t frames);
  // Counts `bytes` of data, cut to what a stream's header has left; false past the most WAV
  // holds.
  bool take_data_bytes(std::uint64_t& bytes);
  bool write_bytes(const std::uint8_t* bytes, std::size_t count);
  // Appends `chunks` after the data; the bytes this adds to the file, 0 when left out.
  std::uint64_t append_chunks(std::string_view chunks);
  bool fail(std::string& error);

  ByteSink& sink_;
  voc::StreamFormat format_;
  SampleForm form_;
  std::optional<std::uint64_t> declared_bytes_;  // of a stream's data, as its header says
  Converter converter_;
  std::uint64_t data_bytes_ = 0;
  std::string write_error_;  // why the last write of converted bytes failed
  std::array<std::int16_t, 2 * kChunkFrames> chunk_{};  // frames that need converting
};

// The bytes of the header before the data.
inline constexpr std::size_t kWavHeaderBytes = 44;
// The most data bytes a WAV file holds (its sizes are 32-bit), and the bytes `frames` of
// `format` take there in `form`, saturating.
inline constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - (kWavHeaderBytes - 8);
std::uint64_t wav_data_bytes(voc::StreamFormat format, std::uint64_t frames, SampleForm form);

// The header; no size: the sizes of a stream of unknown length. `chunk_bytes`: of the chunks
// after the data, its pad byte included.
std::string wav_header(voc::StreamFormat format, std::optional<std::uint64_t> data_bytes,
                       SampleForm form = SampleForm::s16, std::uint64_t chunk_bytes = 0);

}  // namespace vplay::output
