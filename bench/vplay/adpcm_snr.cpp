// The ADPCM encoders' quality and speed on a recorded sound: for each codec and beam width,
// the SNR of the decoded bytes against the source, ns per sample and the multiple of real
// time on one core. Beam 1 is the greedy coder (the best code for each sample alone); the
// widest row of an 8-bit codec keeps every decoder state (the exhaustive search).
//   adpcm_snr RATE_HZ FILE.u8 FILE.s16   raw mono, unsigned 8-bit and signed 16-bit
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "voc/adpcm_encoder.h"
#include "voc/adpcm_encoder_probe.h"

namespace {

using vplay::voc::AdpcmEncoder;
using vplay::voc::AdpcmEncoderProbe;
using vplay::voc::Codec;

std::vector<char> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Result {
  double snr_db;
  double ns_per_sample;
};

template <class Sample>
Result measure(Codec codec, int beam, const std::vector<Sample>& source, int zero) {
  std::vector<std::uint8_t> bytes;
  const auto start = std::chrono::steady_clock::now();
  {
    AdpcmEncoder encoder(codec, 1, beam);
    encoder.start_block();
    encoder.encode(std::span<const Sample>(source), bytes);
    encoder.finish(bytes);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  // The decoded sound, by a second run that keeps it (the first ran as in use).
  AdpcmEncoder encoder(codec, 1, beam);
  AdpcmEncoderProbe::keep_decoded(encoder);
  std::vector<std::uint8_t> again;
  encoder.encode(std::span<const Sample>(source), again);
  encoder.finish(again);
  const std::vector<int> decoded = AdpcmEncoderProbe::decoded(encoder);
  if (again != bytes) {
    std::fprintf(stderr, "encoding is not repeatable\n");
    std::exit(1);
  }
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double s = source[i] - zero;
    const double e = decoded[i] - source[i];
    signal += s * s;
    noise += e * e;
  }
  return {10 * std::log10(signal / noise), spent.count() / static_cast<double>(source.size())};
}

template <class Sample>
void table(const char* name, Codec codec, const std::vector<Sample>& source, int zero,
           double rate_hz, std::initializer_list<int> beams) {
  for (const int beam : beams) {
    const Result result = measure(codec, beam, source, zero);
    std::printf("%-8s %6d %8.2f %10.1f %10.0f\n", name, beam, result.snr_db, result.ns_per_sample,
                1e9 / (result.ns_per_sample * rate_hz));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: adpcm_snr RATE_HZ FILE.u8 FILE.s16\n");
    return 2;
  }
  const double rate_hz = std::atof(argv[1]);
  const std::vector<char> narrow_bytes = read_file(argv[2]);
  const std::vector<std::uint8_t> narrow(narrow_bytes.begin(), narrow_bytes.end());
  const std::vector<char> wide_bytes = read_file(argv[3]);
  std::vector<std::int16_t> wide(wide_bytes.size() / 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(wide_bytes[2 * i]) |
                                        static_cast<std::uint8_t>(wide_bytes[2 * i + 1]) << 8);
  }
  std::printf("%zu samples at %.0f Hz (%.2f s)\n", narrow.size(), rate_hz,
              static_cast<double>(narrow.size()) / rate_hz);
  std::printf("%-8s %6s %8s %10s %10s\n", "codec", "beam", "SNR dB", "ns/sample", "x realtime");
  const auto beams = {1, 4, 8, 10, 12, 16, 32, 64, 256 * 6};
  table("adpcm4", Codec::adpcm4, narrow, 128, rate_hz, beams);
  table("adpcm3", Codec::adpcm3, narrow, 128, rate_hz, beams);
  table("adpcm2", Codec::adpcm2, narrow, 128, rate_hz, beams);
  table("adpcm16", Codec::adpcm16, wide, 0, rate_hz, {1, 4, 8, 10, 12, 16, 32, 64, 256});
}
