// The voice file's header and block layout.
#include "output/voc_writer.h"

#include <algorithm>
#include <array>

namespace vplay::output {
namespace {

// Lays out a voice file as a header, a run of blocks and a terminator, passing everything to the
// sink in file order. Sound takes one of two paths: with its length told in advance, block heads
// go out first and the bytes follow directly; otherwise bytes gather in a buffer until a block is
// full or closed. Either way sound that outgrows one block goes on in continuation blocks. Call
// start() first, begin_sound() before any sound, and finish() last; other blocks close the open
// sound first, which keeps the order.
constexpr std::uint16_t kFirstBlockOffset = 26;
// The 16-bit field stores the period count less one, so 0x10000 periods are written as 0xFFFF.
constexpr std::uint32_t kMaxSilencePeriods = 0x10000;

// Low byte first: 26 in two bytes becomes 1A 00.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

std::uint8_t bits_per_sample(voc::Codec codec) {
  switch (codec) {
    case voc::Codec::pcm_s16:
      return 16;
    case voc::Codec::adpcm4:
    case voc::Codec::adpcm16:
      return 4;
    case voc::Codec::adpcm3:
      return 3;
    case voc::Codec::adpcm2:
      return 2;
    default:
      return 8;
  }
}

// Bytes of one frame where a codec's bytes hold whole samples, else 1.
std::size_t frame_alignment(const voc::SoundFormat& format) {
  // Blocks are cut at multiples of this, so a 16-bit stereo frame of 4 bytes is never split
  // between two blocks.
  switch (format.codec) {
    case voc::Codec::pcm_s16:
      return 2 * format.stream.channels;
    case voc::Codec::pcm_u8:
    case voc::Codec::alaw:
    case voc::Codec::mulaw:
      return format.stream.channels;
    default:
      return 1;
  }
}

}  // namespace

std::vector<std::uint8_t> voc_header(std::uint16_t version) {
  std::vector<std::uint8_t> header(voc::kMagic.begin(), voc::kMagic.end());
  put(header, kFirstBlockOffset, 2);
  put(header, version, 2);
  // The check word is the version's complement plus 0x1234, kept to 16 bits: 0x010A gives 0x1129.
  put(header, (~version + 0x1234) & 0xFFFF, 2);
  return header;
}

VocWriter::VocWriter(ByteSink& sink, std::uint16_t version, std::uint32_t max_block_bytes)
    : sink_(sink), declared_(version), max_block_bytes_(max_block_bytes) {}

bool VocWriter::start() {
  return write(voc_header(declared_));
}

bool VocWriter::begin_sound(const SoundForm& form, const voc::SoundFormat& format,
                            std::optional<std::uint64_t> data_bytes) {
  // The previous sound may still sit in the buffer with its own fields and type, so it must go out
  // before these are overwritten.
  if (!close_sound()) {
    return false;
  }
  const auto codec = static_cast<std::uint16_t>(format.codec);
  fields_.clear();
  // The type 8 block carries no sound; it goes directly before the type 1 block whose rate and
  // channels it overrides. Its last byte is the channel count less one, so stereo is 1.
  if (form.kind == SoundBlockKind::extended) {
    std::vector<std::uint8_t> extended;
    put(extended, form.extended_time_constant, 2);
    put(extended, codec, 1);
    put(extended, format.stream.channels - 1, 1);
    if (!write_block(std::uint8_t(voc::BlockType::extended), extended)) {
      return false;
    }
  }
  if (form.kind == SoundBlockKind::new_format) {
    type_ = std::uint8_t(voc::BlockType::new_sound);
    put(fields_, format.stream.rate_hz, 4);
    put(fields_, bits_per_sample(format.codec), 1);
    put(fields_, format.stream.channels, 1);
    put(fields_, codec, 2);
    put(fields_, 0, 4);
    // The header is already written by now; finish() compares this with the declared version and
    // rewrites the header if they differ.
    needed_ = kVersion120;
  } else {
    type_ = std::uint8_t(voc::BlockType::sound);
    put(fields_, form.time_constant, 1);
    put(fields_, codec, 1);
  }
  alignment_ = frame_alignment(format);
  sound_open_ = true;
  sound_started_ = true;
  streamed_left_ = data_bytes;
  block_left_ = 0;
  if (!streamed_left_) {
    // Room for a whole block at once: pages are taken only as the sound fills them, and a
    // long sound is never copied to a larger buffer.
    data_.reserve(max_block_bytes_);
  }
  // The type, fields and alignment must all be set by here, as the first block's head is built
  // from them. A told length of 0 still writes a block, holding its fields alone.
  return !streamed_left_ || start_streamed_block();
}

// The fields count towards the block's length, so a first block holds less sound than a
// continuation, which has none. With a maximum of 0xFFFFFF, 12 field bytes and 4-byte frames, the
// limit is 16777200, then 16777212.
std::size_t VocWriter::block_limit() const {
  // Cut at whole frames.
  const std::size_t room = max_block_bytes_ - fields_.size();
  return room - room % alignment_;
}

// The length precedes the data and is not patched later, so it is fixed here from what is left of
// the sound. Clearing the fields and switching the type makes the next call write a continuation.
bool VocWriter::start_streamed_block() {
  block_left_ = std::min<std::uint64_t>(*streamed_left_, block_limit());
  std::array<std::uint8_t, 4> head{type_};
  const std::uint64_t length = fields_.size() + block_left_;
  for (int i = 0; i < 3; ++i) {
    head[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  const bool ok = write(head) && write(fields_);
  fields_.clear();
  type_ = std::uint8_t(voc::BlockType::continuation);
  return ok;
}

std::span<std::uint8_t> VocWriter::sound_space() {
  if (!streamed_left_ || *streamed_left_ == 0) {
    return {};
  }
  // The block's head goes into the same sink, so it must be written before the sink is asked for
  // space.
  if (block_left_ == 0 && !start_streamed_block()) {
    return {};
  }
  const std::span<std::uint8_t> space = sink_.space();
  return space.first(std::min<std::uint64_t>(space.size(), block_left_));
}

// `count` must not exceed the span sound_space() gave, which is capped at the current block; both
// counters would otherwise wrap below zero.
bool VocWriter::commit_sound(std::size_t count) {
  block_left_ -= count;
  *streamed_left_ -= count;
  if (!sink_.commit(count)) {
    error_ = sink_.error();
    return false;
  }
  return true;
}

bool VocWriter::sound_bytes(std::span<const std::uint8_t> bytes) {
  if (!sound_open_ && !bytes.empty()) {
    if (!sound_started_) {
      error_ = "sound without a format";
      return false;
    }
    sound_open_ = true;  // a continuation after the blocks between
  }
  if (streamed_left_) {
    return stream(bytes);
  }
  while (!bytes.empty()) {
    // A full block goes out; the rest continues in a type 2 block.
    const std::size_t limit = block_limit();
    // The inner min keeps the subtraction from wrapping when the buffer is already at the limit.
    // With a limit of 10, 8 bytes held and 5 arriving, 2 are taken, the block goes out, and 3
    // start the next.
    const std::size_t taken = std::min(bytes.size(), limit - std::min(limit, data_.size()));
    data_.insert(data_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(taken));
    bytes = bytes.subspan(taken);
    // A block that is exactly full stays buffered until more sound arrives or it is closed, so no
    // empty continuation follows it.
    if (!bytes.empty()) {
      if (!write_block(type_, fields_, data_)) {
        return false;
      }
      data_.clear();
      fields_.clear();
      type_ = std::uint8_t(voc::BlockType::continuation);
    }
  }
  return true;
}

bool VocWriter::stream(std::span<const std::uint8_t> bytes) {
  // Checked before anything is written, so a piece that is too long leaves the block as it was.
  if (bytes.size() > *streamed_left_) {
    error_ = "more sound than its block's length";
    return false;
  }
  while (!bytes.empty()) {
    if (block_left_ == 0 && !start_streamed_block()) {
      return false;
    }
    const std::size_t taken = std::min<std::uint64_t>(bytes.size(), block_left_);
    if (!write(bytes.first(taken))) {
      return false;
    }
    block_left_ -= taken;
    *streamed_left_ -= taken;
    bytes = bytes.subspan(taken);
  }
  return true;
}

bool VocWriter::close_sound() {
  if (!sound_open_) {
    return true;
  }
  sound_open_ = false;
  if (streamed_left_) {
    const bool complete = *streamed_left_ == 0;
    streamed_left_.reset();
    sound_started_ = false;  // nothing continues a block of a told length
    if (!complete) {
      error_ = "the sound ended before its block's length";
    }
    return complete;
  }
  // Written even when no sound was buffered, so the format fields reach the file and later sound
  // can continue from them.
  const bool ok = write_block(type_, fields_, data_);
  data_.clear();
  fields_.clear();
  type_ = std::uint8_t(voc::BlockType::continuation);
  return ok;
}

bool VocWriter::silence(std::uint64_t frames, std::uint8_t time_constant) {
  if (!close_sound()) {
    return false;
  }
  while (frames > 0) {
    // 100000 frames become two blocks, of 65536 and 34464 periods.
    const auto periods =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, kMaxSilencePeriods));
    std::vector<std::uint8_t> fields;
    put(fields, periods - 1, 2);
    put(fields, time_constant, 1);
    if (!write_block(std::uint8_t(voc::BlockType::silence), fields)) {
      return false;
    }
    frames -= periods;
  }
  return true;
}

bool VocWriter::marker(std::uint16_t value) {
  std::vector<std::uint8_t> fields;
  put(fields, value, 2);
  return close_sound() && write_block(std::uint8_t(voc::BlockType::marker), fields);
}

bool VocWriter::text(std::string_view text) {
  // Longer text is cut so that its closing zero byte still fits in the block.
  text = text.substr(0, std::min<std::size_t>(text.size(), max_block_bytes_ - 1));
  std::vector<std::uint8_t> payload(text.begin(), text.end());
  payload.push_back(0);
  return close_sound() && write_block(std::uint8_t(voc::BlockType::text), payload);
}

bool VocWriter::repeat_start(std::uint16_t count) {
  std::vector<std::uint8_t> fields;
  put(fields, count, 2);
  return close_sound() && write_block(std::uint8_t(voc::BlockType::repeat_start), fields);
}

bool VocWriter::repeat_end() {
  return close_sound() && write_block(std::uint8_t(voc::BlockType::repeat_end), {});
}

bool VocWriter::finish() {
  if (!close_sound()) {
    return false;
  }
  // The terminator is a lone type byte without a length, so it bypasses write_block().
  const std::array<std::uint8_t, 1> terminator{std::uint8_t(voc::BlockType::terminator)};
  if (!write(terminator)) {
    return false;
  }
  // Both headers have the same size, so the rewrite leaves the blocks after it in place. A sink
  // that cannot go back keeps the declared version.
  if (needed_ != declared_ && sink_.can_rewrite_start()) {
    const auto header = voc_header(needed_);
    if (!sink_.rewrite_start(header.data(), header.size())) {
      error_ = sink_.error();
      return false;
    }
  }
  return true;
}

bool VocWriter::write_block(std::uint8_t type, std::span<const std::uint8_t> fields,
                            std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, 4> head{type};
  const std::size_t length = fields.size() + data.size();
  for (int i = 0; i < 3; ++i) {
    head[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  return write(head) && write(fields) && write(data);
}

bool VocWriter::write(std::span<const std::uint8_t> bytes) {
  // Empty spans, such as the cleared fields of a continuation, never reach the sink.
  if (!bytes.empty() && !sink_.write(bytes.data(), bytes.size())) {
    error_ = sink_.error();
    return false;
  }
  return true;
}

}  // namespace vplay::output
