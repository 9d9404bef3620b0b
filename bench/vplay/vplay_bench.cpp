// Speed and memory of vplay's conversion path: the low-rate file decoded and converted to WAV
// at its first rate (time and the process's peak memory), and decoding of the PCM and ADPCM
// codecs per byte.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/wav_writer.h"
#include "voc/decoder.h"
#include "voc_builder.h"

namespace {

// Counts what it is given.
class CountingSink final : public vplay::output::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t count) override {
    bytes += count;
    return true;
  }
  bool can_rewrite_start() const override { return true; }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return true; }
  std::string error() const override { return {}; }
  std::size_t bytes = 0;
};

double peak_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

std::size_t decode_to_wav(const vplay::samples::Bytes& file) {
  vplay::voc::MemoryReader reader(file);
  vplay::voc::Decoder decoder(reader);
  CountingSink sink;
  std::vector<std::int16_t> frames(2 * 16384);
  if (decoder.open()) {
    return 0;
  }
  std::size_t count = decoder.read(frames.data(), 16384);
  vplay::output::WavWriter wav(sink, decoder.format());
  std::string error;
  wav.start(error);
  for (; count > 0; count = decoder.read(frames.data(), 16384)) {
    wav.write(frames.data(), count, decoder.format(), error);
  }
  wav.finish(error);
  return sink.bytes;
}

void BM_LowRateFileToWav(benchmark::State& state) {
  const auto file = vplay::samples::low_rate_voice_file().bytes();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = decode_to_wav(file);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["wav_MB"] = bytes / 1e6;
  state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_LowRateFileToWav)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  const auto codec = static_cast<std::uint8_t>(state.range(0));
  const vplay::samples::Bytes data(4 << 20, 0x5A);
  const auto file = vplay::samples::VocBuilder().sound(256 - 23, codec, data).bytes();
  std::vector<std::int16_t> frames(2 * 16384);
  for (auto _ : state) {
    vplay::voc::MemoryReader reader(file);
    vplay::voc::Decoder decoder(reader);
    decoder.open();
    while (decoder.read(frames.data(), 16384) > 0) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->ArgName("codec")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
