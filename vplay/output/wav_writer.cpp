// The WAV file: RIFF header, 16-bit little-endian data, temporary name until committed.
#include "output/wav_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vplay::output {
namespace {

static_assert(std::endian::native == std::endian::little, "WAV data is written as in memory");

constexpr std::size_t kHeaderBytes = 44;
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);
constexpr std::size_t kFileBufferBytes = 256 * 1024;

void put(std::uint8_t*& at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    *at++ = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

void put_tag(std::uint8_t*& at, const char* tag) {
  std::memcpy(at, tag, 4);
  at += 4;
}

}  // namespace

WavWriter::~WavWriter() {
  abandon();
}

bool WavWriter::open(const std::string& path, voc::StreamFormat format, std::string& error) {
  if (std::uint64_t{format.rate_hz} * format.channels * 2 > 0xFFFFFFFFu) {
    error = "sample rate too high for a WAV file";
    return false;
  }
  path_ = path;
  temp_path_ = path + ".XXXXXX";
  const int fd = mkstemp(temp_path_.data());
  if (fd < 0) {
    temp_path_.clear();
    error = system_error();
    return false;
  }
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error = system_error();
    ::close(fd);
    abandon();
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kFileBufferBytes);
  format_ = format;
  converter_ = std::make_unique<Converter>(
      TargetFormat{AUDIO_S16LSB, static_cast<int>(format.rate_hz),
                   static_cast<int>(format.channels)},
      [this](const std::uint8_t* bytes, std::size_t count) { return write_bytes(bytes, count); });
  if (!write_header(0)) {
    error = system_error();
    abandon();
    return false;
  }
  return true;
}

bool WavWriter::write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                      std::string& error) {
  if (converter_->push(frames, count, format, error)) {
    return true;
  }
  if (!write_error_.empty()) {
    error = write_error_;
  }
  return false;
}

bool WavWriter::write_bytes(const std::uint8_t* bytes, std::size_t count) {
  if (data_bytes_ + count > kMaxDataBytes) {
    write_error_ = "too long for a WAV file";
    return false;
  }
  data_bytes_ += count;
  if (std::fwrite(bytes, 1, count, file_) != count) {
    write_error_ = system_error();
    return false;
  }
  return true;
}

bool WavWriter::write_header(std::uint32_t data_bytes) {
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::uint8_t* at = header.data();
  const std::uint32_t block_align = format_.channels * 2;
  put_tag(at, "RIFF");
  put(at, data_bytes + kHeaderBytes - 8, 4);
  put_tag(at, "WAVE");
  put_tag(at, "fmt ");
  put(at, 16, 4);
  put(at, 1, 2);  // PCM
  put(at, format_.channels, 2);
  put(at, format_.rate_hz, 4);
  put(at, format_.rate_hz * block_align, 4);
  put(at, block_align, 2);
  put(at, 16, 2);
  put_tag(at, "data");
  put(at, data_bytes, 4);
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

bool WavWriter::commit(std::string& error) {
  if (!converter_->flush(error)) {
    if (!write_error_.empty()) {
      error = write_error_;
    }
    abandon();
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  const bool complete = write_header(static_cast<std::uint32_t>(data_bytes_)) &&
                        std::fflush(file_) == 0 && fchmod(fileno(file_), 0666 & ~mask) == 0;
  if (!complete) {
    error = system_error();
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (complete && !closed) {
    error = system_error();
  }
  if (!complete || !closed || std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    if (error.empty()) {
      error = system_error();
    }
    abandon();
    return false;
  }
  temp_path_.clear();
  return true;
}

void WavWriter::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) {
    std::remove(temp_path_.c_str());
    temp_path_.clear();
  }
}

std::string WavWriter::system_error() const {
  return std::strerror(errno);
}

}  // namespace vplay::output
