// Writes voice files in code: headers, every block type, and samples encoded to each codec.
// Used by the sample generator, the tests and the benchmark.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "voc/block_walker.h"
#include "voc/codecs.h"

namespace vplay::samples {

using Bytes = std::vector<std::uint8_t>;

struct HeaderFields {
  std::uint16_t version = 0x010A;
  std::uint16_t data_offset = 26;
  std::optional<std::uint16_t> check_word;  // the right one unless given
};

class VocBuilder {
 public:
  explicit VocBuilder(HeaderFields header = {});

  VocBuilder& sound(std::uint8_t time_constant, std::uint8_t codec,
                    std::span<const std::uint8_t> data);
  VocBuilder& continuation(std::span<const std::uint8_t> data);
  VocBuilder& silence(std::uint16_t periods_less_one, std::uint8_t time_constant);
  VocBuilder& marker(std::uint16_t value);
  VocBuilder& text(std::string_view text);  // NUL added
  VocBuilder& repeat_start(std::uint16_t count);
  VocBuilder& repeat_end();
  VocBuilder& extended(std::uint16_t time_constant16, std::uint8_t codec, std::uint8_t mode);
  VocBuilder& sound_new(std::uint32_t rate_hz, std::uint8_t bits, std::uint8_t channels,
                        std::uint16_t codec, std::span<const std::uint8_t> data);
  // Any block: type, payload; `declared_length` overrides the length field. A raw type byte
  // makes unknown types too.
  VocBuilder& block(voc::BlockType type, std::span<const std::uint8_t> payload,
                    std::optional<std::uint32_t> declared_length = std::nullopt);
  VocBuilder& block(std::uint8_t type, std::span<const std::uint8_t> payload,
                    std::optional<std::uint32_t> declared_length = std::nullopt);
  VocBuilder& raw(std::span<const std::uint8_t> bytes);
  VocBuilder& terminator();

  const Bytes& bytes() const { return bytes_; }
  // Writes the file; false with errno set on failure.
  bool save(const std::string& path) const;

 private:
  Bytes bytes_;
};

// A first block of 7 frames at 8000 Hz, then twenty blocks at 1 Hz alternating mono (7
// frames) and stereo (3 frames): 509 bytes that make 800,007 frames at 8000 Hz, for the test
// and the benchmarks of conversions between extreme rates.
VocBuilder low_rate_voice_file();

// Files that cost a naive scan far more than their size. Unless `repeated`, each repeat start
// is a marker of the same size instead: the same blocks, of the same size, played once.
// About `bytes` of repeat loops, each of 65534 further passes over 256 one-frame blocks
// alternating between 10 and 20 kHz.
VocBuilder repeat_loops_voice_file(std::size_t bytes, bool repeated = true);
// 65534 further passes over 281,483,567 frames of silence at 1 MHz (4296 blocks, 30 KB):
// their frames times their rate lie just beyond 64 bits.
VocBuilder overflow_voice_file(bool repeated = true);

// Encodes interleaved signed 16-bit samples to a codec's bytes. The ADPCM and G.711 codecs are
// encoded greedily through the decoder itself: each byte is the one whose decoded samples come
// nearest. `with_reference` starts 8-bit ADPCM data with a reference byte.
Bytes encode(voc::Codec codec, std::span<const std::int16_t> samples, unsigned channels = 1,
             bool with_reference = true);

}  // namespace vplay::samples
