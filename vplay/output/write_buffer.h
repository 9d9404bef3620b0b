// The bytes waiting to be written to an output file: one page-aligned block, filled from its
// start, so whole blocks go to the file at offsets that are multiples of its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vplay::output {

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

}  // namespace vplay::output
