// Writes a voice file to a byte sink: the header, then blocks as they come. A sound block's
// length comes first: sound of a length told in advance streams straight through (into the
// sink's own buffer where it lends one), other sound is gathered until its block is complete.
// Past the most a length counts it goes on in continuation blocks. Markers and texts may be
// placed between any two pieces of gathered sound (a WAV's cue points come back so). The
// header declares the version the caller expects; a sink that can rewrite its start gets the
// version the blocks needed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/byte_sink.h"
#include "output/voc_form.h"
#include "voc/block_walker.h"

namespace vplay::output {

// The 26-byte header of a voice file of `version`, its check word to match.
std::vector<std::uint8_t> voc_header(std::uint16_t version);

class VocWriter {
 public:
  // `max_block_bytes`: the most a block's length counts (smaller in tests).
  VocWriter(ByteSink& sink, std::uint16_t version, std::uint32_t max_block_bytes = kMaxBlockBytes);
  VocWriter(const VocWriter&) = delete;
  VocWriter& operator=(const VocWriter&) = delete;

  // Each call returns false with the reason in `error()`.
  bool start();
  // Opens a sound block of `format` in `form`; its bytes follow through sound_bytes(), exactly
  // `data_bytes` of them where told (no other block may come between them then).
  bool begin_sound(const SoundForm& form, const voc::SoundFormat& format,
                   std::optional<std::uint64_t> data_bytes = std::nullopt);
  // Appends bytes of the open sound block (its codec's bytes, an ADPCM block's reference first);
  // after other blocks, the sound goes on in a continuation.
  bool sound_bytes(std::span<const std::uint8_t> bytes);
  // Sound of a told length: room in the sink's buffer for its next bytes, within the current
  // block (empty where the sink lends none), and the bytes filled there appended.
  std::span<std::uint8_t> sound_space();
  bool commit_sound(std::size_t count);
  // `frames` sample periods of silence at the rate of `time_constant` (in blocks of at most
  // 65,536), in the channel count of the latest sound block.
  bool silence(std::uint64_t frames, std::uint8_t time_constant);
  bool marker(std::uint16_t value);
  // `text` without its NUL; cut to what a block holds.
  bool text(std::string_view text);
  bool repeat_start(std::uint16_t count);
  bool repeat_end();
  // Closes the open block, writes the terminator and, where the sink can, the header's version
  // as the blocks needed it.
  bool finish();
  std::string error() const { return error_; }
  // The version the blocks written so far need.
  std::uint16_t version_needed() const { return needed_; }

 private:
  bool close_sound();
  // The most data bytes the current block holds.
  std::size_t block_limit() const;
  // Streaming: the head of the next block once the current one is full.
  bool start_streamed_block();
  bool stream(std::span<const std::uint8_t> bytes);
  bool write_block(std::uint8_t type, std::span<const std::uint8_t> fields,
                   std::span<const std::uint8_t> data = {});
  bool write(std::span<const std::uint8_t> bytes);

  ByteSink& sink_;
  std::uint16_t declared_;
  std::uint16_t needed_ = kVersion110;
  std::uint32_t max_block_bytes_;
  bool sound_open_ = false;
  bool sound_started_ = false;        // a sound block was begun: later bytes continue it
  std::vector<std::uint8_t> fields_;  // of the open sound block: type 1, type 9, or none (type 2)
  std::uint8_t type_ = 0;             // of the open sound block
  std::size_t alignment_ = 1;         // a block's data splits at multiples of it (whole frames)
  std::vector<std::uint8_t> data_;    // of the open sound block
  std::optional<std::uint64_t> streamed_left_;  // of sound of a told length, still to come
  std::uint64_t block_left_ = 0;                // of it, in the current block
  std::string error_;
};

}  // namespace vplay::output
