// The byte source the voice-file decoder reads from, a reader over bytes in memory, and one
// that gives back a stream's first bytes once they were looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vplay::voc {

// Where the decoder's bytes come from: a file, a pipe or memory. Seeking is optional.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Copies up to `n` bytes into `dst`; returns how many, 0 at the end of the input or on a fault.
  virtual std::size_t read(std::uint8_t* dst, std::size_t n) = 0;
  virtual bool seekable() const = 0;
  // Moves to an absolute offset; false when the input cannot seek.
  virtual bool seek(std::uint64_t offset) = 0;
  // Total size in bytes as it is now, where the input knows it.
  virtual std::optional<std::uint64_t> size() const = 0;
  // True once a read stopped because of a fault rather than the end of the input.
  virtual bool failed() const { return false; }
  // True when the input is now shorter than it was when opened (a file cut while it is read).
  virtual bool shrank() const { return false; }
  // True when the work over this input should stop (the user asked). The scan and the
  // decoder ask between blocks, so that no file keeps them busy.
  virtual bool stop_requested() const { return false; }
};

class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::span<const std::uint8_t> bytes, bool seekable = true)
      : bytes_(bytes), seekable_(seekable) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  bool seekable() const override { return seekable_; }
  bool seek(std::uint64_t offset) override;
  std::optional<std::uint64_t> size() const override;

 private:
  std::span<const std::uint8_t> bytes_;
  bool seekable_;
  std::size_t position_ = 0;
};

// The bytes already taken from a stream that cannot seek, then the rest of it.
class PrefixReader final : public ByteReader {
 public:
  PrefixReader(ByteReader& rest, std::vector<std::uint8_t> prefix)
      : rest_(rest), prefix_(std::move(prefix)) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  bool seekable() const override { return false; }
  bool seek(std::uint64_t) override { return false; }
  std::optional<std::uint64_t> size() const override { return std::nullopt; }
  bool failed() const override { return rest_.failed(); }
  bool stop_requested() const override { return rest_.stop_requested(); }

 private:
  ByteReader& rest_;
  std::vector<std::uint8_t> prefix_;
  std::size_t taken_ = 0;
};

}  // namespace vplay::voc
