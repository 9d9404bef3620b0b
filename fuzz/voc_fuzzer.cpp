// libFuzzer entry: random bytes through the voice-file reader, scanner and decoder, seekable
// and not, with endless repeats on; the output and the blocks walked are capped so that endless
// loops end.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "capped_reader.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace {

constexpr std::size_t kMaxFrames = 1 << 18;
constexpr std::size_t kMaxAsks = 1 << 16;

class Listener final : public vplay::voc::DecodeListener {
 public:
  void on_text(std::string_view piece, bool) override { text_bytes += piece.size(); }
  void on_marker(std::uint16_t value) override { text_bytes += value & 1; }
  void on_warning(const vplay::voc::Fault& warning) override {
    text_bytes += vplay::voc::describe(warning).size();
  }
  std::size_t text_bytes = 0;
};

void decode(const std::uint8_t* data, std::size_t size, bool seekable) {
  vplay::fuzz::CappedReader reader({data, size}, seekable, kMaxAsks);
  (void)vplay::voc::scan(reader, true);
  Listener listener;
  vplay::voc::Decoder decoder(reader, {.loop_endless = true}, &listener);
  if (decoder.open()) {
    return;
  }
  std::vector<std::int16_t> frames(2 * 997);
  std::size_t total = 0;
  while (total < kMaxFrames) {
    const std::size_t got = decoder.read(frames.data(), 997);
    if (got == 0) {
      break;
    }
    total += got;
  }
  (void)vplay::voc::describe(decoder.error());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decode(data, size, true);
  decode(data, size, false);
  return 0;
}
