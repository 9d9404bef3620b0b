// Sample codecs of voice files: PCM, the sound card's ADPCM variants and G.711, decoded to
// signed 16-bit samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vplay::voc {

enum class Codec : std::uint16_t {
  pcm_u8 = 0,
  adpcm4 = 1,  // 4-bit, from 8-bit samples
  adpcm3 = 2,  // 2.6-bit ("3-bit")
  adpcm2 = 3,  // 2-bit
  pcm_s16 = 4,
  alaw = 6,
  mulaw = 7,
  adpcm16 = 0x0200,  // 4-bit, from 16-bit samples
};

std::optional<Codec> codec_from_value(std::uint16_t value);
std::string_view codec_name(Codec codec);
// True for the 8-bit ADPCM codecs, whose sound blocks open with a reference byte.
bool has_reference_byte(Codec codec);
// Samples (all channels together) that `data_bytes` bytes of a block hold.
std::uint64_t sample_count(Codec codec, std::uint64_t data_bytes, bool with_reference);

// Decoder state of the 8-bit ADPCM codecs: sample S (0 … 255) and step T.
struct Adpcm8State {
  int sample = 0x80;
  int step = 1;
};

// Decoder state of the 16-bit ADPCM codec, one per channel.
struct Adpcm16State {
  int sample = 0;
  int step = 511;
};

// One code of an 8-bit ADPCM codec: applies it to `state` and returns the new sample.
// `grows` says whether this magnitude doubles the step (it is the code's top value).
int adpcm8_apply(Adpcm8State& state, bool negative, int magnitude, bool grows, int step_max);

// Whether a type 9 block's bits-per-sample field fits the codec (2.6-bit ADPCM may say 2 or 3).
bool bits_match(Codec codec, unsigned bits);

std::int16_t u8_to_s16(std::uint8_t sample);

// The 16-bit sample of each A-law (`Codec::alaw`) or µ-law (any other codec) code.
const std::array<std::int16_t, 256>& g711_table(Codec codec);

// Decodes whole bytes of one codec; the caller gives room for every sample the bytes hold.
class SampleDecoder {
 public:
  // Starts a sound block: the 8-bit ADPCM reference comes first unless the block continues.
  void start_block(Codec codec, unsigned channels, bool continuation);
  // Decodes `n` bytes into `out`; returns the samples written. A trailing odd byte of 16-bit
  // PCM is left unread: `consumed` tells how many bytes were used.
  std::size_t decode(const std::uint8_t* in, std::size_t n, std::int16_t* out,
                     std::size_t& consumed);
  // The most bytes whose samples fit in room for `samples`.
  std::size_t bytes_fitting(std::size_t samples) const;
  // Most samples one byte can produce.
  static constexpr std::size_t kMaxSamplesPerByte = 4;

 private:
  std::size_t decode_adpcm8(const std::uint8_t* in, std::size_t n, std::int16_t* out);
  std::size_t decode_adpcm16(const std::uint8_t* in, std::size_t n, std::int16_t* out);

  Codec codec_ = Codec::pcm_u8;
  unsigned channels_ = 1;
  bool reference_pending_ = false;
  Adpcm8State adpcm8_;
  Adpcm16State adpcm16_[2];
};

}  // namespace vplay::voc
