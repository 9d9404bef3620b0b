// The voice-file decoder: a pull stream of signed 16-bit frames, block by block, in constant
// memory, with text, markers and warnings reported to a listener as they are reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "voc/block_walker.h"
#include "voc/byte_reader.h"
#include "voc/codecs.h"
#include "voc/fault.h"
#include "voc/input_buffer.h"
#include "voc/stream_format.h"

namespace vplay::voc {

struct DecodeOptions {
  // Endless repeats loop until the caller stops reading; otherwise their body plays once.
  bool loop_endless = false;
};

class DecodeListener {
 public:
  virtual ~DecodeListener() = default;
  // A text block, in pieces; `last` marks the end of the block's text.
  virtual void on_text(std::string_view piece, bool last) = 0;
  virtual void on_marker(std::uint16_t value) = 0;
  virtual void on_warning(const Fault& warning) = 0;
  // False when text and markers are not shown: a finite repeat of a body without frames then
  // ends after one pass, as its further passes would show nothing.
  virtual bool shows_blocks() const { return true; }
};

class Decoder {
 public:
  explicit Decoder(ByteReader& reader, DecodeOptions options = {},
                   DecodeListener* listener = nullptr);

  // Checks the header; an error here means nothing can be decoded.
  Fault open();
  // Decodes up to `max_frames` interleaved frames into `out`, which has room for
  // 2 * max_frames samples. All frames of one call share format(). Returns fewer than asked
  // only at the end or before a change of format; 0 means the end. The reader's stop request
  // is asked between blocks: it ends decoding there, without an error.
  std::size_t read(std::int16_t* out, std::size_t max_frames);
  // Format of the frames the next read gives, found without decoding them; nullopt at the end.
  std::optional<StreamFormat> next_format();
  // Whether the next frames are 8-bit at heart (8-bit PCM or silence), so read_u8() gives them
  // unchanged. Valid after next_format().
  bool next_is_8bit() const;
  // As read(), as unsigned 8-bit samples; returns 0 also when the next frames are not 8-bit at
  // heart.
  std::size_t read_u8(std::uint8_t* out, std::size_t max_frames);
  // Format of the frames the last read returned.
  StreamFormat format() const { return format_; }
  // The error that ended decoding early, or "no sound data" when nothing was decoded.
  Fault error() const { return error_; }
  // The frames read so far, counted at the rate of the first frames as a conversion to that
  // rate makes them: where a text or marker reported now lies in a WAV of that format.
  std::uint64_t position() const { return clock_ ? clock_->frames() : 0; }

 private:
  enum class Segment { none, sound, silence };

  bool has_frames() const;
  bool advance();
  void start_sound(const Block& block);
  template <typename Sample>
  std::size_t read_frames(Sample* out, std::size_t max_frames);
  std::size_t produce(std::int16_t* out, std::size_t max_frames);
  std::size_t produce(std::uint8_t* out, std::size_t max_frames);
  // Hands out decoded samples kept from before; returns how many.
  std::size_t take_pending(std::int16_t* out, std::size_t room);
  // Keeps the samples past the last whole frame of `filled` for the next read; returns the
  // whole frames.
  template <typename Sample>
  std::size_t keep_part_frame(const Sample* out, std::size_t filled);
  // Decodes up to `max_bytes` bytes of the sound into `out`; returns the samples kept.
  std::size_t decode_bytes(std::int16_t* out, std::size_t max_bytes);
  void deliver_text(std::uint64_t bytes);
  void open_repeat(const Block& block);
  void start_pass();
  void end_repeat();
  void warn(const Fault& warning);

  InputBuffer in_;
  BlockWalker walker_;
  DecodeOptions options_;
  DecodeListener* listener_;
  Fault error_;
  bool ended_ = false;
  StreamFormat format_;
  std::uint64_t frames_read_ = 0;    // none at the end: "no sound data"
  std::optional<FrameClock> clock_;  // from the first frames on

  Segment segment_ = Segment::none;
  StreamFormat segment_format_;
  Codec segment_codec_ = Codec::pcm_u8;
  std::uint64_t samples_left_ = 0;  // sound: samples of whole frames not yet decoded
  std::uint64_t bytes_left_ = 0;    // sound: payload bytes not yet decoded
  std::uint64_t silence_left_ = 0;  // silence: frames not yet produced
  SampleDecoder samples_;
  // Decoded samples not yet handed out: those of a byte that gives more than the room left,
  // and the part of a frame decoded before the rest of it.
  std::vector<std::int16_t> pcm_;
  std::size_t pcm_begin_ = 0;
  std::size_t pcm_end_ = 0;

  bool repeat_open_ = false;
  bool repeat_forever_ = false;
  std::uint32_t repeats_left_ = 0;
  std::uint64_t repeat_start_ = 0;      // offset of the first block of the body
  std::uint64_t frames_this_pass_ = 0;  // frames the body gave on this pass
  bool shown_this_pass_ = false;        // text or markers it gave a listener that shows them
};

}  // namespace vplay::voc
