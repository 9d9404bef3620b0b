// Reads the voice-file header and walks the blocks, applying the format rules (extended
// blocks, continuations, silence channels) so the decoder and the scanner share them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "voc/codecs.h"
#include "voc/fault.h"
#include "voc/input_buffer.h"
#include "voc/stream_format.h"

namespace vplay::voc {

// The type byte that opens each block.
enum class BlockType : std::uint8_t {
  terminator = 0,
  sound = 1,
  continuation = 2,
  silence = 3,
  marker = 4,
  text = 5,
  repeat_start = 6,
  repeat_end = 7,
  extended = 8,
  new_sound = 9,
};

struct SoundFormat {
  StreamFormat stream;
  Codec codec = Codec::pcm_u8;
  bool operator==(const SoundFormat&) const = default;
};

// `other`: a block that plays no part (extended, unknown, too short, a continuation without
// sound), reported only to a walk that shows every block.
enum class BlockKind { end, sound, silence, marker, text, repeat_start, repeat_end, other };

// A block that matters to playback, its fixed fields read. Its payload (samples, text) is
// next in the input, `payload_bytes` long as declared.
struct Block {
  BlockKind kind = BlockKind::end;
  std::uint8_t type = 0;     // the type byte
  std::uint32_t length = 0;  // the length field
  std::uint64_t offset = 0;  // of the type byte
  std::uint64_t payload_bytes = 0;
  SoundFormat format;         // sound and silence
  bool continuation = false;  // sound from a continuation block: the codec state carries on
  std::uint32_t silence_frames = 0;
  std::uint16_t value = 0;  // marker value, repeat count
};

inline constexpr std::uint16_t kEndlessRepeat = 0xFFFF;
// The first 20 bytes of every voice file.
inline constexpr std::string_view kMagic{"Creative Voice File\x1A"};

class BlockWalker {
 public:
  using WarningSink = std::function<void(const Fault&)>;
  BlockWalker(InputBuffer& in, WarningSink warn) : in_(in), warn_(std::move(warn)) {}

  struct Header {
    std::uint16_t data_offset = 0;
    std::uint16_t version = 0;
  };

  // Validates the header and moves to the first block.
  Fault open();
  const Header& header() const { return header_; }
  // Also returns the blocks that play no part, as BlockKind::other.
  void show_every_block() { show_every_block_ = true; }
  // Reads up to the next block that matters (skipping what is left of the current one); an
  // error stops the walk. At the end of the blocks `block.kind` is BlockKind::end.
  Fault next(Block& block);
  // Goes back to a block start seen before (a repeat); false when the input cannot seek.
  bool rewind_to(std::uint64_t offset);
  // Where the payload of the current block ends: the next block starts there.
  std::uint64_t payload_end() const { return payload_end_; }

 private:
  Fault read_block(Block& block, bool& matters);
  // The block's fixed fields; an error without a block offset is given this block's.
  Fault read_fields(BlockType type, Block& block, const std::uint8_t* fields);
  Fault read_sound(Block& block, const std::uint8_t* fields);
  Fault read_extended(Block& block, const std::uint8_t* fields);
  Fault read_continuation(Block& block);
  Fault read_new_format(Block& block, const std::uint8_t* fields);
  bool finish_previous_block();
  // The input ended inside the current block: a truncation, or a read fault; an error too when
  // the input got shorter while it was read.
  Fault cut_short(Block& block);
  void end_walk(Block& block);

  void warn(FaultCode code, std::uint64_t value = 0);

  InputBuffer& in_;
  WarningSink warn_;
  Header header_;
  bool show_every_block_ = false;
  std::uint64_t payload_end_ = 0;
  std::uint64_t block_offset_ = 0;
  bool ended_ = false;
  std::optional<SoundFormat> last_sound_;        // of the latest type 1 or 9 block
  std::optional<SoundFormat> pending_extended_;  // from a type 8 block, for the next type 1
  unsigned channels_ = 1;                        // of the latest sound block, for silence
};

}  // namespace vplay::voc
