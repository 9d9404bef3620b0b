// A quick walk over the blocks, without decoding, for what is shown before playback and
// written into a streamed WAV header: the first sound format, the duration and the frame count;
// and, for a listing of the file, every block as it is reached.
#pragma once

#include <optional>
#include <string_view>

#include "voc/block_walker.h"
#include "voc/byte_reader.h"

namespace vplay::voc {

struct Summary {
  std::optional<SoundFormat> first_sound;    // the first block with samples
  std::optional<StreamFormat> first_frames;  // of the first frames: sound or silence
  double seconds = 0;                        // of one play-through, repeats counted
  bool endless = false;                      // an endless repeat will loop until stopped
  // Frames of one play-through at the rate of the first frames, as a conversion of every
  // block to that rate makes them; unset when endless, or too many to count.
  std::optional<std::uint64_t> frames_at_first_rate;
  // Whether every sound and silence block has the format of the first frames.
  bool one_format = true;
  // The codec of every sound block with samples, when they all share one.
  std::optional<Codec> sole_codec;
};

// Told of every block a listing walk reaches, the blocks that play no part included.
class BlockObserver {
 public:
  virtual ~BlockObserver() = default;
  virtual void on_header(const BlockWalker::Header& header) = 0;
  // `frames`: of a sound or silence block. `text`: the start of a text block's text.
  virtual void on_block(const Block& block, std::uint64_t frames, std::string_view text) = 0;
  virtual void on_fault(const Fault& fault) = 0;
};

// Walks a seekable input from its start and seeks back there; nullopt when it cannot seek, the
// header is bad or the reader asks to stop. Blocks after an error are not counted. The cost is
// linear in the blocks: a repeat's further passes are counted at once.
std::optional<Summary> scan(ByteReader& reader, bool loop_endless);

// Walks any input from where it is, telling `observer` of the header, every block and every
// warning or error; the summary of what was walked (nullopt when the header is bad or the
// reader asks to stop).
std::optional<Summary> list_blocks(ByteReader& reader, BlockObserver& observer);

}  // namespace vplay::voc
