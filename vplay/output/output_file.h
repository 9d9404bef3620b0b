// The file WAV output goes to, written as the user meant the path: a regular file (or a new
// name) is built under a short temporary name beside it and put in place only when complete,
// keeping its permission bits, the links that lead to it and its other hard links; a pipe, a
// device or standard output ("-") is written straight through. The input itself is refused.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "output/byte_sink.h"

namespace vplay::output {

// A file as the file system knows it: two names of one file share it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// How a stop request reaches a write that waits on a pipe: a check, and a descriptor that
// becomes readable when one arrives.
struct StopWatch {
  bool (*requested)() = nullptr;
  int wake_fd = -1;
};

// The bytes waiting to be written: one page-aligned block, filled from its start, so whole
// blocks go to the file at offsets that are multiples of its size.
class WriteBuffer {
 public:
  void reserve(std::size_t capacity);
  std::uint8_t* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool full() const { return size_ == capacity_; }
  // Copies what fits of `count` bytes; returns how many.
  std::size_t append(const std::uint8_t* bytes, std::size_t count);
  std::span<std::uint8_t> room() { return {bytes_.get() + size_, capacity_ - size_}; }
  void grow(std::size_t count) { size_ += count; }
  void clear() { size_ = 0; }

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const;
  };
  std::unique_ptr<std::uint8_t[], Free> bytes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

class OutputFile final : public ByteSink {
 public:
  explicit OutputFile(StopWatch stop = {}) : stop_(stop) {}
  ~OutputFile() override;  // abandons what is not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` for writing; false with the reason (the input itself: "is the input file").
  bool open(const std::string& path, std::optional<FileIdentity> input, std::string& error);
  bool write(const std::uint8_t* bytes, std::size_t count) override;
  bool can_rewrite_start() const override { return mode_ != Mode::stream; }
  bool rewrite_start(const std::uint8_t* bytes, std::size_t count) override;
  std::string error() const override { return error_; }
  std::span<std::uint8_t> space() override { return buffer_.room(); }
  bool commit(std::size_t count) override;
  // Puts the complete file in place; false with the reason.
  bool commit(std::string& error);
  // Drops an unfinished file: the temporary name goes, the target stays as it was.
  void abandon();

 private:
  enum class Mode {
    stream,     // the target itself, written straight through
    replace,    // a temporary file renamed over the target
    copy_into,  // a temporary file copied into the target (hard links; a directory we cannot
                // write in)
  };

  bool open_stream(const std::string& path, bool standard_output, std::string& error);
  bool open_temporary(const std::string& target, std::string& error);
  bool flush_buffer();
  // Writes to the target itself; a stream's reader may keep it waiting, until a stop request.
  bool write_out(const std::uint8_t* bytes, std::size_t count);
  bool place(std::string& error);
  bool copy_into_target(std::string& error);
  bool fail_with_errno();

  StopWatch stop_;
  Mode mode_ = Mode::stream;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool pipe_ = false;      // a FIFO or pipe, whose writes wait for the reader
  std::string target_;     // the file that receives the WAV, links followed
  std::string temporary_;  // while it exists
  bool target_exists_ = false;
  mode_t target_mode_ = 0;
  uid_t target_uid_ = 0;
  gid_t target_gid_ = 0;
  WriteBuffer buffer_;
  std::uint64_t written_ = 0;  // bytes gone from the buffer to the file
  std::string error_;
};

}  // namespace vplay::output
