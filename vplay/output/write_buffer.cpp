// The page-aligned write buffer of output files.
#include "output/write_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vplay::output {
namespace {

// The aligned new and the delete in Free must use the same alignment.
constexpr std::align_val_t kPage{4096};

}  // namespace

// Growing discards the bytes held instead of copying them, so pending data must be written out
// first.
void WriteBuffer::reserve(std::size_t capacity) {
  if (capacity_ >= capacity) {
    return;
  }
  bytes_.reset(static_cast<std::uint8_t*>(::operator new(capacity, kPage)));
  capacity_ = capacity;
  size_ = 0;
}

void WriteBuffer::Free::operator()(std::uint8_t* bytes) const {
  ::operator delete(bytes, kPage);
}

std::size_t WriteBuffer::append(const std::uint8_t* bytes, std::size_t count) {
  // With 4000 of 4096 bytes filled, a count of 200 takes 96; a full buffer takes 0.
  const std::size_t taken = std::min(count, capacity_ - size_);
  std::memcpy(bytes_.get() + size_, bytes, taken);
  size_ += taken;
  return taken;
}

}  // namespace vplay::output
