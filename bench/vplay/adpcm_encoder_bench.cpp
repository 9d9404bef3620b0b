// Speed of the ADPCM encoders at the default beam: ns per sample for each codec, on a voiced
// sound made in code (a gliding pitch with falling harmonics under a syllable envelope).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "voc/adpcm_encoder.h"

namespace {

using vplay::voc::AdpcmEncoder;
using vplay::voc::Codec;

constexpr double kRateHz = 11025;

// Below 0.75 in size: the sum of sixteen harmonics at 1/h stays under 1.86 and is scaled by 0.4,
// so callers can scale to full range without clamping.
std::vector<double> voiced(std::size_t count) {
  std::vector<double> out(count);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    // Summing the phase step by step keeps the wave continuous while the pitch glides between 112
    // and 168 Hz; the 16th harmonic peaks at 2688 Hz, under half the sample rate.
    phase +=
        2 * std::numbers::pi * 140 * (1 + 0.2 * std::sin(2 * std::numbers::pi * 3 * t)) / kRateHz;
    double value = 0;
    for (int h = 1; h <= 16; ++h) {
      value += std::sin(h * phase) / h;
    }
    out[i] = 0.4 * std::pow(std::sin(std::numbers::pi * 4 * t), 2) * value;
  }
  return out;
}

template <class Sample>
void encode_all(benchmark::State& state, Codec codec, const std::vector<Sample>& source) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    bytes.clear();
    // A fresh encoder each pass, so no pass starts from the state the last one left; clearing the
    // vector keeps its capacity, so later passes seldom allocate.
    AdpcmEncoder encoder(codec, 1);
    encoder.start_block();
    encoder.encode(std::span<const Sample>(source), bytes);
    encoder.finish(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  const double samples = static_cast<double>(source.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
  // The rate is units of 1e-9 samples per second, and inverting it gives nanoseconds per sample:
  // 11025 samples in 1.1025 ms give 100.
  state.counters["ns_per_sample"] = benchmark::Counter(
      samples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] =
      benchmark::Counter(samples / kRateHz, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AdpcmEncode8(benchmark::State& state) {
  std::vector<std::uint8_t> source;
  for (const double x : voiced(11025)) {
    // Silence maps to 128, and the peaks stay within about 33 to 223.
    source.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * x)));
  }
  encode_all(state, static_cast<Codec>(state.range(0)), source);
}
BENCHMARK(BM_AdpcmEncode8)
    ->ArgName("codec")
    ->Arg(int(Codec::adpcm4))
    ->Arg(int(Codec::adpcm3))
    ->Arg(int(Codec::adpcm2))
    ->Unit(benchmark::kMillisecond);

void BM_AdpcmEncode16(benchmark::State& state) {
  std::vector<std::int16_t> source;
  for (const double x : voiced(11025)) {
    source.push_back(static_cast<std::int16_t>(std::lround(32000 * x)));
  }
  encode_all(state, Codec::adpcm16, source);
}
BENCHMARK(BM_AdpcmEncode16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
