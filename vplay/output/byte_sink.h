// Where written bytes go: a file, a pipe or memory. Some sinks can rewrite their start (a WAV
// header completed at the end); streams cannot. A sink with a buffer of its own lends its free
// part, so samples can be decoded straight into what is written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vplay::output {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends bytes; false with the reason in `error()`.
  virtual bool write(const std::uint8_t* bytes, std::size_t count) = 0;
  virtual bool can_rewrite_start() const = 0;
  // Overwrites the first bytes written (only where can_rewrite_start()).
  virtual bool rewrite_start(const std::uint8_t* bytes, std::size_t count) = 0;
  virtual std::string error() const = 0;
  // The free part of the sink's own buffer, to be filled in place and then appended by
  // commit(); empty where the sink has none (write() it is then).
  virtual std::span<std::uint8_t> space() { return {}; }
  // Appends the first `count` bytes of space(); false with the reason in `error()`.
  virtual bool commit(std::size_t count) {
    static_cast<void>(count);
    return false;
  }
};

// Bytes kept in memory (tests, the fuzzer), up to a limit.
class MemorySink final : public ByteSink {
 public:
  explicit MemorySink(bool rewritable = true, std::size_t max_bytes = SIZE_MAX)
      : rewritable_(rewritable), max_bytes_(max_bytes) {}
  bool write(const std::uint8_t* bytes, std::size_t count) override {
    if (count > max_bytes_ - bytes_.size()) {
      return false;
    }
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return true;
  }
  bool can_rewrite_start() const override { return rewritable_; }
  bool rewrite_start(const std::uint8_t* bytes, std::size_t count) override {
    if (!rewritable_ || count > bytes_.size()) {
      return false;
    }
    std::copy(bytes, bytes + count, bytes_.begin());
    return true;
  }
  std::string error() const override { return "more than the memory allowed"; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  bool rewritable_;
  std::size_t max_bytes_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vplay::output
