// Writes 16-bit PCM WAV files through a temporary name, renamed into place only when complete,
// so a failure never leaves a partial file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "output/converter.h"
#include "voc/block_walker.h"

namespace vplay::output {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();  // abandons an uncommitted file
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Starts the file at `path` in `format`; later frames of other formats are converted to it.
  bool open(const std::string& path, voc::StreamFormat format, std::string& error);
  bool write(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
             std::string& error);
  // Completes the header and moves the file to its name.
  bool commit(std::string& error);
  void abandon();

 private:
  bool write_bytes(const std::uint8_t* bytes, std::size_t count);
  bool write_header(std::uint32_t data_bytes);
  std::string system_error() const;

  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  voc::StreamFormat format_;
  std::uint64_t data_bytes_ = 0;
  std::string write_error_;  // why the last write of converted bytes failed
  std::unique_ptr<Converter> converter_;
};

}  // namespace vplay::output
