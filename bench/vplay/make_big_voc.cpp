// Writes the voice files of the peer comparison: a large one of a sound block and
// continuations of noise in one codec (8-bit PCM, 16-bit stereo PCM or 4-bit ADPCM), so every
// byte is real sample data; or the small low-rate file whose conversion is costly for naive
// resamplers.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "voc_builder.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_big_voc pcm8|pcm16|adpcm4|lowrate MEGABYTES OUT\n");
    return 1;
  }
  const std::string codec = argv[1];
  if (codec == "lowrate") {
    return vplay::samples::low_rate_voice_file().save(argv[3]) ? 0 : 1;
  }
  const std::size_t total_bytes = std::strtoull(argv[2], nullptr, 10) << 20;
  const std::uint8_t codec_value = codec == "adpcm4" ? 1 : codec == "pcm16" ? 4 : 0;
  // Under the 24-bit block length, and whole 16-bit stereo frames.
  constexpr std::size_t kBlockBytes = (16 << 20) - 16;
  vplay::samples::Bytes data(kBlockBytes);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(codec_value ? state >> 24
                                                 : 0x80 + (std::int8_t(state >> 24) >> 2));
  }
  vplay::samples::VocBuilder voc;
  std::size_t written = 0;
  while (written < total_bytes) {
    const std::size_t bytes = std::min(data.size(), total_bytes - written);
    const std::span<const std::uint8_t> payload(data.data(), bytes);
    if (written == 0 && codec_value == 4) {
      voc.sound_new(44100, 16, 2, codec_value, payload);
    } else if (written == 0) {
      voc.sound(256 - 23, codec_value, payload);  // 43478 Hz
    } else {
      voc.continuation(payload);
    }
    written += bytes;
  }
  if (!voc.save(argv[3])) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
