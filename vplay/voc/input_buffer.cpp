// Buffered, offset-tracking reads, skips and seeks over a ByteReader.
#include "voc/input_buffer.h"

#include <algorithm>
#include <cstring>

namespace vplay::voc {

// Serves bytes from one buffer whose unread part lies between begin_ and end_, with base_ tying it
// to offsets in the input. peek refills it, read and skip take what peek shows and consume it, and
// seek stays inside the buffer where it can.
InputBuffer::InputBuffer(ByteReader& reader, std::size_t capacity)
    : reader_(reader), buffer_(capacity) {}

std::span<const std::uint8_t> InputBuffer::peek(std::size_t min_bytes) {
  // Moving the unread bytes to the front makes room, so `min_bytes` must not exceed the capacity.
  // base_ grows by what is dropped, which keeps position() unchanged; spans from earlier calls go
  // stale.
  if (end_ - begin_ < min_bytes) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    base_ += begin_;
    end_ -= begin_;
    begin_ = 0;
    while (end_ < min_bytes) {
      const std::size_t got = reader_.read(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) {
        break;
      }
      end_ += got;
    }
  }
  return {buffer_.data() + begin_, end_ - begin_};
}

std::size_t InputBuffer::read(std::uint8_t* dst, std::size_t n) {
  std::size_t copied = 0;
  while (copied < n) {
    const auto bytes = peek();
    if (bytes.empty()) {
      break;
    }
    const std::size_t count = std::min(n - copied, bytes.size());
    std::memcpy(dst + copied, bytes.data(), count);
    consume(count);
    copied += count;
  }
  return copied;
}

std::uint64_t InputBuffer::skip(std::uint64_t n) {
  const std::uint64_t buffered = end_ - begin_;
  if (n <= buffered) {
    begin_ += n;
    return n;
  }
  const auto size = reader_.size();
  if (reader_.seekable() && size) {
    const std::uint64_t from = position();
    // Never moves backwards: at position 100 with a size now 80, the skip stays at 100 and returns
    // 0.
    const std::uint64_t to = std::min(from + n, std::max(*size, from));
    if (seek(to)) {
      return to - from;
    }
  }
  std::uint64_t skipped = 0;
  while (skipped < n) {
    const auto bytes = peek();
    if (bytes.empty()) {
      break;
    }
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(n - skipped, bytes.size()));
    consume(count);
    skipped += count;
  }
  return skipped;
}

bool InputBuffer::seek(std::uint64_t offset) {
  // Consumed bytes still buffered can be revisited. The end counts as inside, as the reader
  // already stands there.
  if (offset >= base_ && offset <= base_ + end_) {
    begin_ = static_cast<std::size_t>(offset - base_);
    return true;
  }
  if (!reader_.seek(offset)) {
    return false;
  }
  base_ = offset;
  begin_ = end_ = 0;
  return true;
}

}  // namespace vplay::voc
