// The header check and the block walk: lengths, fixed fields and the format rules.
#include "voc/block_walker.h"

#include <array>
#include <cstring>

namespace vplay::voc {
namespace {

// The 20 magic bytes are followed by three little-endian 16-bit words, at offsets 20, 22 and 24,
// which makes 26. It is also the smallest data offset that open() accepts.
constexpr std::size_t kHeaderBytes = 26;

std::uint16_t u16_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// The top byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
// 24 would not fit a signed int. The bytes 44 AC 00 00 give 44100.
std::uint32_t u32_at(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

// Bytes of fixed fields that open the payload of each block type.
std::size_t fixed_field_bytes(BlockType type) {
  switch (type) {
    case BlockType::sound:
    case BlockType::marker:
    case BlockType::repeat_start:
      return 2;
    case BlockType::silence:
      return 3;
    case BlockType::extended:
      return 4;
    // This is the largest count, and the `fields` array in read_block() has exactly this size, so
    // a larger one needs a larger array. Of the 12 bytes, read_new_format() uses the first 8.
    case BlockType::new_sound:
      return 12;
    // Continuations, text, repeat ends and unknown types have no fixed fields, so their whole
    // length counts as payload.
    default:
      return 0;
  }
}

// The divisor runs from 1 to 256, so it cannot be zero. A time constant of 165 gives 1000000 / 91
// = 10989 Hz.
std::uint32_t rate_from_time_constant(std::uint8_t tc) {
  return 1000000 / (256 - tc);
}

bool known_version(std::uint16_t version) {
  return version == 0x010A || version == 0x0114;
}

}  // namespace

Fault BlockWalker::open() {
  std::array<std::uint8_t, kHeaderBytes> header{};
  const std::size_t got = in_.read(header.data(), header.size());
  // The magic is compared before the full length is required, so a short file of another kind is
  // reported as not a voice file, and truncated_header is kept for one that starts correctly.
  if (got < kMagic.size() || std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0) {
    return {FaultCode::not_voice_file};
  }
  if (got < kHeaderBytes) {
    return {FaultCode::truncated_header};
  }
  const std::uint16_t data_offset = u16_at(&header[20]);
  const std::uint16_t version = u16_at(&header[22]);
  const std::uint16_t check = u16_at(&header[24]);
  if (data_offset < kHeaderBytes) {
    return {FaultCode::bad_data_offset, data_offset};
  }
  header_ = {data_offset, version};
  // The mask brings the promoted int back to 16 bits. For version 0x010A the sum is 0xFEF5 +
  // 0x1234 = 0x11129, so the expected word is 0x1129. A mismatch is a warning and the walk goes
  // on.
  if (check != ((~version + 0x1234) & 0xFFFF)) {
    warn(FaultCode::bad_check_word);
  }
  if (!known_version(version)) {
    warn(FaultCode::unknown_version, version);
  }
  // The subtraction cannot wrap, since offsets below 26 were refused above. A short skip means
  // that the blocks would start beyond the end of the input.
  if (in_.skip(data_offset - kHeaderBytes) != data_offset - kHeaderBytes) {
    return {FaultCode::bad_data_offset, data_offset};
  }
  // With the end set to the current position, the first next() finds no earlier payload to skip.
  payload_end_ = data_offset;
  return {};
}

Fault BlockWalker::next(Block& block) {
  for (;;) {
    // Once the walk has ended, by a terminator, the end of input or an error, further calls give
    // an end block and no fault until rewind_to() clears the flag.
    if (ended_) {
      block = Block{};
      block.offset = in_.position();
      return {};
    }
    // The caller may have read all, part or none of the last payload. Skipping to its declared end
    // puts the next read on a type byte.
    if (!finish_previous_block()) {
      return cut_short(block);
    }
    bool matters = false;
    const Fault fault = read_block(block, matters);
    if (fault) {
      ended_ = true;
      return fault;
    }
    if (matters) {
      return {};
    }
  }
}

bool BlockWalker::rewind_to(std::uint64_t offset) {
  if (!in_.seek(offset)) {
    return false;
  }
  // Without this, finish_previous_block() would see the old, later end and skip forward over the
  // body that is to be replayed.
  payload_end_ = offset;
  ended_ = false;
  return true;
}

bool BlockWalker::finish_previous_block() {
  const std::uint64_t position = in_.position();
  if (position >= payload_end_) {
    return true;
  }
  return in_.skip(payload_end_ - position) == payload_end_ - position;
}

// A read fault is an error. A plain early end is a warning with an empty fault, so what was
// decoded before it still counts. `block_offset_` still names the block that was cut, even when
// the cut is found while skipping its payload.
Fault BlockWalker::cut_short(Block& block) {
  end_walk(block);
  if (in_.failed()) {
    return {FaultCode::read_failed, in_.position()};
  }
  warn(FaultCode::truncated_block, block_offset_);
  if (in_.shrank()) {
    return {FaultCode::input_shrank};  // what was there when it was opened is gone
  }
  return {};
}

void BlockWalker::warn(FaultCode code, std::uint64_t value) {
  warn_({code, value});
}

void BlockWalker::end_walk(Block& block) {
  ended_ = true;
  block = Block{};
  block.offset = in_.position();
}

Fault BlockWalker::read_block(Block& block, bool& matters) {
  // Set first so that the early returns below, for an end or a cut, leave the loop in next().
  matters = true;
  block_offset_ = in_.position();
  std::array<std::uint8_t, 4> head{};
  const std::size_t head_bytes = in_.read(head.data(), head.size());
  if (head_bytes == 0 && !in_.failed()) {
    end_walk(block);  // the terminator is optional
    return {};
  }
  // Tested before the head must be complete, because a terminator is a single byte and may be the
  // last one in the file.
  if (head_bytes > 0 && head[0] == std::uint8_t(BlockType::terminator)) {
    end_walk(block);
    return {};
  }
  if (head_bytes < head.size()) {
    return cut_short(block);
  }
  const auto type = static_cast<BlockType>(head[0]);
  // The length is 24 bits, low byte first: 02 10 00 is 0x1002, or 4098 bytes.
  const std::uint32_t length = head[1] | head[2] << 8 | head[3] << 16;
  // Set before the fields are read, so every later return leaves next() able to step over the
  // block.
  payload_end_ = block_offset_ + 4 + length;
  block = Block{};
  block.kind = BlockKind::other;
  block.type = head[0];
  block.length = length;
  block.offset = block_offset_;
  const std::size_t field_bytes = fixed_field_bytes(type);
  if (length < field_bytes) {
    warn(FaultCode::short_block, block_offset_);
    matters = show_every_block_;
    return {};
  }
  std::array<std::uint8_t, 12> fields{};
  if (in_.read(fields.data(), field_bytes) < field_bytes) {
    return cut_short(block);
  }
  block.payload_bytes = length - field_bytes;
  const Fault fault = read_fields(type, block, fields.data());
  matters = block.kind != BlockKind::other || show_every_block_;
  // A block offset of 0 in the fault counts as not set and is filled in here.
  return fault.code == FaultCode::none || fault.block != 0
             ? fault
             : Fault{fault.code, fault.value, block_offset_};
}

Fault BlockWalker::read_fields(BlockType type, Block& block, const std::uint8_t* fields) {
  switch (type) {
    case BlockType::sound:
      return read_sound(block, fields);
    case BlockType::continuation:
      return read_continuation(block);
    case BlockType::silence:
      block.kind = BlockKind::silence;
      // The field holds one less than the length: 0 is one frame and 0xFFFF is 65536, which needs
      // the wider type.
      block.silence_frames = u16_at(&fields[0]) + 1u;
      block.format.stream = {rate_from_time_constant(fields[2]), channels_};
      return {};
    case BlockType::marker:
      block.kind = BlockKind::marker;
      block.value = u16_at(&fields[0]);
      return {};
    case BlockType::text:
      block.kind = BlockKind::text;
      return {};
    case BlockType::repeat_start:
      block.kind = BlockKind::repeat_start;
      block.value = u16_at(&fields[0]);
      return {};
    case BlockType::repeat_end:
      block.kind = BlockKind::repeat_end;
      return {};
    case BlockType::extended:
      return read_extended(block, fields);  // it only sets the format of the next sound block
    case BlockType::new_sound:
      return read_new_format(block, fields);
    case BlockType::terminator:
      break;
  }
  return {};  // an unknown type is skipped by its length
}

Fault BlockWalker::read_extended(Block& block, const std::uint8_t* fields) {
  const auto codec = codec_from_value(fields[2]);
  if (!codec) {
    return {FaultCode::unknown_codec, fields[2]};
  }
  const unsigned mode = fields[3];
  if (mode > 1) {
    return {FaultCode::invalid_channel_count, mode + 1};
  }
  const unsigned channels = mode + 1;
  // The difference is 1 to 65536, so there is no division by zero. A stereo word of 0xE700 leaves
  // 6400, and 256000000 / 12800 is 20000 Hz.
  const std::uint32_t rate_hz = 256000000u / (channels * (65536u - u16_at(&fields[0])));
  if (rate_hz > kMaxRateHz) {
    return {FaultCode::sample_rate_out_of_range, rate_hz};
  }
  pending_extended_ = SoundFormat{{rate_hz, channels}, *codec};
  block.format = *pending_extended_;
  return {};
}

Fault BlockWalker::read_sound(Block& block, const std::uint8_t* fields) {
  if (pending_extended_) {
    block.format = *pending_extended_;  // the block's own rate and codec bytes are ignored
    // The extended format serves one sound block. The next one uses its own bytes again, which can
    // describe mono only.
    pending_extended_.reset();
  } else {
    const auto codec = codec_from_value(fields[1]);
    if (!codec) {
      return {FaultCode::unknown_codec, fields[1]};
    }
    block.format = {{rate_from_time_constant(fields[0]), 1}, *codec};
  }
  block.kind = BlockKind::sound;
  last_sound_ = block.format;
  channels_ = block.format.stream.channels;
  return {};
}

Fault BlockWalker::read_continuation(Block& block) {
  if (!last_sound_) {
    warn(FaultCode::continuation_without_sound, block_offset_);
    return {};
  }
  block.kind = BlockKind::sound;
  block.format = *last_sound_;
  block.continuation = true;
  return {};
}

Fault BlockWalker::read_new_format(Block& block, const std::uint8_t* fields) {
  const std::uint32_t rate_hz = u32_at(&fields[0]);
  const unsigned bits = fields[4];
  const unsigned channels = fields[5];
  const std::uint16_t codec_value = u16_at(&fields[6]);
  if (rate_hz == 0) {
    return {FaultCode::invalid_sample_rate};
  }
  if (rate_hz > kMaxRateHz) {
    return {FaultCode::sample_rate_out_of_range, rate_hz};
  }
  if (channels != 1 && channels != 2) {
    return {FaultCode::invalid_channel_count, channels};
  }
  const auto codec = codec_from_value(codec_value);
  if (!codec) {
    return {FaultCode::unknown_codec, codec_value};
  }
  // The codec value decides how the data is decoded. The bits field is merely compared with it, so
  // a mismatch warns and playback continues.
  if (!bits_match(*codec, bits)) {
    warn_({FaultCode::bits_mismatch, bits, block_offset_});
  }
  block.kind = BlockKind::sound;
  block.format = {{rate_hz, channels}, *codec};
  last_sound_ = block.format;
  channels_ = channels;
  return {};
}

}  // namespace vplay::voc
