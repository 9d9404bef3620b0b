// Speed and memory of vplay's conversion path: the low-rate file decoded and converted to WAV
// at its first rate (time and the process's peak memory), decoding of the PCM and ADPCM codecs
// per byte through the decoder, each codec alone per sample, and beside them the floor of a
// sample loop: a chain of one table look-up per sample.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/wav_writer.h"
#include "voc/codecs.h"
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
  if (decoder.open()) {
    return 0;
  }
  vplay::output::WavWriter wav(sink, decoder.next_format().value_or(vplay::voc::StreamFormat{}));
  std::string error;
  wav.start(error);
  for (bool ended = false; !ended && wav.write_next(decoder, ended, error);) {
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

// Bytes of noise, so no branch learns the codes.
std::vector<std::uint8_t> noise(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

constexpr std::size_t kCodecBytes = 256 * 1024;

void BM_Codec(benchmark::State& state) {
  const auto codec = static_cast<vplay::voc::Codec>(state.range(0));
  const auto bytes = noise(kCodecBytes);
  std::vector<std::int16_t> samples(4 * kCodecBytes);
  vplay::voc::SampleDecoder decoder;
  std::size_t count = 0;
  for (auto _ : state) {
    decoder.start_block(codec, 1, false);
    std::size_t consumed = 0;
    count = decoder.decode(bytes.data(), bytes.size(), samples.data(), consumed);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetLabel(std::string(vplay::voc::codec_name(codec)));
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations() / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Codec)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Arg(0x200)->ArgName("codec");

// The floor of a decoder whose state passes through one look-up per sample: the next index
// is the table's entry plus the code, and the sample is stored.
void BM_OneLoadChainFloor(benchmark::State& state) {
  const auto bytes = noise(2 * kCodecBytes);
  std::vector<std::uint16_t> table(4096 + 16);  // in the first level of cache, as the codecs'
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::uint16_t>((i * 40503u) & 0x0FF0);
  }
  std::vector<std::int16_t> samples(bytes.size());
  for (auto _ : state) {
    unsigned index = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      index = table[index + (bytes[i] & 0x0F)];
      samples[i] = static_cast<std::int16_t>(index);
    }
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(bytes.size()) * state.iterations() / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneLoadChainFloor);

}  // namespace

BENCHMARK_MAIN();
