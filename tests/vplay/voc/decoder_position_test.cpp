// The decoder's position when it reports a text or marker: frames so far at the rate of the
// first frames, across a change of rate, small reads and the passes of a repeat.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "voc/decoder.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::VocBuilder;

// Records where the decoder was at each marker and at the end of each text.
class Positions final : public voc::DecodeListener {
 public:
  const voc::Decoder* decoder = nullptr;
  std::vector<std::pair<int, std::uint64_t>> seen;  // (marker value or -1 for text, frame)

  void on_text(std::string_view, bool last) override {
    if (last) {
      seen.emplace_back(-1, decoder->position());
    }
  }
  void on_marker(std::uint16_t value) override { seen.emplace_back(value, decoder->position()); }
  void on_warning(const voc::Fault&) override {}
  bool shows_blocks() const override { return false; }
};

TEST(DecoderPosition, MarksLieAtTheFramesBeforeThemAtTheFirstRate) {
  constexpr std::uint8_t kTc10kHz = 156;
  constexpr std::uint8_t kTc5kHz = 56;
  const VocBuilder file = VocBuilder()
                              .marker(1)
                              .sound(kTc10kHz, 0, Bytes(100, 0x80))
                              .marker(2)
                              .sound(kTc5kHz, 0, Bytes(50, 0x80))
                              .text("t")
                              .repeat_start(1)
                              .sound(kTc10kHz, 0, Bytes(10, 0x80))
                              .marker(3)
                              .repeat_end();
  voc::MemoryReader reader(file.bytes());
  Positions positions;
  voc::Decoder decoder(reader, {}, &positions);
  positions.decoder = &decoder;
  ASSERT_FALSE(decoder.open());
  std::int16_t frames[2 * 7];
  while (decoder.read(frames, 7) > 0) {
  }
  const std::vector<std::pair<int, std::uint64_t>> expected = {
      {1, 0}, {2, 100}, {-1, 200}, {3, 210}, {3, 220}};
  EXPECT_EQ(positions.seen, expected);
}

}  // namespace
}  // namespace vplay::testing
