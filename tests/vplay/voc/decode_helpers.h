// Decodes a whole voice file in memory for the tests: the runs of frames per format, with the
// text, markers, warnings and error the decoder reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voc/decoder.h"
#include "voc_builder.h"

namespace vplay::testing {

struct Run {
  voc::StreamFormat format;
  std::vector<std::int16_t> samples;
  bool operator==(const Run&) const = default;
};

struct Decoded {
  voc::Fault error;  // from open() or after the last frame
  std::vector<Run> runs;
  std::vector<voc::FaultCode> warnings;
  std::vector<std::string> texts;
  std::vector<std::uint16_t> markers;
  bool operator==(const Decoded&) const = default;
};

struct DecodeSetup {
  bool seekable = true;
  bool loop_endless = false;
  std::size_t chunk_frames = 4096;
  std::size_t max_frames = 1 << 20;  // stops endless loops
  bool shows_blocks = true;          // the listener shows text and markers
};

Decoded decode_all(const samples::Bytes& file, DecodeSetup setup = {});
// Decodes from a reader of the test's own.
Decoded decode_all(voc::ByteReader& reader, DecodeSetup setup = {});

// A seekable reader over a file that can ask the work over it to stop after a number of
// questions, and get shorter once a read has reached a given byte.
class FakeReader final : public voc::ByteReader {
 public:
  explicit FakeReader(const samples::Bytes& file) : file_(file), length_(file.size()) {}
  void stop_after(std::size_t asks) { asks_left_ = asks; }
  void shrink(std::size_t when_read_to, std::size_t to_bytes) {
    shrink_at_ = when_read_to;
    shrunk_length_ = to_bytes;
  }
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  bool seekable() const override { return true; }
  bool seek(std::uint64_t offset) override;
  std::optional<std::uint64_t> size() const override { return length_; }
  bool shrank() const override { return length_ < file_.size(); }
  bool stop_requested() const override;

 private:
  const samples::Bytes& file_;
  std::size_t length_;
  std::size_t position_ = 0;
  std::size_t shrink_at_ = SIZE_MAX;
  std::size_t shrunk_length_ = 0;
  mutable std::size_t asks_left_ = SIZE_MAX;
};

}  // namespace vplay::testing
