// The decoder's byte reader over a file descriptor: seekable for regular files, not for pipes
// or standard input ("-"). A stop signal ends a blocked open or read, and asks the scan and the
// decoder to stop.
#pragma once

#include <string>

#include "output/output_file.h"
#include "voc/byte_reader.h"

namespace vplay::app {

class FileReader final : public voc::ByteReader {
 public:
  FileReader() = default;
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens `path` ("-": standard input) for reading; false with the system's reason.
  bool open(const std::string& path, std::string& reason);
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  bool seekable() const override { return opened_size_.has_value(); }
  bool seek(std::uint64_t offset) override;
  // Asked of the file each time: it may have changed since it was opened.
  std::optional<std::uint64_t> size() const override;
  bool failed() const override { return failed_; }
  bool shrank() const override;
  bool stop_requested() const override;
  // The file read, so that no output overwrites it.
  output::FileIdentity identity() const { return identity_; }

 private:
  // Waits until a pipe or terminal has bytes (or its end); false on a stop signal.
  bool wait_readable() const;

  int fd_ = -1;
  bool owns_fd_ = false;
  std::optional<std::uint64_t> opened_size_;  // regular files only
  output::FileIdentity identity_;
  bool failed_ = false;
};

}  // namespace vplay::app
