// Build-time generator of our own short sample voice files: one per codec family, one with
// silence and a repeat, one stereo, one with a text block and a marker.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "voc_builder.h"

namespace {

using vplay::samples::Bytes;
using vplay::samples::encode;
using vplay::samples::VocBuilder;
using vplay::voc::Codec;
using Samples = std::vector<std::int16_t>;

constexpr std::uint8_t kTc11kHz = 166;  // 1000000 / (256 - 166) = 11111 Hz
// The samples are computed at this rate while the block carries only kTc11kHz, so change the two
// together or pitch and length shift.
constexpr std::uint32_t kRate11kHz = 11111;

// A 10 ms fade at both ends, so no click is heard.
double envelope(std::size_t i, std::size_t count, std::uint32_t rate_hz) {
  const double fade = 0.01 * rate_hz;
  // Gain rises from 0 over the first fade samples (about 111 at 11111 Hz) and falls again at the
  // end, where the last sample still has 1/fade. A sound shorter than two fades never reaches full
  // gain.
  return std::min({1.0, double(i) / fade, double(count - i) / fade});
}

// A sum of sines.
Samples chord(std::vector<double> freqs_hz, double seconds, std::uint32_t rate_hz,
              double level = 0.6) {
  const auto count = static_cast<std::size_t>(seconds * rate_hz);
  Samples out(count);
  for (std::size_t i = 0; i < count; ++i) {
    double value = 0;
    for (const double freq : freqs_hz) {
      value += std::sin(2 * std::numbers::pi * freq * double(i) / rate_hz);
    }
    // Dividing by the number of sines keeps the sum within -1 to 1, so the peak stays under 32767
    // * level and fits 16 bits for a level up to 1. The list must not be empty.
    out[i] = static_cast<std::int16_t>(32767 * level * envelope(i, count, rate_hz) * value /
                                       freqs_hz.size());
  }
  return out;
}

Samples sweep(double from_hz, double to_hz, double seconds, std::uint32_t rate_hz) {
  const auto count = static_cast<std::size_t>(seconds * rate_hz);
  Samples out(count);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The pitch rises by equal ratios, not equal steps: halfway from 200 to 2000 Hz it is about
    // 632 Hz.
    const double freq = from_hz * std::pow(to_hz / from_hz, double(i) / count);
    // Phase is summed sample by sample because the frequency keeps changing; multiplying the
    // current frequency by the elapsed time would give the wrong pitch.
    phase += 2 * std::numbers::pi * freq / rate_hz;
    out[i] = static_cast<std::int16_t>(20000 * envelope(i, count, rate_hz) * std::sin(phase));
  }
  return out;
}

Samples melody(std::uint32_t rate_hz) {
  Samples out;
  for (const double note_hz : {523.25, 587.33, 659.25, 698.46, 783.99, 659.25, 523.25}) {
    // Each note has its own fades, so the joins between notes don't click. At 11111 Hz a note is
    // 2777 samples, the fraction being cut.
    const Samples note = chord({note_hz, note_hz * 2}, 0.25, rate_hz, 0.5);
    out.insert(out.end(), note.begin(), note.end());
  }
  return out;
}

// Left and right channels interleaved: a tone moving from the left to the right.
Samples panned(double freq_hz, double seconds, std::uint32_t rate_hz) {
  const Samples mono = chord({freq_hz}, seconds, rate_hz);
  Samples out;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const double right = double(i) / mono.size();
    out.push_back(static_cast<std::int16_t>(mono[i] * (1 - right)));
    out.push_back(static_cast<std::int16_t>(mono[i] * right));
  }
  return out;
}

VocBuilder type1(Codec codec, const Samples& samples) {
  VocBuilder voc;
  voc.sound(kTc11kHz, static_cast<std::uint8_t>(codec), encode(codec, samples));
  return voc;
}

VocBuilder type9(Codec codec, std::uint32_t rate_hz, std::uint8_t channels, std::uint8_t bits,
                 const Samples& samples) {
  vplay::samples::HeaderFields header;
  // Version 1.20 of the format (0x14 is 20), the one that brought in block type 9.
  header.version = 0x0114;
  VocBuilder voc(header);
  voc.sound_new(rate_hz, bits, channels, static_cast<std::uint16_t>(codec),
                encode(codec, samples, channels));
  return voc;
}

VocBuilder with_repeat() {
  VocBuilder voc;
  // The silence length is stored less one: 0.15 * 11111 - 1 is cut to 1665, which stands for 1666
  // samples, as many as the tone has.
  voc.repeat_start(3)
      .sound(kTc11kHz, 0, encode(Codec::pcm_u8, chord({880}, 0.15, kRate11kHz)))
      .silence(static_cast<std::uint16_t>(0.15 * kRate11kHz - 1), kTc11kHz)
      .repeat_end();
  return voc;
}

VocBuilder stereo() {
  // Extended block: 256000000 / (2 * (65536 - 53937)) = 11035 Hz per channel.
  VocBuilder voc;
  // The extended block must come directly before the sound block, whose own rate and codec it
  // overrides; hence the zeros there.
  voc.extended(53937, 0, 1).sound(0, 0, encode(Codec::pcm_u8, panned(440, 2, 11035)));
  return voc;
}

VocBuilder with_text() {
  VocBuilder voc;
  voc.text("A sample of our own: a text block, then a marker, then a chord.")
      .marker(1)
      .sound(kTc11kHz, 0, encode(Codec::pcm_u8, chord({392, 494, 587}, 1.5, kRate11kHz)));
  return voc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples OUTDIR\n");
    return 1;
  }
  const std::string dir = argv[1];
  // For the type9 rows the rate appears twice, in the block and in the generator, and nothing
  // checks that they agree.
  const std::vector<std::pair<const char*, VocBuilder>> files = {
      {"TONE8.VOC", type1(Codec::pcm_u8, chord({440}, 1.5, kRate11kHz))},
      {"SWEEP4.VOC", type1(Codec::adpcm4, sweep(200, 2000, 2, kRate11kHz))},
      {"MELODY3.VOC", type1(Codec::adpcm3, melody(kRate11kHz))},
      {"BELL2.VOC", type1(Codec::adpcm2, chord({660, 990}, 1.5, kRate11kHz, 0.4))},
      {"CHORD16.VOC", type9(Codec::pcm_s16, 22050, 1, 16, chord({262, 330, 392}, 2, 22050))},
      {"ARPEG16A.VOC", type9(Codec::adpcm16, 22050, 1, 4, melody(22050))},
      {"ALAW.VOC", type9(Codec::alaw, 8000, 1, 8, sweep(300, 3000, 1.5, 8000))},
      {"MULAW.VOC", type9(Codec::mulaw, 8000, 1, 8, chord({350, 440}, 1.5, 8000))},
      {"REPEAT.VOC", with_repeat()},
      {"STEREO.VOC", stereo()},
      {"TEXT.VOC", with_text()},
  };
  for (const auto& [name, voc] : files) {
    const std::string path = dir + "/" + name;
    // The first failure ends the run with status 1, leaving the files already written in place.
    if (!voc.save(path)) {
      std::fprintf(stderr, "make_samples: %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
