// libFuzzer entry: random bytes decoded, converted to a fixed device format and written as WAV
// to memory, both as a file (header completed at the end) and as a stream (header from the
// scan). The WAV must hold exactly the frames the scan counted; the output is capped so that
// endless loops and extreme rates end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "output/converter.h"
#include "output/wav_writer.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace {

using vplay::voc::StreamFormat;

constexpr std::size_t kMaxFrames = 1 << 18;        // decoded
constexpr std::size_t kMaxDeviceFrames = 1 << 18;  // converted for the device
constexpr std::size_t kMaxWavBytes = 1 << 22;
constexpr StreamFormat kDevice{48000, 2};

void convert_and_write(const std::uint8_t* data, std::size_t size) {
  vplay::voc::MemoryReader reader({data, size});
  const auto summary = vplay::voc::scan(reader, false);
  vplay::voc::Decoder decoder(reader);
  if (decoder.open()) {
    return;
  }
  std::vector<std::int16_t> frames(2 * 997);
  std::size_t decoded = decoder.read(frames.data(), 997);
  if (decoded == 0) {
    return;
  }
  const StreamFormat first = decoder.format();
  std::size_t device_frames = 0;
  vplay::output::Converter device(kDevice, [&](const std::int16_t*, std::size_t count) {
    device_frames += count;
    return device_frames < kMaxDeviceFrames;
  });
  vplay::output::MemorySink file(true, kMaxWavBytes);
  vplay::output::MemorySink stream(false, kMaxWavBytes);
  const auto expected = summary ? summary->frames_at_first_rate : std::nullopt;
  vplay::output::WavWriter file_wav(file, first);
  vplay::output::WavWriter stream_wav(stream, first, expected);
  std::string error;
  if (!file_wav.start(error) || !stream_wav.start(error)) {
    return;  // a rate too high for a WAV header
  }
  bool device_open = true;
  std::size_t total = 0;
  while (decoded > 0 && total < kMaxFrames) {
    total += decoded;
    const StreamFormat format = decoder.format();
    device_open = device_open && device.push(frames.data(), decoded, format);
    if (!file_wav.write(frames.data(), decoded, format, error) ||
        !stream_wav.write(frames.data(), decoded, format, error)) {
      return;  // longer than the fuzzer allows
    }
    decoded = decoder.read(frames.data(), 997);
  }
  if (device_open) {
    device.flush();
  }
  if (!file_wav.finish(error) || !stream_wav.finish(error)) {
    return;
  }
  // A whole decode without error holds exactly what the scan counted, in both forms.
  const bool whole = decoded == 0 && !decoder.error();
  if (whole && expected) {
    const std::size_t frame_bytes = 2 * first.channels;
    if (file.bytes().size() != 44 + *expected * frame_bytes ||
        stream.bytes().size() != file.bytes().size()) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  convert_and_write(data, size);
  return 0;
}
