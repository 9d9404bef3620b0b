// The fuzzers' reader: memory that asks the work over it to stop after a number of questions,
// as a user would stop a file that keeps the player busy (a loop of text shown pass after
// pass), so that every input ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "voc/byte_reader.h"

namespace vplay::fuzz {

class CappedReader final : public voc::ByteReader {
 public:
  CappedReader(std::span<const std::uint8_t> bytes, bool seekable, std::size_t max_asks)
      : memory_(bytes, seekable), max_asks_(max_asks) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override { return memory_.read(dst, n); }
  bool seekable() const override { return memory_.seekable(); }
  bool seek(std::uint64_t offset) override { return memory_.seek(offset); }
  std::optional<std::uint64_t> size() const override { return memory_.size(); }
  bool stop_requested() const override { return ++asks_ > max_asks_; }
  bool capped() const { return asks_ > max_asks_; }

 private:
  voc::MemoryReader memory_;
  std::size_t max_asks_;
  mutable std::size_t asks_ = 0;
};

}  // namespace vplay::fuzz
