// libFuzzer entry for the scan of repeats: the bytes as the blocks of a voice file (a header
// goes before bytes that lack one), scanned and listed, seekable and not, then decoded and
// converted to their first format. Only the decoder's work is capped, through the reader's
// stop request: the scan's and the listing's cost is linear. Where the scan counted a file
// that decodes whole, the conversion makes exactly its frames. Run with a time limit per input
// (scripts/test.sh) that a scan replaying repeats would exceed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "capped_reader.h"
#include "output/converter.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace {

using vplay::fuzz::CappedReader;

constexpr std::size_t kMaxFrames = 1 << 16;  // converted
constexpr std::size_t kMaxAsks = 1 << 12;    // blocks walked by the decoder
constexpr std::size_t kChunkFrames = 997;
constexpr std::uint8_t kHeader[26] = {'C', 'r',  'e', 'a', 't',  'i',  'v',  'e', ' ',
                                      'V', 'o',  'i', 'c', 'e',  ' ',  'F',  'i', 'l',
                                      'e', 0x1A, 26,  0,   0x0A, 0x01, 0x29, 0x11};

class Listing final : public vplay::voc::BlockObserver {
 public:
  void on_header(const vplay::voc::BlockWalker::Header& header) override { seen += header.version; }
  void on_block(const vplay::voc::Block& block, std::uint64_t frames,
                std::string_view text) override {
    seen += block.type + frames + text.size();
  }
  void on_fault(const vplay::voc::Fault& fault) override {
    seen += vplay::voc::describe(fault).size();
  }
  std::uint64_t seen = 0;
};

class Listener final : public vplay::voc::DecodeListener {
 public:
  void on_text(std::string_view piece, bool) override { seen += piece.size(); }
  void on_marker(std::uint16_t value) override { seen += value; }
  void on_warning(const vplay::voc::Fault& warning) override { seen += std::size_t(warning.code); }
  std::uint64_t seen = 0;
};

void list(const std::vector<std::uint8_t>& file, bool seekable) {
  vplay::voc::MemoryReader reader(file, seekable);
  Listing listing;
  (void)vplay::voc::list_blocks(reader, listing);
}

// Decodes and converts the file; the frames it makes, or nothing when capped.
std::optional<std::uint64_t> converted_frames(const std::vector<std::uint8_t>& file) {
  CappedReader reader(file, true, kMaxAsks);
  Listener listener;
  vplay::voc::Decoder decoder(reader, {}, &listener);
  if (decoder.open()) {
    return std::nullopt;
  }
  std::vector<std::int16_t> frames(2 * kChunkFrames);
  std::size_t count = decoder.read(frames.data(), kChunkFrames);
  if (count == 0) {
    return std::nullopt;
  }
  std::uint64_t out = 0;
  vplay::output::Converter converter(decoder.format(), [&](const std::int16_t*, std::size_t n) {
    out += n;
    return out <= kMaxFrames;
  });
  bool open = true;
  for (; count > 0 && open; count = decoder.read(frames.data(), kChunkFrames)) {
    open = converter.push(frames.data(), count, decoder.format());
  }
  if (!open || !converter.flush() || reader.capped() || decoder.error()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool has_header = size >= 19 && std::string_view(reinterpret_cast<const char*>(data), 19) ==
                                            "Creative Voice File";
  std::vector<std::uint8_t> file;
  if (!has_header) {
    file.assign(std::begin(kHeader), std::end(kHeader));
  }
  file.insert(file.end(), data, data + size);
  vplay::voc::MemoryReader reader(file);
  const auto summary = vplay::voc::scan(reader, false);
  list(file, true);
  list(file, false);
  const auto converted = converted_frames(file);
  if (converted && summary && summary->frames_at_first_rate &&
      *summary->frames_at_first_rate != *converted) {
    std::abort();  // the scan's count and the conversion disagree
  }
  return 0;
}
