// Voice-file writing for fixtures and samples, and greedy encoders built on the decoder.
#include "voc_builder.h"

#include "voc/block_walker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vplay::samples {
namespace {

// Builds voice-file bytes in memory, low byte first. The VocBuilder constructor lays down the
// header in bytes_; the block methods then assemble a payload and hand it to block, which puts the
// type and length in front and appends through raw. Blocks land in call order, and returning the
// builder lets calls be chained. Encoding is separate: encode turns samples into bytes that a
// caller can pass as block data, either directly for PCM or by trying bytes on a decoder.
void put16(Bytes& out, std::uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back(value >> 8 & 0xFF);
}

void put32(Bytes& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

Bytes fields(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> data = {}) {
  Bytes payload(head);
  payload.insert(payload.end(), data.begin(), data.end());
  return payload;
}

// Keeps the high byte and moves the midpoint to 128: −32768 gives 0, 0 gives 128 and 32767 gives
// 255.
std::uint8_t to_u8(std::int16_t sample) {
  return static_cast<std::uint8_t>((sample >> 8) + 128);
}

// Mirrors the decoder's state while encoding: each output byte is chosen by decoding all 256
// candidates from the current state, and the winner's state carries on to the next byte. The
// choice looks no further ahead than one byte.
Bytes encode_greedy(voc::Codec codec, std::span<const std::int16_t> samples, unsigned channels,
                    bool with_reference) {
  Bytes out;
  voc::SampleDecoder decoder;
  decoder.start_block(codec, channels, !with_reference);
  std::size_t next = 0;
  if (with_reference && voc::has_reference_byte(codec) && !samples.empty()) {
    const std::uint8_t reference = to_u8(samples[0]);
    std::int16_t first;
    std::size_t consumed;
    // Decoding the reference byte brings the decoder to the state a reader will have after it.
    // That byte already stands for samples[0], so the search starts at sample 1.
    decoder.decode(&reference, 1, &first, consumed);
    out.push_back(reference);
    next = 1;
  }
  const auto per_byte = static_cast<std::size_t>(voc::sample_count(codec, 1, false));
  std::int16_t decoded[voc::SampleDecoder::kMaxSamplesPerByte];
  for (; next < samples.size(); next += per_byte) {
    long best_error = std::numeric_limits<long>::max();
    std::uint8_t best = 0;
    voc::SampleDecoder best_state = decoder;
    for (int candidate = 0; candidate < 256; ++candidate) {
      // Decoding changes the state, so each candidate needs its own copy of the decoder.
      voc::SampleDecoder trial = decoder;
      const auto byte = static_cast<std::uint8_t>(candidate);
      std::size_t consumed;
      const std::size_t count = trial.decode(&byte, 1, decoded, consumed);
      long error = 0;
      // The last byte may decode to more samples than remain; the surplus is not scored. With 5
      // samples, 2 per byte and no reference, the third byte is judged on one sample.
      for (std::size_t i = 0; i < count && next + i < samples.size(); ++i) {
        error += std::labs(long{decoded[i]} - samples[next + i]);
      }
      // The strict comparison leaves a tie with the lowest byte value.
      if (error < best_error) {
        best_error = error;
        best = byte;
        best_state = trial;
      }
    }
    out.push_back(best);
    decoder = best_state;
  }
  return out;
}

}  // namespace

VocBuilder::VocBuilder(HeaderFields header) {
  bytes_.assign(voc::kMagic.begin(), voc::kMagic.end());
  put16(bytes_, header.data_offset);
  put16(bytes_, header.version);
  // The sum is cut to 16 bits: version 0x010A inverts to 0xFEF5, and adding 0x1234 leaves 0x1129.
  put16(bytes_, header.check_word.value_or((~header.version + 0x1234) & 0xFFFF));
  // Only ever pads with zeros; a data_offset inside the header is written as given and cuts
  // nothing off.
  if (header.data_offset > bytes_.size()) {
    bytes_.resize(header.data_offset, 0);
  }
}

VocBuilder& VocBuilder::sound(std::uint8_t time_constant, std::uint8_t codec,
                              std::span<const std::uint8_t> data) {
  return block(voc::BlockType::sound, fields({time_constant, codec}, data));
}

VocBuilder& VocBuilder::continuation(std::span<const std::uint8_t> data) {
  return block(voc::BlockType::continuation, data);
}

VocBuilder& VocBuilder::silence(std::uint16_t periods_less_one, std::uint8_t time_constant) {
  Bytes payload;
  put16(payload, periods_less_one);
  payload.push_back(time_constant);
  return block(voc::BlockType::silence, payload);
}

VocBuilder& VocBuilder::marker(std::uint16_t value) {
  Bytes payload;
  put16(payload, value);
  return block(voc::BlockType::marker, payload);
}

VocBuilder& VocBuilder::text(std::string_view text) {
  Bytes payload(text.begin(), text.end());
  payload.push_back(0);
  return block(voc::BlockType::text, payload);
}

VocBuilder& VocBuilder::repeat_start(std::uint16_t count) {
  Bytes payload;
  put16(payload, count);
  return block(voc::BlockType::repeat_start, payload);
}

VocBuilder& VocBuilder::repeat_end() {
  return block(voc::BlockType::repeat_end, {});
}

VocBuilder& VocBuilder::extended(std::uint16_t time_constant16, std::uint8_t codec,
                                 std::uint8_t mode) {
  Bytes payload;
  put16(payload, time_constant16);
  payload.push_back(codec);
  payload.push_back(mode);
  return block(voc::BlockType::extended, payload);
}

// Twelve bytes precede the data: rate (4), bits, channels, codec (2) and four zeros. They count
// towards the block's length.
VocBuilder& VocBuilder::sound_new(std::uint32_t rate_hz, std::uint8_t bits, std::uint8_t channels,
                                  std::uint16_t codec, std::span<const std::uint8_t> data) {
  Bytes payload;
  put32(payload, rate_hz);
  payload.push_back(bits);
  payload.push_back(channels);
  put16(payload, codec);
  put32(payload, 0);
  payload.insert(payload.end(), data.begin(), data.end());
  return block(voc::BlockType::new_sound, payload);
}

VocBuilder& VocBuilder::block(voc::BlockType type, std::span<const std::uint8_t> payload,
                              std::optional<std::uint32_t> declared_length) {
  return block(static_cast<std::uint8_t>(type), payload, declared_length);
}

// The length field has three bytes, so 0x012345 is written as 45 23 01 and higher bits are
// dropped. A declared length changes that field alone; the payload is still written whole.
VocBuilder& VocBuilder::block(std::uint8_t type, std::span<const std::uint8_t> payload,
                              std::optional<std::uint32_t> declared_length) {
  const std::uint32_t length = declared_length.value_or(static_cast<std::uint32_t>(payload.size()));
  bytes_.push_back(type);
  put16(bytes_, length & 0xFFFF);
  bytes_.push_back(length >> 16 & 0xFF);
  return raw(payload);
}

// The span must not view this builder's own buffer, since the insertion may reallocate it.
VocBuilder& VocBuilder::raw(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// A lone type byte with no length field, which is why it does not go through block.
VocBuilder& VocBuilder::terminator() {
  bytes_.push_back(static_cast<std::uint8_t>(voc::BlockType::terminator));
  return *this;
}

bool VocBuilder::save(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    return false;
  }
  const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered data may fail to reach the file only then.
  return std::fclose(file) == 0 && written;
}

VocBuilder low_rate_voice_file() {
  VocBuilder voc;
  voc.sound_new(8000, 8, 1, 0, Bytes(7, 0x90));
  for (int i = 0; i < 20; ++i) {
    // Each block takes 4 + 12 + 7 = 23 bytes, so 21 of them and the 26-byte header make 509. The 1
    // Hz blocks last 10 × 7 + 10 × 3 = 100 seconds.
    voc.sound_new(1, 8, i % 2 ? 2 : 1, 0, Bytes(7, 0x90));
  }
  return voc;
}

namespace {

constexpr std::uint16_t kFurtherPasses = 65534;

VocBuilder& start_loop(VocBuilder& voc, bool repeated) {
  return repeated ? voc.repeat_start(kFurtherPasses) : voc.marker(kFurtherPasses);
}

}  // namespace

VocBuilder repeat_loops_voice_file(std::size_t bytes, bool repeated) {
  constexpr int kRunsPerLoop = 256;
  constexpr std::uint8_t kTc10kHz = 156;
  constexpr std::uint8_t kTc20kHz = 206;
  VocBuilder voc;
  const Bytes frame{0x80};
  // Whole loops of 6 + 256 × 7 + 4 = 1802 bytes are added until the size is reached, so the result
  // may overshoot: asking for 2000 gives 26 + 2 × 1802 = 3630.
  while (voc.bytes().size() < bytes) {
    start_loop(voc, repeated);
    for (int run = 0; run < kRunsPerLoop; ++run) {
      voc.sound(run % 2 ? kTc20kHz : kTc10kHz, 0, frame);
    }
    voc.repeat_end();
  }
  return voc;
}

VocBuilder overflow_voice_file(bool repeated) {
  constexpr std::uint8_t kTc1MHz = 255;
  VocBuilder voc;
  start_loop(voc, repeated);
  for (int i = 0; i < 4295; ++i) {
    voc.silence(0xFFFF, kTc1MHz);
  }
  // 4295 × 65536 + 6447 = 281,483,567 frames. Times 65534 passes and 1,000,000 Hz that is
  // 18,446,744,079,778,000,000, just over 2^64; one frame fewer would stay below it.
  return voc.silence(6446, kTc1MHz).repeat_end();
}

// The two PCM codecs map sample by sample and ignore channels and with_reference.
Bytes encode(voc::Codec codec, std::span<const std::int16_t> samples, unsigned channels,
             bool with_reference) {
  Bytes out;
  switch (codec) {
    case voc::Codec::pcm_u8:
      std::transform(samples.begin(), samples.end(), std::back_inserter(out), to_u8);
      return out;
    case voc::Codec::pcm_s16:
      for (const std::int16_t sample : samples) {
        put16(out, static_cast<std::uint16_t>(sample));
      }
      return out;
    default:
      return encode_greedy(codec, samples, channels, with_reference);
  }
}

}  // namespace vplay::samples
