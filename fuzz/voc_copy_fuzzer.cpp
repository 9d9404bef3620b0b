// libFuzzer entry: random blocks (after a valid header, so that every input reaches them)
// rewritten as a voice file, keeping each block's codec or re-encoding and resampling as the
// first byte picks; what is written must read back without an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/sound_run.h"
#include "app/voc_copy.h"
#include "capped_reader.h"
#include "output/voc_writer.h"
#include "voc/scan.h"

namespace {

constexpr std::size_t kMaxAsks = 1 << 14;

class Warnings final : public vplay::voc::DecodeListener {
 public:
  void on_text(std::string_view, bool) override {}
  void on_marker(std::uint16_t) override {}
  void on_warning(const vplay::voc::Fault&) override {}
};

class Errors final : public vplay::voc::BlockObserver {
 public:
  void on_header(const vplay::voc::BlockWalker::Header&) override {}
  void on_block(const vplay::voc::Block&, std::uint64_t, std::string_view) override {}
  void on_fault(const vplay::voc::Fault& fault) override {
    if (!vplay::voc::is_warning(fault.code)) {
      std::abort();  // the writer wrote what the reader refuses
    }
  }
};

vplay::app::VocChoices choices_from(std::uint8_t pick) {
  using vplay::voc::Codec;
  static constexpr Codec kCodecs[] = {Codec::pcm_u8, Codec::pcm_s16, Codec::alaw,   Codec::mulaw,
                                      Codec::adpcm4, Codec::adpcm3,  Codec::adpcm2, Codec::adpcm16};
  vplay::app::VocChoices choices;
  if (pick & 0x08) {
    choices.codec = kCodecs[pick & 0x07];
  }
  if (pick & 0x10) {
    choices.rate_hz = 8000;
  }
  if (pick & 0x20) {
    choices.channels = pick & 0x40 ? 2 : 1;
  }
  choices.classic = pick & 0x80;
  return choices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const auto header = vplay::output::voc_header(vplay::output::kVersion120);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), data + 1, data + size);
  const vplay::app::VocChoices choices = choices_from(data[0]);

  vplay::fuzz::CappedReader reader(file, true, kMaxAsks);
  vplay::output::MemorySink sink;
  vplay::output::VocWriter writer(sink, vplay::output::kVersion120);
  vplay::app::SoundRun run(writer, choices, [](const std::string&) {});
  Warnings warnings;
  vplay::app::VocCopy copy(reader, warnings, run, writer);
  std::string error;
  if (copy.open() || !writer.start() || !copy.copy(error) || !writer.finish()) {
    return 0;
  }
  vplay::voc::MemoryReader written(sink.bytes());
  Errors errors;
  (void)vplay::voc::list_blocks(written, errors);
  return 0;
}
