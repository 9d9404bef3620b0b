// The decoder's byte reader over a file descriptor: seekable for regular files, not for pipes
// or standard input ("-"); or over a copy of a stream kept in a file without a name, for the
// readers that must seek. A stop signal ends a blocked open or read, and asks the scan and the
// decoder to stop.
#pragma once

#include <span>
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
  // Reads `prefix`, then the rest of `stream`, into a temporary file without a name (in TMPDIR
  // or /tmp), which nothing can leave behind, and reads that; false with the reason.
  bool open_copy(std::span<const std::uint8_t> prefix, voc::ByteReader& stream,
                 std::string& reason);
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
  // Takes the open descriptor: false with the reason when it is not one to read.
  bool take(bool standard_input, std::string& reason);
  // Waits until a pipe or terminal has bytes (or its end); false on a stop signal.
  bool wait_readable() const;

  int fd_ = -1;
  bool owns_fd_ = false;
  std::optional<std::uint64_t> opened_size_;  // regular files only
  output::FileIdentity identity_;
  bool failed_ = false;
};

}  // namespace vplay::app
