// The ADPCM encoders judged by the decoder they feed: their bytes decoded by the card's rules
// written out here, the reference byte of each block, pieces, stereo layouts, the padding of
// the last byte, and the search's error against a greedy coder and the exhaustive optimum.
#include "voc/adpcm_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "voc/adpcm_encoder_probe.h"

namespace vplay::testing {
namespace {

using voc::AdpcmEncoder;
using voc::AdpcmEncoderProbe;
using voc::Codec;

// The 8-bit codecs by the card's rules: the reference byte, then codes from the top bit down;
// samples 0 … 255, in stereo alternating from the one decoder.
std::vector<int> decode8_by_the_rules(Codec codec, const std::vector<std::uint8_t>& bytes) {
  struct Place {
    unsigned bits;  // magnitude bits
    int top;        // the magnitude that doubles the step (0: none)
  };
  std::vector<Place> places;
  int step_max = 0;
  switch (codec) {
    case Codec::adpcm4:
      places = {{3, 5}, {3, 5}};
      step_max = 8;
      break;
    case Codec::adpcm3:
      places = {{2, 3}, {2, 3}, {1, 0}};
      step_max = 16;
      break;
    default:
      places = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
      step_max = 32;
      break;
  }
  std::vector<int> out{bytes.at(0)};
  int sample = bytes[0];
  int step = 1;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    int shift = 8;
    for (const Place& place : places) {
      shift -= static_cast<int>(place.bits) + 1;
      const unsigned code = bytes[i] >> shift;
      const int magnitude = static_cast<int>(code & ((1u << place.bits) - 1));
      const int delta = magnitude * step + step / 2;
      sample =
          (code >> place.bits) & 1 ? std::max(0, sample - delta) : std::min(255, sample + delta);
      if (magnitude == 0) {
        step = std::max(1, step / 2);
      } else if (place.top > 0 && magnitude >= place.top) {
        step = std::min(2 * step, step_max);
      }
      out.push_back(sample);
    }
  }
  return out;
}

// Codec 0x0200 by its rules: nibbles high first, in stereo high left and low right.
std::vector<int> decode16_by_the_rules(const std::vector<std::uint8_t>& bytes, unsigned channels) {
  constexpr int kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
  int sample[2] = {0, 0};
  int step[2] = {511, 511};
  std::vector<int> out;
  for (const std::uint8_t byte : bytes) {
    for (const unsigned nibble : {unsigned(byte) >> 4, byte & 0x0Fu}) {
      const std::size_t c = channels == 2 ? out.size() % 2 : 0;
      const int magnitude = static_cast<int>(nibble & 7);
      const int diff = ((2 * magnitude + 1) * step[c]) >> 3;
      const int decayed = (sample[c] * 254) >> 8;
      sample[c] = std::clamp(nibble & 8 ? decayed - diff : decayed + diff, -32768, 32767);
      step[c] = std::clamp((kFactor[magnitude] * step[c]) >> 8, 511, 32767);
      out.push_back(sample[c]);
    }
  }
  return out;
}

std::vector<int> decode_by_the_rules(Codec codec, unsigned channels,
                                     const std::vector<std::uint8_t>& bytes) {
  return codec == Codec::adpcm16 ? decode16_by_the_rules(bytes, channels)
                                 : decode8_by_the_rules(codec, bytes);
}

// A voiced sound like speech: a gliding pitch with falling harmonics, two formant-like peaks,
// syllables rising and falling, and a little noise; in −1 … 1.
std::vector<double> speechlike(std::size_t count, double pitch_hz = 130) {
  std::vector<double> out(count);
  std::uint32_t noise = 12345;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / 11025.0;
    phase += 2 * std::numbers::pi * pitch_hz * (1 + 0.2 * std::sin(2 * std::numbers::pi * 3 * t)) /
             11025.0;
    double value = 0;
    for (int h = 1; h <= 20; ++h) {
      const double f = h * pitch_hz;
      const double formants =
          1 / (1 + std::pow((f - 600) / 150, 2)) + 0.6 / (1 + std::pow((f - 1800) / 250, 2));
      value += (0.15 + formants) / h * std::sin(h * phase);
    }
    noise = noise * 1664525u + 1013904223u;
    value += 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    const double syllable = 0.2 + 0.8 * std::pow(std::sin(std::numbers::pi * 4 * t), 2);
    out[i] = std::clamp(0.45 * syllable * value, -1.0, 1.0);
  }
  return out;
}

std::vector<int> as_u8(const std::vector<double>& sound) {
  std::vector<int> out;
  for (const double x : sound) {
    out.push_back(std::clamp(static_cast<int>(std::lround(128 + 127 * x)), 0, 255));
  }
  return out;
}

std::vector<int> as_s16(const std::vector<double>& sound) {
  std::vector<int> out;
  for (const double x : sound) {
    out.push_back(static_cast<int>(std::lround(32000 * x)));
  }
  return out;
}

std::vector<int> interleave(const std::vector<int>& left, const std::vector<int>& right) {
  std::vector<int> out;
  for (std::size_t i = 0; i < left.size(); ++i) {
    out.push_back(left[i]);
    out.push_back(right[i]);
  }
  return out;
}

// The source in the codec's own sample form, for either kind of encoder.
std::vector<int> source_for(Codec codec, const std::vector<double>& sound) {
  return codec == Codec::adpcm16 ? as_s16(sound) : as_u8(sound);
}

// Encodes `samples` as one block, given in pieces of `piece` samples (0: all at once).
std::vector<std::uint8_t> encode(AdpcmEncoder& encoder, Codec codec,
                                 const std::vector<int>& samples, std::size_t piece = 0) {
  std::vector<std::uint8_t> out;
  encoder.start_block();
  for (std::size_t at = 0; at < samples.size();) {
    const std::size_t n = piece == 0 ? samples.size() : std::min(piece, samples.size() - at);
    if (codec == Codec::adpcm16) {
      const std::vector<std::int16_t> part(samples.begin() + at, samples.begin() + at + n);
      encoder.encode(std::span<const std::int16_t>(part), out);
    } else {
      const std::vector<std::uint8_t> part(samples.begin() + at, samples.begin() + at + n);
      encoder.encode(std::span<const std::uint8_t>(part), out);
    }
    at += n;
  }
  encoder.finish(out);
  return out;
}

std::vector<std::uint8_t> encode(Codec codec, unsigned channels, const std::vector<int>& samples,
                                 int beam = voc::kDefaultAdpcmBeam) {
  AdpcmEncoder encoder(codec, channels, beam);
  return encode(encoder, codec, samples);
}

// Squared error over the source's samples (a padded end is left out).
double squared_error(const std::vector<int>& source, const std::vector<int>& decoded) {
  double sum = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double e = decoded.at(i) - source[i];
    sum += e * e;
  }
  return sum;
}

struct Layout {
  Codec codec;
  unsigned channels;
};

std::string name(const Layout& layout) {
  return std::string(voc::codec_name(layout.codec)) + (layout.channels == 2 ? " stereo" : " mono");
}

const Layout kLayouts[] = {
    {Codec::adpcm4, 1}, {Codec::adpcm3, 1}, {Codec::adpcm2, 1}, {Codec::adpcm16, 1},
    {Codec::adpcm4, 2}, {Codec::adpcm3, 2}, {Codec::adpcm2, 2}, {Codec::adpcm16, 2},
};

// Stereo sources differ per channel, so a swap or a shared state would show.
std::vector<int> source_for(const Layout& layout, std::size_t frames) {
  const std::vector<int> left = source_for(layout.codec, speechlike(frames));
  if (layout.channels == 1) {
    return left;
  }
  return interleave(left, source_for(layout.codec, speechlike(frames, 210)));
}

// Drops samples from the end until the last byte is short of codes.
void end_in_a_short_byte(const Layout& layout, std::vector<int>& source) {
  const auto whole = [&] {
    return layout.codec == Codec::adpcm16
               ? source.size() % 2 == 0
               : (source.size() - 1) % voc::sample_count(layout.codec, 1, false) == 0;
  };
  while (whole()) {
    source.pop_back();
  }
}

// The encoder's idea of its output is exactly what the card makes of its bytes, including the
// padding of the last byte.
TEST(AdpcmEncoder, DecodesByTheCardsRulesToWhatItSearchedFor) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(name(layout));
    std::vector<int> source = source_for(layout, 1500);
    end_in_a_short_byte(layout, source);
    AdpcmEncoder encoder(layout.codec, layout.channels);
    AdpcmEncoderProbe::keep_decoded(encoder);
    const auto bytes = encode(encoder, layout.codec, source);
    const std::vector<int> decoded = decode_by_the_rules(layout.codec, layout.channels, bytes);
    EXPECT_EQ(decoded, AdpcmEncoderProbe::decoded(encoder));
    ASSERT_GE(decoded.size(), source.size());
    EXPECT_LT(decoded.size() - source.size(), 4u) << "padding beyond the last byte";
    if (layout.codec != Codec::adpcm16) {
      EXPECT_EQ(bytes[0], source[0]) << "reference byte";
    }
    // Each channel follows its own source far better than the other's.
    if (layout.channels == 2) {
      const std::vector<int> frames(source.begin(), source.end() - source.size() % 2);
      std::vector<int> swapped(frames.size());
      for (std::size_t i = 0; i < frames.size(); i += 2) {
        swapped[i] = frames[i + 1];
        swapped[i + 1] = frames[i];
      }
      EXPECT_LT(4 * squared_error(frames, decoded), squared_error(swapped, decoded));
    }
  }
}

// Pieces of any size give the bytes of the whole at once: the search decides codes by their
// place in the sound, never by where a piece ended.
TEST(AdpcmEncoder, PiecesGiveTheBytesOfTheWhole) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(name(layout));
    const std::vector<int> source = source_for(layout, 1200);
    const auto whole = encode(layout.codec, layout.channels, source);
    for (const std::size_t piece : {1, 7, 300}) {
      AdpcmEncoder encoder(layout.codec, layout.channels);
      EXPECT_EQ(encode(encoder, layout.codec, source, piece), whole) << "pieces of " << piece;
    }
  }
}

// A new block starts afresh: its first byte is its first sample (8-bit codecs) and its codes
// decode from the restarted state, even after a block that ended on a large step.
TEST(AdpcmEncoder, EachBlockRestartsTheDecoder) {
  for (const Layout& layout : kLayouts) {
    if (layout.channels == 2) {
      continue;
    }
    SCOPED_TRACE(name(layout));
    const std::vector<int> first = source_for(layout, 301);
    std::vector<int> second(first.rbegin(), first.rend());
    AdpcmEncoder encoder(layout.codec, 1);
    encode(encoder, layout.codec, first);
    AdpcmEncoderProbe::keep_decoded(encoder);
    const auto bytes = encode(encoder, layout.codec, second);
    if (layout.codec != Codec::adpcm16) {
      EXPECT_EQ(bytes[0], second[0]);
    }
    EXPECT_EQ(decode_by_the_rules(layout.codec, 1, bytes), AdpcmEncoderProbe::decoded(encoder));
  }
}

// The last byte is filled with codes that hold each channel at its last sample.
TEST(AdpcmEncoder, PaddingHoldsTheLastSample) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(name(layout));
    const bool wide = layout.codec == Codec::adpcm16;
    const int hold[2] = {wide ? 1000 : 100, wide ? -3000 : 180};
    std::vector<int> source = source_for(layout, 200);
    for (int i = 0; i < 60; ++i) {
      source.push_back(hold[0]);
      source.push_back(hold[1]);
    }
    if (layout.channels == 1) {
      source.resize(source.size() / 2);
      std::fill(source.end() - 60, source.end(), hold[0]);
    }
    end_in_a_short_byte(layout, source);
    const auto decoded = decode_by_the_rules(layout.codec, layout.channels,
                                             encode(layout.codec, layout.channels, source));
    ASSERT_GT(decoded.size(), source.size());
    // As close as the held samples themselves came.
    int tolerance = 0;
    for (std::size_t i = source.size() - 20; i < source.size(); ++i) {
      tolerance = std::max(tolerance, std::abs(decoded[i] - source[i]));
    }
    for (std::size_t i = source.size(); i < decoded.size(); ++i) {
      const int expected = layout.channels == 2 ? hold[i % 2] : hold[0];
      EXPECT_NEAR(decoded[i], expected, tolerance) << "padded sample " << i;
    }
  }
}

// Every sequence of codes tried on a short sound: the search over every state finds the least
// error there is.
TEST(AdpcmEncoder, SearchOverEveryStateFindsTheOptimum) {
  // A quiet start, a leap that needs the step to grow, and a fall back.
  const std::vector<int> shape = {128, 130, 127, 200, 240, 250, 150, 90, 60};
  for (const Codec codec : {Codec::adpcm4, Codec::adpcm3, Codec::adpcm2}) {
    SCOPED_TRACE(voc::codec_name(codec));
    // Two bytes of codes after the reference: every one of their 65,536 values.
    const std::vector<int> source(shape.begin(),
                                  shape.begin() + 1 + 2 * voc::sample_count(codec, 1, false));
    double best = 1e300;
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(source[0]), 0, 0};
    for (unsigned codes = 0; codes < 65536; ++codes) {
      bytes[1] = static_cast<std::uint8_t>(codes >> 8);
      bytes[2] = static_cast<std::uint8_t>(codes);
      best = std::min(best, squared_error(source, decode8_by_the_rules(codec, bytes)));
    }
    const auto error_at = [&](int beam) {
      return squared_error(source, decode8_by_the_rules(codec, encode(codec, 1, source, beam)));
    };
    EXPECT_EQ(error_at(256 * 6), best);
  }
}

// On a longer sound the search over every state is never beaten, by the greedy coder (a beam
// of one, the best code for each sample alone) or by any beam.
TEST(AdpcmEncoder, NothingBeatsTheSearchOverEveryState) {
  for (const Codec codec : {Codec::adpcm4, Codec::adpcm3, Codec::adpcm2}) {
    SCOPED_TRACE(voc::codec_name(codec));
    // Whole bytes, and few enough codes that nothing is decided before the end.
    const std::vector<int> source = as_u8(speechlike(241));
    const auto error_at = [&](int beam) {
      return squared_error(source, decode8_by_the_rules(codec, encode(codec, 1, source, beam)));
    };
    const double optimum = error_at(256 * 6);
    for (const int beam : {1, 2, 8, voc::kDefaultAdpcmBeam, 64, 1000}) {
      EXPECT_LE(optimum, error_at(beam)) << "beam " << beam;
    }
  }
}

TEST(AdpcmEncoder, RefusesMisuse) {
  std::vector<std::uint8_t> out;
  const std::uint8_t narrow[2] = {1, 2};
  const std::int16_t wide[2] = {1, 2};
  AdpcmEncoder four(Codec::adpcm4, 1);
  EXPECT_THROW(four.encode(std::span<const std::int16_t>(wide), out), std::logic_error);
  four.encode(std::span<const std::uint8_t>(narrow), out);
  EXPECT_THROW(four.start_block(), std::logic_error) << "codes still waiting";
  AdpcmEncoder sixteen(Codec::adpcm16, 2);
  EXPECT_THROW(sixteen.encode(std::span<const std::uint8_t>(narrow), out), std::logic_error);
  EXPECT_THROW(AdpcmEncoder(Codec::pcm_u8, 1), std::invalid_argument);
  EXPECT_THROW(AdpcmEncoder(Codec::adpcm2, 3), std::invalid_argument);
  EXPECT_THROW(AdpcmEncoder(Codec::adpcm2, 1, 0), std::invalid_argument);
}

}  // namespace
}  // namespace vplay::testing
