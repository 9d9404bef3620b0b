// The WAV format: RIFF header and 8-bit unsigned or 16-bit little-endian data.
#include "output/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace vplay::output {
namespace {

constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
// No real count can equal this, since append_chunks() adds nothing that would pass
// kMaxWavDataBytes.
constexpr std::uint64_t kChunksFailed = UINT64_MAX;  // what append_chunks() returns on failure

// Writes the low `bytes` bytes, lowest first, so one helper serves the header's 16-bit and 32-bit
// fields: 1 in two bytes is 01 00.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>(value >> (8 * i)));
  }
}

unsigned sample_bytes(SampleForm form) {
  return form == SampleForm::u8 ? 1 : 2;
}

// 16-bit samples in memory are WAV's already on a little-endian host; elsewhere each swaps its
// bytes.
constexpr bool kSamplesAsInMemory = std::endian::native == std::endian::little;

void samples_to_little_endian(std::uint8_t* bytes, std::size_t count) {
  if constexpr (!kSamplesAsInMemory) {
    for (std::size_t i = 0; i + 1 < count; i += 2) {
      std::swap(bytes[i], bytes[i + 1]);
    }
  }
}

}  // namespace

SampleForm wav_form(const std::optional<voc::Summary>& summary) {
  const bool all_8bit_pcm =
      summary && summary->one_format && summary->sole_codec == voc::Codec::pcm_u8;
  return all_8bit_pcm ? SampleForm::u8 : SampleForm::s16;
}

std::string wav_header(voc::StreamFormat format, std::optional<std::uint64_t> data_bytes,
                       SampleForm form, std::uint64_t chunk_bytes) {
  const std::uint32_t block_align = format.channels * sample_bytes(form);
  std::string header = "RIFF";
  // The RIFF size counts all that follows its own 8 bytes: 1000 bytes of data without chunks give
  // 1000 + 44 - 8 = 1036.
  put(header,
      data_bytes ? std::uint32_t(*data_bytes + kWavHeaderBytes - 8 + chunk_bytes) : kUnknownSize,
      4);
  header += "WAVEfmt ";
  put(header, 16, 4);
  put(header, 1, 2);  // PCM
  put(header, format.channels, 2);
  put(header, format.rate_hz, 4);
  // Bytes per second: 44,100 Hz in 16-bit stereo gives 44,100 * 4 = 176,400. start() refuses a
  // format whose product would not fit this field.
  put(header, format.rate_hz * block_align, 4);
  put(header, block_align, 2);
  put(header, 8 * sample_bytes(form), 2);
  header += "data";
  put(header, data_bytes ? std::uint32_t(*data_bytes) : kUnknownSize, 4);
  return header;
}

std::uint64_t wav_data_bytes(voc::StreamFormat format, std::uint64_t frames, SampleForm form) {
  const std::uint64_t frame_bytes = format.channels * sample_bytes(form);
  // Dividing first finds an overflow before the product could wrap. The saturated result lies
  // above kMaxWavDataBytes, so the constructor then declares no length. The channel count must not
  // be 0.
  return frames > UINT64_MAX / frame_bytes ? UINT64_MAX : frames * frame_bytes;
}

// The converter hands its output back through a callback that holds `this`, which a copied or
// moved writer would leave pointing at the old object. `declared_bytes_` is set only for a sink
// that cannot rewrite its start, and the other methods take it as the sign of a stream with a
// promised length.
WavWriter::WavWriter(ByteSink& sink, voc::StreamFormat format,
                     std::optional<std::uint64_t> expected_frames, SampleForm form)
    : sink_(sink),
      format_(format),
      form_(form),
      converter_(format, [this](const std::int16_t* samples, std::size_t frames) {
        return write_samples(samples, frames);
      }) {
  // A count past what WAV sizes hold (or saturated) leaves the stream's length unknown.
  if (!sink.can_rewrite_start() && expected_frames) {
    const std::uint64_t bytes = wav_data_bytes(format, *expected_frames, form);
    if (bytes <= kMaxWavDataBytes) {
      declared_bytes_ = bytes;
    }
  }
}

std::size_t WavWriter::frame_bytes() const {
  return format_.channels * sample_bytes(form_);
}

bool WavWriter::start(std::string& error) {
  // The product is taken in 64 bits, as the header's bytes-per-second field holds only 32.
  if (std::uint64_t{format_.rate_hz} * frame_bytes() > 0xFFFFFFFFu) {
    error = "sample rate too high for a WAV file";
    return false;
  }
  // A sink that can rewrite its start gets sizes for no data here, which finish() replaces with a
  // header of the same length. A stream gets its declared size, or the unknown one.
  const bool sized = sink_.can_rewrite_start() || declared_bytes_;
  const std::string header =
      wav_header(format_, sized ? std::optional(declared_bytes_.value_or(0)) : std::nullopt, form_);
  return write_bytes(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()) ||
         fail(error);
}

bool WavWriter::write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                      std::string& error) {
  return converter_.push(frames, count, format) || fail(error);
}

bool WavWriter::write_next(voc::Decoder& decoder, bool& ended, std::string& error) {
  const auto next = decoder.next_format();
  ended = !next;
  if (ended) {
    return true;
  }
  // The direct path does no conversion, so the next frames must already have the output's rate and
  // channels, and for 8-bit output be 8-bit themselves. Where the sink has no room, `done` stays
  // false and the frames take the converter's path below.
  if (*next == format_ && (form_ == SampleForm::s16 || decoder.next_is_8bit())) {
    bool done = false;
    if (!write_in_place(decoder, error, done)) {
      return false;
    }
    if (done) {
      return true;
    }
  }
  // The format is asked for after the read, so that it belongs to the frames just decoded.
  // `chunk_` has room for kChunkFrames frames of two channels.
  const std::size_t frames = decoder.read(chunk_.data(), kChunkFrames);
  return write(chunk_.data(), frames, decoder.format(), error);
}

bool WavWriter::write_in_place(voc::Decoder& decoder, std::string& error, bool& done) {
  // What came before in another format goes first.
  if (!converter_.flush()) {
    return fail(error);
  }
  const auto space = sink_.space();
  const std::size_t room = frames_in_place(space);
  // Returning true with `done` still false tells write_next() that nothing was decoded, so it can
  // read the same frames the other way.
  if (room == 0) {
    return true;
  }
  const std::size_t frames =
      form_ == SampleForm::u8 ? decoder.read_u8(space.data(), room)
                              : decoder.read(reinterpret_cast<std::int16_t*>(space.data()), room);
  if (form_ == SampleForm::s16) {
    samples_to_little_endian(space.data(), frames * frame_bytes());
  }
  // These bytes do not pass through take_data_bytes(), so they are counted here. frames_in_place()
  // has already kept them within the limit.
  data_bytes_ += frames * frame_bytes();
  if (!converter_.pass_through(frames) || !sink_.commit(frames * frame_bytes())) {
    write_error_ = sink_.error();
    return fail(error);
  }
  done = true;
  return true;
}

std::size_t WavWriter::frames_in_place(std::span<std::uint8_t> space) const {
  // 16-bit samples are decoded through an int16_t pointer, which an odd address does not allow. 0
  // sends the frames through the converter instead.
  if (form_ == SampleForm::s16 &&
      reinterpret_cast<std::uintptr_t>(space.data()) % alignof(std::int16_t) != 0) {
    return 0;
  }
  // A stream is cut to its header; past the most a WAV file holds, the converter's path says so.
  const std::uint64_t allowed = declared_bytes_             ? *declared_bytes_ - data_bytes_
                                : sink_.can_rewrite_start() ? kMaxWavDataBytes - data_bytes_
                                                            : UINT64_MAX;
  // Only whole frames count: 4099 bytes of room take 1024 frames of 16-bit stereo. With nothing
  // left to allow, the result is 0, and take_data_bytes() then cuts the data or reports the error.
  return static_cast<std::size_t>(std::min<std::uint64_t>(space.size(), allowed) / frame_bytes());
}

bool WavWriter::flush(std::string& error) {
  return converter_.flush() || fail(error);
}

bool WavWriter::finish(std::string& error, std::string_view chunks) {
  // The converter's remaining frames are data, so they must be out before any padding, chunks or
  // final sizes.
  if (!flush(error)) {
    return false;
  }
  if (declared_bytes_) {
    // A stream ends exactly where its header said.
    static constexpr std::array<std::int16_t, 2 * kChunkFrames> kSilence{};
    // Both counts are whole frames, so each pass writes at least one and the loop ends. With
    // 20,000 bytes of 16-bit stereo missing, 5000 frames go out as 4096 and 904. write_samples()
    // turns the zeros into 128 for 8-bit output, which is silence there.
    while (data_bytes_ < *declared_bytes_) {
      const auto frames = static_cast<std::size_t>(
          std::min<std::uint64_t>(kChunkFrames, (*declared_bytes_ - data_bytes_) / frame_bytes()));
      if (!write_samples(kSilence.data(), frames)) {
        return fail(error);
      }
    }
    // The header, sent before the chunks were known, counts the data alone; readers that walk
    // the chunks to the end of the stream find them.
    return append_chunks(chunks) != kChunksFailed || fail(error);
  }
  if (!sink_.can_rewrite_start()) {
    return true;  // of unknown length: what follows the data would be read as samples
  }
  // The chunks come before the header because the RIFF size includes them, while the data size
  // does not: 1001 bytes of data and 60 of chunks add 61 with the pad, for a RIFF size of 1098.
  const std::uint64_t chunk_bytes = append_chunks(chunks);
  if (chunk_bytes == kChunksFailed) {
    return fail(error);
  }
  const std::string header = wav_header(format_, data_bytes_, form_, chunk_bytes);
  if (!sink_.rewrite_start(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())) {
    write_error_ = sink_.error();
    return fail(error);
  }
  return true;
}

bool WavWriter::write_samples(const std::int16_t* samples, std::size_t frames) {
  std::uint64_t bytes = std::uint64_t{frames} * frame_bytes();
  // The call may lower `bytes` to what a stream has left, so the code below counts by `bytes` and
  // not by `frames`. Frames past the declared end are dropped and still count as success.
  if (!take_data_bytes(bytes)) {
    return false;
  }
  if (form_ == SampleForm::s16 && kSamplesAsInMemory) {
    return write_bytes(reinterpret_cast<const std::uint8_t*>(samples),
                       static_cast<std::size_t>(bytes));
  }
  // To 8-bit by the high byte (exact for samples that were 8-bit), or to little-endian 16-bit.
  const std::size_t each = sample_bytes(form_);
  const std::size_t count = static_cast<std::size_t>(bytes) / each;
  std::array<std::uint8_t, 4096> converted;
  for (std::size_t done = 0; done < count;) {
    // The buffer takes 4096 samples of 8 bits or 2048 of 16 bits at a time.
    const std::size_t step = std::min<std::size_t>(converted.size() / each, count - done);
    for (std::size_t i = 0; i < step; ++i) {
      const std::int16_t sample = samples[done + i];
      if (form_ == SampleForm::u8) {
        // The high byte runs from -128 to 127 and WAV's 8-bit samples from 0 to 255: -32768
        // becomes 0, 0 becomes 128 and 32767 becomes 255.
        converted[i] = static_cast<std::uint8_t>((sample >> 8) + 128);
      } else {
        converted[2 * i] = static_cast<std::uint8_t>(sample);
        converted[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8);
      }
    }
    if (!write_bytes(converted.data(), step * each)) {
      return false;
    }
    done += step;
  }
  return true;
}

// `bytes` goes in as what the caller has and comes out as what it may write. On failure the count
// stays as it was.
bool WavWriter::take_data_bytes(std::uint64_t& bytes) {
  if (declared_bytes_) {
    bytes = std::min(bytes, *declared_bytes_ - data_bytes_);  // a stream is cut to its header
  } else if (sink_.can_rewrite_start() && data_bytes_ + bytes > kMaxWavDataBytes) {
    // A stream of unknown length may run past it: its header says no size.
    write_error_ = "too long for a WAV file";
    return false;
  }
  data_bytes_ += bytes;
  return true;
}

std::uint64_t WavWriter::append_chunks(std::string_view chunks) {
  if (chunks.empty()) {
    return 0;
  }
  // The pad byte is written only when chunks follow, and it is part of the count returned, which
  // finish() adds to the RIFF size.
  std::string bytes(data_bytes_ % 2, '\0');  // a data chunk of odd size is padded
  bytes += chunks;
  // Chunks that would pass the limit are left out without an error, so the sound is still finished
  // as a valid file.
  if (data_bytes_ + bytes.size() > kMaxWavDataBytes) {
    return 0;
  }
  return write_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())
             ? bytes.size()
             : kChunksFailed;
}

bool WavWriter::write_bytes(const std::uint8_t* bytes, std::size_t count) {
  // Nothing is sent for a count of 0, which is what a stream already full leaves to write. The
  // sink's reason is kept in `write_error_`, since the converter's callback can pass back only
  // true or false.
  if (count > 0 && !sink_.write(bytes, count)) {
    write_error_ = sink_.error();
    return false;
  }
  return true;
}

// Returns false so that callers can write `step || fail(error)`, which copies the kept reason only
// when the step failed.
bool WavWriter::fail(std::string& error) {
  error = write_error_;
  return false;
}

}  // namespace vplay::output
