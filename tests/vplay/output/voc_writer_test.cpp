// The voice-file writer into memory, read back by the decoder and the block walk: the header
// and its version, sound past what one block's length counts, markers between pieces of sound,
// and every other block kind.
#include "output/voc_writer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "voc/decode_helpers.h"
#include "voc/scan.h"

namespace vplay::testing {
namespace {

using output::SoundBlockKind;
using output::SoundForm;
using output::VocWriter;
using voc::Codec;

// Each block's type and length, as the walk that lists a file sees them.
class BlockTypes final : public voc::BlockObserver {
 public:
  void on_header(const voc::BlockWalker::Header& header) override { version = header.version; }
  // Type and length are pushed together, so the same index in both vectors means the same block.
  void on_block(const voc::Block& block, std::uint64_t, std::string_view) override {
    types.push_back(block.type);
    lengths.push_back(block.length);
  }
  // Faults are gathered, not reported here, so a test decides for itself whether the file has to
  // be free of them.
  void on_fault(const voc::Fault& fault) override { faults.push_back(fault.code); }

  std::uint16_t version = 0;
  std::vector<std::uint8_t> types;
  std::vector<std::uint32_t> lengths;
  std::vector<voc::FaultCode> faults;
};

// Walks a finished file held in memory and returns what the observer gathered, which lets a test
// compare the block layout without decoding the sound.
BlockTypes blocks_of(const samples::Bytes& file) {
  voc::MemoryReader reader(file);
  BlockTypes blocks;
  voc::list_blocks(reader, blocks);
  return blocks;
}

samples::Bytes counting_bytes(std::size_t count) {
  samples::Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    // i * 31 alone would repeat after 256 bytes. Adding i / 251 breaks that period: byte 0 is 0
    // but byte 256 is 1, so a piece of sound lost or misplaced by 256 bytes shows up.
    bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
  }
  return bytes;
}

// Uses the decoder's own 8-bit to 16-bit conversion, so the result can be compared directly with
// decoded samples.
std::vector<std::int16_t> as_s16(const samples::Bytes& pcm8) {
  std::vector<std::int16_t> samples;
  for (const std::uint8_t byte : pcm8) {
    samples.push_back(voc::u8_to_s16(byte));
  }
  return samples;
}

TEST(VocWriter, HeaderCarriesTheVersionTheBlocksNeedWhereTheSinkAllows) {
  struct Row {
    std::string name;
    bool rewritable;
    bool new_format;
    std::uint16_t declared;
    std::uint16_t version;
  };
  // The high byte is the major version and the low byte the minor: 0x0114 is 1.20 and 0x010A is
  // 1.10. Where the start can be rewritten, the blocks really written decide the version, up or
  // down; in a stream the header has already gone out.
  const std::vector<Row> rows = {
      {"file_of_1_10_blocks_declared_1_20", true, false, 0x0114, 0x010A},
      {"file_of_a_type_9_block_declared_1_10", true, true, 0x010A, 0x0114},
      {"stream_keeps_what_it_declared", false, false, 0x0114, 0x0114},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    output::MemorySink sink(row.rewritable);
    VocWriter writer(sink, row.declared);
    // A default SoundForm is the new-format block (type 9); the plain one needs its time constant,
    // 156 for 10000 Hz.
    const SoundForm form = row.new_format ? SoundForm{} : SoundForm{SoundBlockKind::plain, 156, 0};
    ASSERT_TRUE(writer.start());
    ASSERT_TRUE(writer.begin_sound(form, {{10000, 1}, Codec::pcm_u8}));
    ASSERT_TRUE(writer.sound_bytes(counting_bytes(10)));
    ASSERT_TRUE(writer.finish());
    const auto& bytes = sink.bytes();
    // The file header is 26 bytes, then come the block's type and 3-byte length (4), its fields
    // (12 for type 9, 2 for type 1), 10 bytes of sound and the terminator: 53 or 43 bytes.
    ASSERT_EQ(bytes.size(), 26u + 4 + (row.new_format ? 12 : 2) + 10 + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), std::string(voc::kMagic));
    const std::uint16_t version = bytes[22] | bytes[23] << 8;
    const std::uint16_t check = bytes[24] | bytes[25] << 8;
    EXPECT_EQ(version, row.version);
    // The complement is taken as an int, so the sum is masked back to 16 bits: version 0x010A
    // gives the check 0x1129, and 0x0114 gives 0x111F.
    EXPECT_EQ(check, (~version + 0x1234) & 0xFFFF);
    EXPECT_EQ(bytes.back(), 0) << "the terminator";
    EXPECT_TRUE(blocks_of(bytes).faults.empty());
  }
}

TEST(VocWriter, SoundPastOneBlocksLengthGoesOnInContinuationsCutAtWholeFrames) {
  struct Row {
    std::string name;
    SoundForm form;
    voc::SoundFormat format;
    std::uint32_t max_block_bytes;
    std::vector<std::uint8_t> types;
    std::vector<std::uint32_t> lengths;
  };
  // 40 bytes make whole frames in all three layouts: 40, 20 or 10 frames.
  const std::size_t kBytes = 40;
  // The lengths count fields and sound together. In mono, 15 + 17 + 8 bytes of sound make 40; in
  // 8-bit stereo, 14 + 16 + 10; in 16-bit stereo, 4 + 16 + 16 + 4. Type 8 carries no sound, just
  // its 4 bytes of fields.
  const std::vector<Row> rows = {
      // Type 1's two bytes of fields count in its length; a continuation has none.
      {"mono_pcm8_type_1",
       {SoundBlockKind::plain, 156, 0},
       {{10000, 1}, Codec::pcm_u8},
       17,
       {1, 2, 2},
       {17, 17, 8}},
      // Stereo frames stay whole: type 1's 15 bytes of room hold 7 frames.
      {"stereo_pcm8_after_type_8",
       {SoundBlockKind::extended, 166, 57536},
       {{16000, 2}, Codec::pcm_u8},
       17,
       {8, 1, 2, 2},
       {4, 16, 16, 10}},
      // 16-bit stereo frames are 4 bytes: 17 - 12 = 5 bytes of room hold one.
      {"stereo_pcm16_type_9", {}, {{22050, 2}, Codec::pcm_s16}, 17, {9, 2, 2, 2}, {16, 16, 16, 4}},
  };
  for (const Row& row : rows) {
    // Gathered, and of a length told in advance (streamed).
    for (const bool told : {false, true}) {
      SCOPED_TRACE(row.name + (told ? " streamed" : " gathered"));
      output::MemorySink sink;
      // The small block limit brings the cuts within reach of 40 bytes of sound.
      VocWriter writer(sink, 0x0114, row.max_block_bytes);
      const samples::Bytes data = counting_bytes(kBytes);
      ASSERT_TRUE(writer.start());
      // Both ways of writing are held to the same expected blocks: telling the length in advance
      // must not change where the sound is cut.
      ASSERT_TRUE(writer.begin_sound(row.form, row.format,
                                     told ? std::optional<std::uint64_t>(kBytes) : std::nullopt));
      // In uneven pieces, as an encoder hands them out.
      ASSERT_TRUE(writer.sound_bytes({data.data(), 3}));
      ASSERT_TRUE(writer.sound_bytes({data.data() + 3, kBytes - 3}));
      ASSERT_TRUE(writer.finish());
      const BlockTypes blocks = blocks_of(sink.bytes());
      EXPECT_EQ(blocks.types, row.types);
      EXPECT_EQ(blocks.lengths, row.lengths);
      const Decoded decoded = decode_all(sink.bytes());
      // Continuations must join the sound before them: a new run here would mean that the decoder
      // saw a break.
      ASSERT_EQ(decoded.runs.size(), 1u);
      EXPECT_EQ(decoded.runs[0].format, row.format.stream);
      // The samples of both channels are counted, and a 16-bit one takes two bytes, so 40 bytes
      // are 20 samples there.
      EXPECT_EQ(decoded.runs[0].samples.size() * (row.format.codec == Codec::pcm_s16 ? 2 : 1),
                kBytes);
    }
  }
}

TEST(VocWriter, SoundOfAToldLengthIsRefusedWhenItComesShortOrLong) {
  for (const std::size_t given : {9u, 11u}) {
    output::MemorySink sink;
    VocWriter writer(sink, 0x010A);
    ASSERT_TRUE(writer.start());
    ASSERT_TRUE(
        writer.begin_sound({SoundBlockKind::plain, 156, 0}, {{10000, 1}, Codec::pcm_u8}, 10));
    // The refusal may come from either call. Too few bytes can't be noticed before finish(), as
    // more could still follow.
    const bool written = writer.sound_bytes(counting_bytes(given)) && writer.finish();
    EXPECT_FALSE(written) << given;
    EXPECT_FALSE(writer.error().empty());
  }
}

TEST(VocWriter, TheFullLengthFieldIsUsedBeforeAContinuation) {
  output::MemorySink sink;
  VocWriter writer(sink, 0x010A);
  // The first block's length includes its two bytes of fields, so it holds two bytes less of sound
  // than the limit; these join the extra 100 in a continuation of 102.
  const samples::Bytes data = counting_bytes(output::kMaxBlockBytes + 100);
  ASSERT_TRUE(writer.start());
  ASSERT_TRUE(writer.begin_sound({SoundBlockKind::plain, 156, 0}, {{10000, 1}, Codec::pcm_u8}));
  ASSERT_TRUE(writer.sound_bytes(data));
  ASSERT_TRUE(writer.finish());
  const BlockTypes blocks = blocks_of(sink.bytes());
  EXPECT_EQ(blocks.types, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(blocks.lengths, (std::vector<std::uint32_t>{0xFFFFFF, 102}));
  // The sound is 16,777,315 frames long, and this limit of 33,554,432 leaves room for all of them.
  const Decoded decoded = decode_all(sink.bytes(), {.max_frames = 1u << 25});
  ASSERT_EQ(decoded.runs.size(), 1u);
  EXPECT_TRUE(decoded.runs[0].samples == as_s16(data));
}

TEST(VocWriter, MarkersAndTextsBetweenPiecesOfSoundLeaveTheSoundWhole) {
  output::MemorySink sink;
  VocWriter writer(sink, 0x010A);
  const samples::Bytes data = counting_bytes(30);
  ASSERT_TRUE(writer.start());
  ASSERT_TRUE(writer.begin_sound({SoundBlockKind::plain, 156, 0}, {{10000, 1}, Codec::pcm_u8}));
  ASSERT_TRUE(writer.sound_bytes({data.data(), 10}));
  ASSERT_TRUE(writer.marker(7));
  ASSERT_TRUE(writer.text("half way"));
  ASSERT_TRUE(writer.sound_bytes({data.data() + 10, 20}));
  ASSERT_TRUE(writer.silence(70000, 156));
  ASSERT_TRUE(writer.repeat_start(3));
  ASSERT_TRUE(writer.repeat_end());
  ASSERT_TRUE(writer.finish());
  // After the marker and the text, the sound goes on in a continuation (2), not in a new type 1
  // block. The silence takes two blocks of type 3, because 70000 frames are more than one block's
  // 16-bit length can count.
  EXPECT_EQ(blocks_of(sink.bytes()).types, (std::vector<std::uint8_t>{1, 4, 5, 2, 3, 3, 6, 7}));
  const Decoded decoded = decode_all(sink.bytes());
  EXPECT_EQ(decoded.markers, (std::vector<std::uint16_t>{7}));
  EXPECT_EQ(decoded.texts, (std::vector<std::string>{"half way"}));
  ASSERT_EQ(decoded.runs.size(), 1u);  // the silence at the same rate runs on
  // The repeat encloses no sound, so it adds nothing to the total.
  EXPECT_EQ(decoded.runs[0].samples.size(), 30u + 70000u);
  // Compares the 30 frames of sound at the start of the run; the rest of it is the silence.
  EXPECT_TRUE(
      std::equal(data.begin(), data.end(), decoded.runs[0].samples.begin(),
                 [](std::uint8_t byte, std::int16_t s) { return voc::u8_to_s16(byte) == s; }));
}

}  // namespace
}  // namespace vplay::testing
