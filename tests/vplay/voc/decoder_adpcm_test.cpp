// The decoder on long runs: the ADPCM codecs against their rules written out plainly, in any
// chunks, and 8-bit reads that give the bytes as they are.
#include <algorithm>
#include <vector>

#include "decoder_table.h"
#include "voc/adpcm16_codes.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using voc::FaultCode;

// The 8-bit ADPCM rule written out plainly, code by code: the oracle for long runs of noise,
// which reach both bounds of the sample and every step.
std::vector<std::int16_t> adpcm8_by_the_rule(const Bytes& data, unsigned magnitude_bits_first,
                                             std::size_t codes_per_byte, int step_max) {
  std::vector<std::int16_t> out{static_cast<std::int16_t>((data[0] - 128) * 256)};
  int sample = data[0];
  int step = 1;
  for (std::size_t i = 1; i < data.size(); ++i) {
    int shift = 8;
    for (std::size_t k = 0; k < codes_per_byte; ++k) {
      // 2.6-bit: two codes of 2 magnitude bits, then one of 1 that never grows the step.
      const bool third = codes_per_byte == 3 && k == 2;
      const unsigned bits = third ? 1 : magnitude_bits_first;
      shift -= static_cast<int>(bits) + 1;
      const unsigned code = data[i] >> shift;
      const int magnitude = static_cast<int>(code & ((1u << bits) - 1));
      const int delta = magnitude * step + step / 2;
      sample = (code >> bits) & 1 ? std::max(0, sample - delta) : std::min(255, sample + delta);
      const int top = codes_per_byte == 2 ? 5 : (1 << bits) - 1;
      if (magnitude == 0) {
        step = std::max(1, step / 2);
      } else if (!third && magnitude >= top) {
        step = std::min(2 * step, step_max);
      }
      out.push_back(static_cast<std::int16_t>((sample - 128) * 256));
    }
  }
  return out;
}

// The 16-bit ADPCM rule for one nibble; returns the new sample.
int adpcm16_rule(voc::Adpcm16State& state, unsigned nibble) {
  constexpr int kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
  const int magnitude = static_cast<int>(nibble & 7);
  const int diff = ((2 * magnitude + 1) * state.step) >> 3;
  const int decayed = (state.sample * 254) >> 8;
  state.sample = std::clamp(nibble & 8 ? decayed - diff : decayed + diff, -32768, 32767);
  state.step = std::clamp((kFactor[magnitude] * state.step) >> 8, 511, 32767);
  return state.sample;
}

// The 16-bit ADPCM rule, nibble by nibble, one state per channel.
std::vector<std::int16_t> adpcm16_by_the_rule(const Bytes& data, unsigned channels) {
  voc::Adpcm16State state[2];
  std::vector<std::int16_t> out;
  for (const std::uint8_t byte : data) {
    for (const unsigned nibble : {unsigned(byte) >> 4, byte & 0x0Fu}) {
      const unsigned channel = channels == 2 ? out.size() % 2 : 0;
      out.push_back(static_cast<std::int16_t>(adpcm16_rule(state[channel], nibble)));
    }
  }
  return out;
}

Bytes noise_bytes(std::size_t count) {
  Bytes noise(count);
  std::uint32_t state = 7;
  for (std::uint8_t& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return noise;
}

TEST(DecoderAdpcm, LongNoiseFollowsTheRuleInAnyChunks) {
  const Bytes noise = noise_bytes(3001);
  struct Row {
    std::uint8_t codec;
    unsigned magnitude_bits;
    std::size_t codes_per_byte;
    int step_max;
  };
  for (const Row& row : {Row{1, 3, 2, 8}, Row{2, 2, 3, 16}, Row{3, 1, 4, 32}}) {
    SCOPED_TRACE("codec " + std::to_string(row.codec));
    const auto expected =
        adpcm8_by_the_rule(noise, row.magnitude_bits, row.codes_per_byte, row.step_max);
    // Split by a continuation at an odd byte, so the state also carries across blocks.
    const Bytes first(noise.begin(), noise.begin() + 1237);
    const Bytes rest(noise.begin() + 1237, noise.end());
    const Bytes file = voc().sound(kTc10kHz, row.codec, first).continuation(rest).bytes();
    // In stereo the same samples alternate left and right; the last half frame is dropped.
    const auto bits = static_cast<std::uint8_t>(row.magnitude_bits + 1);
    const Bytes stereo = voc().sound_new(8000, bits, 2, row.codec, noise).bytes();
    const std::vector<std::int16_t> stereo_expected(expected.begin(),
                                                    expected.end() - expected.size() % 2);
    for (const std::size_t chunk_frames : {1, 7, 4096}) {
      const Decoded decoded = decode_all(file, {.chunk_frames = chunk_frames});
      ASSERT_EQ(decoded.runs.size(), 1u);
      EXPECT_EQ(decoded.runs[0].samples, expected) << "chunks of " << chunk_frames;
      const Decoded in_stereo = decode_all(stereo, {.chunk_frames = chunk_frames});
      ASSERT_EQ(in_stereo.runs.size(), 1u);
      EXPECT_EQ(in_stereo.runs[0].samples, stereo_expected) << "stereo in " << chunk_frames;
    }
  }
}

// Unsigned 8-bit reads give 8-bit PCM and silence unchanged, in any chunks, and stop before
// frames of another codec, which read() then gives.
TEST(DecoderEightBit, ReadsBytesAsTheyAreUntilAnotherCodec) {
  const Bytes pcm = noise_bytes(1001);
  const Bytes file = voc()
                         .sound_new(8000, 8, 2, 0, pcm)
                         .silence(2, 131)  // 8000 Hz, stereo as the sound before it
                         .sound_new(8000, 8, 2, 1, bytes({0x80, 0x3B}))
                         .bytes();
  Bytes expected(pcm.begin(), pcm.end() - 1);
  expected.insert(expected.end(), 6, 0x80);
  for (const std::size_t chunk_frames : {1, 7, 4096}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk_frames));
    voc::MemoryReader reader(file);
    voc::Decoder decoder(reader);
    ASSERT_FALSE(decoder.open());
    Bytes got;
    Bytes chunk(2 * chunk_frames);
    while (decoder.next_format() && decoder.next_is_8bit()) {
      const std::size_t frames = decoder.read_u8(chunk.data(), chunk_frames);
      got.insert(got.end(), chunk.begin(), chunk.begin() + 2 * frames);
    }
    EXPECT_EQ(got, expected);
    std::int16_t adpcm[4];
    EXPECT_EQ(decoder.read_u8(chunk.data(), 2), 0u);
    ASSERT_EQ(decoder.read(adpcm, 2), 1u);
    EXPECT_EQ(adpcm[0], 0);
    EXPECT_EQ(adpcm[1], 768);
  }
}

TEST(DecoderAdpcm, Long16BitNoiseFollowsTheRuleInMonoAndStereo) {
  // Runs of the top magnitudes drive the step and the sample to their bounds.
  Bytes noise = noise_bytes(4000);
  std::fill(noise.begin() + 1000, noise.begin() + 1100, 0x77);
  std::fill(noise.begin() + 2000, noise.begin() + 2100, 0xFF);
  for (const unsigned channels : {1u, 2u}) {
    const Bytes file = voc().sound_new(22050, 4, channels, 0x0200, noise).bytes();
    const Decoded decoded = decode_all(file, {.chunk_frames = 7});
    ASSERT_EQ(decoded.runs.size(), 1u);
    EXPECT_EQ(decoded.runs[0].samples, adpcm16_by_the_rule(noise, channels))
        << channels << " channels";
  }
}

// One byte from every sample, at the steps where a bound starts or stops to hold, with every
// high nibble: the decoder keeps the rule exactly where it tests the bounds without a branch.
TEST(DecoderAdpcm, SixteenBitNibblesKeepTheRuleFromEverySample) {
  for (const int step : {511, 568, 569, 570, 4000, 13662, 13663, 16383, 16384, 20511, 32767}) {
    for (int sample = -32768; sample <= 32767; ++sample) {
      for (unsigned high = 0; high < 16; ++high) {
        const auto byte = static_cast<std::uint8_t>(high << 4 | (sample & 0x0F));
        voc::Adpcm16State expected{sample, step};
        const int first = adpcm16_rule(expected, high);
        const int second = adpcm16_rule(expected, byte & 0x0Fu);
        voc::Adpcm16State state{sample, step};
        std::int16_t out[2];
        voc::decode_adpcm16_nibbles(&byte, 1, 1, &state, out);
        ASSERT_TRUE(out[0] == first && out[1] == second && state.sample == expected.sample &&
                    state.step == expected.step)
            << "sample " << sample << ", step " << step << ", byte " << int(byte);
      }
    }
  }
}

TEST(DecoderAdpcm, SixteenBitStepFollowsTheRuleFromEveryStep) {
  for (int step = 511; step <= 32767; ++step) {
    for (unsigned nibble = 0; nibble < 16; ++nibble) {
      const auto byte = static_cast<std::uint8_t>(nibble * 0x11);
      voc::Adpcm16State expected{0, step};
      adpcm16_rule(expected, nibble);
      adpcm16_rule(expected, nibble);
      voc::Adpcm16State state{0, step};
      std::int16_t out[2];
      voc::decode_adpcm16_nibbles(&byte, 1, 1, &state, out);
      ASSERT_EQ(state.step, expected.step) << "step " << step << ", nibble " << nibble;
    }
  }
}

// Megabytes of noise through the sample decoder in pieces of an odd size, against the rule.
TEST(DecoderAdpcm, SixteenBitMegabytesOfNoiseFollowTheRule) {
  const Bytes noise = noise_bytes(3 << 20);
  for (const unsigned channels : {1u, 2u}) {
    voc::SampleDecoder decoder;
    decoder.start_block(voc::Codec::adpcm16, channels, false);
    std::vector<std::int16_t> decoded(2 * noise.size());
    constexpr std::size_t kPiece = 4093;
    for (std::size_t i = 0; i < noise.size(); i += kPiece) {
      std::size_t consumed = 0;
      decoder.decode(noise.data() + i, std::min(kPiece, noise.size() - i), decoded.data() + 2 * i,
                     consumed);
    }
    EXPECT_TRUE(decoded == adpcm16_by_the_rule(noise, channels)) << channels << " channels";
  }
}

}  // namespace
}  // namespace vplay::testing
