// The WAV format: RIFF header and 16-bit little-endian data.
#include "output/wav_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vplay::output {
namespace {

static_assert(std::endian::native == std::endian::little, "WAV data is written as in memory");

constexpr std::size_t kHeaderBytes = 44;
constexpr std::uint64_t kMaxDataBytes = kMaxWavDataBytes;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>(value >> (8 * i)));
  }
}

}  // namespace

std::string wav_header(voc::StreamFormat format, std::optional<std::uint64_t> data_bytes) {
  const std::uint32_t block_align = format.channels * 2;
  std::string header = "RIFF";
  put(header, data_bytes ? std::uint32_t(*data_bytes + kHeaderBytes - 8) : kUnknownSize, 4);
  header += "WAVEfmt ";
  put(header, 16, 4);
  put(header, 1, 2);  // PCM
  put(header, format.channels, 2);
  put(header, format.rate_hz, 4);
  put(header, format.rate_hz * block_align, 4);
  put(header, block_align, 2);
  put(header, 16, 2);
  header += "data";
  put(header, data_bytes ? std::uint32_t(*data_bytes) : kUnknownSize, 4);
  return header;
}

std::uint64_t wav_data_bytes(voc::StreamFormat format, std::uint64_t frames) {
  const std::uint64_t frame_bytes = format.channels * 2;
  return frames > UINT64_MAX / frame_bytes ? UINT64_MAX : frames * frame_bytes;
}

WavWriter::WavWriter(ByteSink& sink, voc::StreamFormat format,
                     std::optional<std::uint64_t> expected_frames)
    : sink_(sink),
      format_(format),
      converter_(format, [this](const std::int16_t* samples, std::size_t frames) {
        return write_samples(samples, frames);
      }) {
  const std::uint64_t frame_bytes = format.channels * 2;
  if (!sink.can_rewrite_start() && expected_frames &&
      *expected_frames <= kMaxDataBytes / frame_bytes) {
    declared_bytes_ = *expected_frames * frame_bytes;
  }
}

bool WavWriter::start(std::string& error) {
  if (std::uint64_t{format_.rate_hz} * format_.channels * 2 > 0xFFFFFFFFu) {
    error = "sample rate too high for a WAV file";
    return false;
  }
  const bool sized = sink_.can_rewrite_start() || declared_bytes_;
  const std::string header =
      wav_header(format_, sized ? std::optional(declared_bytes_.value_or(0)) : std::nullopt);
  return write_bytes(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()) ||
         fail(error);
}

bool WavWriter::write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                      std::string& error) {
  return converter_.push(frames, count, format) || fail(error);
}

bool WavWriter::finish(std::string& error) {
  if (!converter_.flush()) {
    return fail(error);
  }
  if (declared_bytes_) {
    // A stream ends exactly where its header said.
    static constexpr std::array<std::uint8_t, 4096> kSilence{};
    while (data_bytes_ < *declared_bytes_) {
      const auto count = static_cast<std::size_t>(
          std::min<std::uint64_t>(kSilence.size(), *declared_bytes_ - data_bytes_));
      if (!write_samples(reinterpret_cast<const std::int16_t*>(kSilence.data()),
                         count / (format_.channels * 2))) {
        return fail(error);
      }
    }
    return true;
  }
  if (!sink_.can_rewrite_start()) {
    return true;
  }
  const std::string header = wav_header(format_, data_bytes_);
  if (!sink_.rewrite_start(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())) {
    write_error_ = sink_.error();
    return fail(error);
  }
  return true;
}

bool WavWriter::write_samples(const std::int16_t* samples, std::size_t frames) {
  std::uint64_t bytes = std::uint64_t{frames} * format_.channels * 2;
  if (declared_bytes_) {
    bytes = std::min(bytes, *declared_bytes_ - data_bytes_);  // a stream is cut to its header
  } else if (data_bytes_ + bytes > kMaxDataBytes) {
    write_error_ = "too long for a WAV file";
    return false;
  }
  data_bytes_ += bytes;
  return write_bytes(reinterpret_cast<const std::uint8_t*>(samples),
                     static_cast<std::size_t>(bytes));
}

bool WavWriter::write_bytes(const std::uint8_t* bytes, std::size_t count) {
  if (count > 0 && !sink_.write(bytes, count)) {
    write_error_ = sink_.error();
    return false;
  }
  return true;
}

bool WavWriter::fail(std::string& error) {
  error = write_error_;
  return false;
}

}  // namespace vplay::output
