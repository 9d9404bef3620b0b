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
};

Decoded decode_all(const samples::Bytes& file, DecodeSetup setup = {});

}  // namespace vplay::testing
