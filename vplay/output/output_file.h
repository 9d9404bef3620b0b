// The file WAV output goes to, written as the user meant the path (write_plan): a regular file
// (or a new name) is built in a file without a name beside it (or, where the file system has
// none, under a short temporary name) and put in place only when complete, keeping its permission
// bits, the links that lead to it and its other hard links; a pipe, a device or standard output
// ("-") is written straight through. The input itself is refused. A file filled in place gets its
// space reserved before its old data is touched.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "output/byte_sink.h"
#include "output/target.h"
#include "output/write_buffer.h"
#include "output/write_plan.h"

namespace vplay::output {

// How a stop request reaches a write that waits on a pipe: a check, and a descriptor that
// becomes readable when one arrives.
struct StopWatch {
  bool (*requested)() = nullptr;
  int wake_fd = -1;
};

// Reserves space for the first `bytes` of the file at `fd` without changing what it holds or
// its size as others see it; 0 or an errno (ENOSPC: the disk is full).
int reserve_space(int fd, off_t bytes);

// What filling a target in place calls, so that a test can stand in: the reservation, and a
// call after each piece copied into the target (while signals are held).
struct FillCalls {
  int (*reserve)(int fd, off_t bytes) = reserve_space;
  void (*copied)() = nullptr;
};

class OutputFile final : public ByteSink {
 public:
  explicit OutputFile(StopWatch stop = {}, FillCalls fill = {}) : stop_(stop), fill_(fill) {}
  ~OutputFile() override;  // abandons what is not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` for writing; false with the reason (the input itself: "is the input file").
  bool open(const std::string& path, std::optional<FileIdentity> input, std::string& error);
  bool write(const std::uint8_t* bytes, std::size_t count) override;
  bool can_rewrite_start() const override { return mode_ != WriteMode::stream; }
  bool rewrite_start(const std::uint8_t* bytes, std::size_t count) override;
  std::string error() const override { return error_; }
  std::span<std::uint8_t> space() override { return buffer_.room(); }
  bool commit(std::size_t count) override;
  // Puts the complete file in place; false with the reason. Signals that arrive while a target
  // is filled in place wait until it is whole.
  bool commit(std::string& error);
  // Drops an unfinished file: the temporary name goes, the target stays as it was.
  void abandon();

 private:
  bool open_stream(const std::string& path, bool standard_output, std::string& error);
  bool open_temporary(const std::string& target, std::string& error);
  bool flush_buffer();
  // Writes to the target itself; a stream's reader may keep it waiting, until a stop request.
  bool write_out(const std::uint8_t* bytes, std::size_t count);
  bool name_unnamed();
  bool place(std::string& error);
  bool copy_into_target(std::string& error);
  bool copy_pieces(int target, off_t size);
  void remove_temporary();
  bool fail_with_errno();

  StopWatch stop_;
  FillCalls fill_;
  WriteMode mode_ = WriteMode::stream;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool pipe_ = false;      // a FIFO or pipe, whose writes wait for the reader
  std::string target_;     // the file that receives the WAV, links followed
  std::string directory_;  // where the temporary file is
  bool unnamed_ = false;   // the temporary file has no name until it is complete
  bool placed_ = false;    // a new target took the finished file's name directly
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
