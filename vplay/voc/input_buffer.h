// A fixed-size read buffer over a ByteReader that knows the absolute offset of every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "voc/byte_reader.h"

namespace vplay::voc {

class InputBuffer {
 public:
  explicit InputBuffer(ByteReader& reader, std::size_t capacity = 64 * 1024);

  std::uint64_t position() const { return base_ + begin_; }
  bool seekable() const { return reader_.seekable(); }
  bool failed() const { return reader_.failed(); }
  bool shrank() const { return reader_.shrank(); }
  bool stop_requested() const { return reader_.stop_requested(); }
  // The buffered bytes, at least `min_bytes` of them unless the input ends first.
  std::span<const std::uint8_t> peek(std::size_t min_bytes = 1);
  void consume(std::size_t n) { begin_ += n; }
  // Copies up to `n` bytes; fewer only at the end of the input.
  std::size_t read(std::uint8_t* dst, std::size_t n);
  // Skips up to `n` bytes; returns how many there were (a seekable input's size is asked
  // again, as a file may have got shorter since it was opened).
  std::uint64_t skip(std::uint64_t n);
  bool seek(std::uint64_t offset);

 private:
  ByteReader& reader_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t base_ = 0;  // offset of buffer_[0] in the input
};

}  // namespace vplay::voc
