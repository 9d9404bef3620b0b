// Decoding as a pull stream: segments of sound or silence, repeats, text and markers.
#include "voc/decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace vplay::voc {
namespace {

// Size of `pcm_`. Decoding aside is limited to 8192 / 4 = 2048 bytes, so even the codec with the
// most samples per byte cannot overrun it.
constexpr std::size_t kPcmSamples = 8192;
// Longer texts reach the listener in several pieces of at most this size.
constexpr std::size_t kTextPieceBytes = 256;

}  // namespace

// The walker keeps a reference to `in_` and a callback holding `this`, so the decoder must stay at
// the same address while it is in use.
Decoder::Decoder(ByteReader& reader, DecodeOptions options, DecodeListener* listener)
    : in_(reader),
      walker_(in_, [this](const Fault& warning) { warn(warning); }),
      options_(options),
      listener_(listener),
      pcm_(kPcmSamples) {}

// Must come before any read. On an error `ended_` keeps advance() from walking, and the error
// stays the one reported.
Fault Decoder::open() {
  error_ = walker_.open();
  ended_ = static_cast<bool>(error_);
  return error_;
}

std::size_t Decoder::read(std::int16_t* out, std::size_t max_frames) {
  return read_frames(out, max_frames);
}

// Stops before a segment that next_is_8bit() refuses, so 0 frames may mean that 16-bit samples
// come next rather than that the stream ended.
std::size_t Decoder::read_u8(std::uint8_t* out, std::size_t max_frames) {
  return read_frames(out, max_frames);
}

// May walk over blocks and so call the listener, but takes no frames: the next read starts with
// the segment found here.
std::optional<StreamFormat> Decoder::next_format() {
  if (!has_frames() && !advance()) {
    return std::nullopt;
  }
  return segment_format_;
}

bool Decoder::next_is_8bit() const {
  return segment_ == Segment::silence ||
         (segment_ == Segment::sound && segment_codec_ == Codec::pcm_u8);
}

// Joins successive segments into one read as long as their format is the same. At a change of
// format it returns what it has; the new segment stays current and sets `format_` on the next
// call.
template <typename Sample>
std::size_t Decoder::read_frames(Sample* out, std::size_t max_frames) {
  std::size_t done = 0;
  while (done < max_frames) {
    if (!has_frames() && !advance()) {
      break;
    }
    if (done == 0) {
      format_ = segment_format_;
      // Created once, with the rate of the first segment; later segments only advance it at their
      // own rate.
      if (!clock_) {
        clock_.emplace(format_.rate_hz);
      }
    } else if (segment_format_ != format_) {
      break;
    }
    if (std::is_same_v<Sample, std::uint8_t> && !next_is_8bit()) {
      break;
    }
    // This can give 0 frames when the input ends inside a segment. `samples_left_` is then 0 too,
    // so the next round moves on to advance() instead of looping here.
    const std::size_t frames = produce(out + done * format_.channels, max_frames - done);
    done += frames;
    frames_read_ += frames;
    clock_->advance(frames, format_.rate_hz);
    frames_this_pass_ += frames;
  }
  return done;
}

bool Decoder::has_frames() const {
  switch (segment_) {
    case Segment::sound:
      // Pending samples count only as a whole frame: one stereo sample with nothing left to decode
      // is not playable.
      return pcm_end_ - pcm_begin_ >= segment_format_.channels || samples_left_ > 0;
    case Segment::silence:
      return silence_left_ > 0;
    case Segment::none:
      return false;
  }
  return false;
}

// Walks to the next segment of sound or silence, handling text, markers and repeats on the way.
// False means the end, an error or a stop request.
bool Decoder::advance() {
  segment_ = Segment::none;
  pcm_begin_ = pcm_end_ = 0;  // drops a half frame at the end of stereo data
  while (!ended_) {
    if (in_.stop_requested()) {
      return false;  // ends as if the file ended here, with what came before it
    }
    Block block;
    if (const Fault fault = walker_.next(block)) {
      error_ = fault;
      ended_ = true;
      break;
    }
    switch (block.kind) {
      case BlockKind::end:
        // The break leaves only the switch; `ended_` is what ends the loop.
        ended_ = true;
        break;
      case BlockKind::sound:
        start_sound(block);
        // A block too short for one whole frame is passed over.
        if (samples_left_ > 0) {
          return true;
        }
        break;
      case BlockKind::silence:
        segment_ = Segment::silence;
        segment_format_ = block.format.stream;
        silence_left_ = block.silence_frames;
        return true;
      case BlockKind::marker:
        if (listener_) {
          listener_->on_marker(block.value);
          shown_this_pass_ = listener_->shows_blocks();
        }
        break;
      case BlockKind::text:
        deliver_text(block.payload_bytes);
        break;
      case BlockKind::repeat_start:
        open_repeat(block);
        break;
      case BlockKind::repeat_end:
        end_repeat();
        break;
      case BlockKind::other:
        break;
    }
  }
  // Silence counts as frames here, so a file of silence alone is no error, and an earlier fault is
  // not overwritten.
  if (!error_ && frames_read_ == 0) {
    error_ = {FaultCode::no_sound_data};
  }
  return false;
}

void Decoder::start_sound(const Block& block) {
  const SoundFormat& format = block.format;
  const unsigned channels = format.stream.channels;
  segment_ = Segment::sound;
  segment_format_ = format.stream;
  segment_codec_ = format.codec;
  bytes_left_ = block.payload_bytes;
  // Rounded down to whole frames, which needs a channel count above 0. Five bytes of stereo 4-bit
  // ADPCM with a reference hold 9 samples, of which 8 are kept. The reference is counted under the
  // same condition that start_block() uses.
  samples_left_ =
      sample_count(format.codec, block.payload_bytes, !block.continuation) / channels * channels;
  samples_.start_block(format.codec, channels, block.continuation);
}

std::size_t Decoder::produce(std::int16_t* out, std::size_t max_frames) {
  const unsigned channels = segment_format_.channels;
  const std::size_t room = max_frames * channels;
  if (segment_ == Segment::silence) {
    const auto frames =
        static_cast<std::size_t>(std::min<std::uint64_t>(silence_left_, max_frames));
    std::fill_n(out, frames * channels, std::int16_t{0});
    silence_left_ -= frames;
    return frames;
  }
  // Whole bytes are decoded straight into `out` while their samples fit; a byte that gives
  // more than the room left is decoded aside.
  std::size_t filled = take_pending(out, room);
  while (filled < room && samples_left_ > 0) {
    const std::size_t fitting = samples_.bytes_fitting(room - filled);
    if (fitting == 0) {
      // `pcm_` is empty here, because take_pending() left room unfilled, so decoding to its start
      // overwrites nothing. With room for 1 sample of 4-bit ADPCM, one sample goes out and the
      // rest waits for the next call.
      pcm_end_ = decode_bytes(pcm_.data(), pcm_.size() / SampleDecoder::kMaxSamplesPerByte);
      filled += take_pending(out + filled, room - filled);
      break;
    }
    const std::size_t kept = decode_bytes(out + filled, fitting);
    if (kept == 0) {
      break;
    }
    filled += kept;
  }
  return keep_part_frame(out, filled);
}

// Valid only for silence and 8-bit PCM, which read_frames() checks first: the sound bytes go out
// without any decoding.
std::size_t Decoder::produce(std::uint8_t* out, std::size_t max_frames) {
  const unsigned channels = segment_format_.channels;
  const std::size_t room = max_frames * channels;
  if (segment_ == Segment::silence) {
    const auto frames =
        static_cast<std::size_t>(std::min<std::uint64_t>(silence_left_, max_frames));
    std::fill_n(out, frames * channels, std::uint8_t{0x80});
    silence_left_ -= frames;
    return frames;
  }
  // 8-bit PCM is its own 8-bit form: the bytes are copied as they are.
  std::size_t filled = 0;
  // Samples left pending are held as 16-bit values; this undoes u8_to_s16() exactly, for example
  // 200 to 18432 and back to 200.
  for (; pcm_begin_ < pcm_end_ && filled < room; ++pcm_begin_) {
    out[filled++] = static_cast<std::uint8_t>((pcm_[pcm_begin_] >> 8) + 128);
  }
  if (pcm_begin_ == pcm_end_) {
    pcm_begin_ = pcm_end_ = 0;
  }
  while (filled < room && samples_left_ > 0) {
    const auto bytes = in_.peek();
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>({samples_left_, room - filled, bytes.size()}));
    if (count == 0) {
      samples_left_ = bytes_left_ = 0;  // the input ended: the walker reports the truncation
      break;
    }
    std::memcpy(out + filled, bytes.data(), count);
    in_.consume(count);
    filled += count;
    bytes_left_ -= count;
    samples_left_ -= count;
    if (samples_left_ == 0) {
      bytes_left_ = 0;  // the walker skips what follows the last whole frame
    }
  }
  return keep_part_frame(out, filled);
}

// Hands out pending samples first, so that order is kept. Resetting both indexes once empty lets
// the next samples be stored from the start of `pcm_`.
std::size_t Decoder::take_pending(std::int16_t* out, std::size_t room) {
  const std::size_t count = std::min(room, pcm_end_ - pcm_begin_);
  std::memcpy(out, &pcm_[pcm_begin_], count * sizeof(std::int16_t));
  pcm_begin_ += count;
  if (pcm_begin_ == pcm_end_) {
    pcm_begin_ = pcm_end_ = 0;
  }
  return count;
}

// Returns whole frames and puts the remainder back into `pcm_`, where the next produce() finds it.
// Seven stereo samples give 3 frames and leave 1 sample pending. 8-bit samples are widened, so
// that either form of read can pick them up.
template <typename Sample>
std::size_t Decoder::keep_part_frame(const Sample* out, std::size_t filled) {
  const unsigned channels = segment_format_.channels;
  const std::size_t whole = filled / channels * channels;
  // Only a fill that emptied what was pending leaves part of a frame.
  for (std::size_t i = whole; i < filled; ++i) {
    if constexpr (std::is_same_v<Sample, std::uint8_t>) {
      pcm_[pcm_end_++] = u8_to_s16(out[i]);
    } else {
      pcm_[pcm_end_++] = out[i];
    }
  }
  return whole / channels;
}

std::size_t Decoder::decode_bytes(std::int16_t* out, std::size_t max_bytes) {
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes_left_, max_bytes));
  // Asks for two bytes when that many are wanted: a lone byte of 16-bit PCM decodes to nothing,
  // and nothing consumed is taken below as the end of the input.
  const auto bytes = in_.peek(std::min<std::size_t>(wanted, 2));
  const std::size_t available = std::min(bytes.size(), wanted);
  std::size_t consumed = 0;
  const std::size_t decoded = samples_.decode(bytes.data(), available, out, consumed);
  in_.consume(consumed);
  bytes_left_ -= consumed;
  // The last byte may decode to more samples than whole frames allow; the surplus is cut off here.
  const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(decoded, samples_left_));
  samples_left_ -= kept;
  if (consumed == 0 || samples_left_ == 0) {
    // The input ended (the walker reports the truncation) or only padding is left.
    samples_left_ = bytes_left_ = 0;
  }
  return kept;
}

void Decoder::deliver_text(std::uint64_t bytes) {
  if (!listener_) {
    return;  // the walker skips the payload
  }
  shown_this_pass_ = listener_->shows_blocks();
  std::array<char, kTextPieceBytes> piece;
  for (;;) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, piece.size()));
    const std::size_t got = in_.read(reinterpret_cast<std::uint8_t*>(piece.data()), wanted);
    bytes -= got;
    const std::string_view text(piece.data(), got);
    const std::size_t nul = text.find('\0');
    // The last piece is marked by a NUL, a short read or the end of the payload. 300 bytes without
    // a NUL arrive as 256 and then 44, the second marked last; an empty text gives one empty last
    // piece.
    const bool last = nul != std::string_view::npos || got < wanted || bytes == 0;
    listener_->on_text(text.substr(0, nul), last);
    if (last) {
      return;  // the walker skips whatever follows the NUL
    }
  }
}

void Decoder::open_repeat(const Block& block) {
  if (repeat_open_) {
    error_ = {FaultCode::nested_repeat, 0, block.offset};
    ended_ = true;
    return;
  }
  // Set even when the input cannot seek, so that a nested start is still noticed. With both
  // counters cleared, the body then plays once.
  repeat_open_ = true;
  repeat_forever_ = false;
  repeats_left_ = 0;
  if (!in_.seekable()) {
    warn({FaultCode::repeat_not_seekable});
    return;
  }
  if (block.value == kEndlessRepeat) {
    // Without `loop_endless`, `repeats_left_` stays 0 and the body plays once.
    repeat_forever_ = options_.loop_endless;
  } else {
    // Counts the passes after the first: a value of 2 plays the body three times.
    repeats_left_ = block.value;
  }
  // The first block of the body, so that going back does not read the repeat start again.
  repeat_start_ = walker_.payload_end();
  start_pass();
}

void Decoder::start_pass() {
  // Both are kept per pass, since end_repeat() judges by them whether the pass just finished gave
  // anything worth repeating.
  frames_this_pass_ = 0;
  shown_this_pass_ = false;
}

void Decoder::end_repeat() {
  if (!repeat_open_) {
    return;  // a repeat end without a start is ignored
  }
  // A body without frames repeats only for the text and markers it shows, and an endless one
  // not at all, so that an empty endless loop cannot hang and a quiet one costs nothing.
  const bool again = repeat_forever_
                         ? frames_this_pass_ > 0
                         : repeats_left_ > 0 && (frames_this_pass_ > 0 || shown_this_pass_);
  // If going back fails, the repeat is closed and the walk carries on after it. The count drops
  // only once the rewind has worked.
  if (!again || !walker_.rewind_to(repeat_start_)) {
    repeat_open_ = false;
    return;
  }
  if (!repeat_forever_) {
    --repeats_left_;
  }
  start_pass();
}

void Decoder::warn(const Fault& warning) {
  if (listener_) {
    listener_->on_warning(warning);
  }
}

}  // namespace vplay::voc
