// A byte reader over a span of memory (tests, the fuzzer), seekable or not, and one that
// replays a stream's first bytes.
#include "voc/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace vplay::voc {

std::size_t MemoryReader::read(std::uint8_t* dst, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - position_);
  if (count > 0) {
    std::memcpy(dst, bytes_.data() + position_, count);
  }
  position_ += count;
  return count;
}

bool MemoryReader::seek(std::uint64_t offset) {
  if (!seekable_) {
    return false;
  }
  position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
  return true;
}

std::optional<std::uint64_t> MemoryReader::size() const {
  if (!seekable_) {
    return std::nullopt;
  }
  return bytes_.size();
}

std::size_t PrefixReader::read(std::uint8_t* dst, std::size_t n) {
  if (taken_ < prefix_.size()) {
    const std::size_t count = std::min(n, prefix_.size() - taken_);
    std::memcpy(dst, prefix_.data() + taken_, count);
    taken_ += count;
    return count;
  }
  return rest_.read(dst, n);
}

}  // namespace vplay::voc
