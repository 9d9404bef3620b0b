// A quick walk over the blocks, without decoding, for what playback will show up front:
// the first sound format and the total duration.
#pragma once

#include <optional>

#include "voc/block_walker.h"
#include "voc/byte_reader.h"

namespace vplay::voc {

struct Summary {
  std::optional<SoundFormat> first_sound;    // the first block with samples
  std::optional<StreamFormat> first_frames;  // of the first frames: sound or silence
  double seconds = 0;                        // of one play-through, repeats counted
  bool endless = false;                      // an endless repeat will loop until stopped
};

// Walks a seekable input from its start and seeks back there; nullopt when it cannot seek or
// the header is bad. Blocks after an error are not counted.
std::optional<Summary> scan(ByteReader& reader, bool loop_endless);

}  // namespace vplay::voc
