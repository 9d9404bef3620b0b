// The decoder: the table's test, the rows on headers and block errors, and the faults around
// the table: messages naming the block, read faults, a stop request, a file cut while read.
#include "decoder_table.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::HeaderFields;
using voc::FaultCode;

// Turns a row into the form decode_all() returns, so the two can be compared field by field. Frame
// counts have no place in Decoded, so the test checks them against the row itself.
Decoded expected_of(const Case& c) {
  // The values follow the order of the fields in Decoded: the {} is the list of runs, filled by
  // the loop below.
  Decoded expected{c.error, {}, c.warnings, c.texts, c.markers};
  for (const ExpectedRun& run : c.runs) {
    expected.runs.push_back({{run.rate_hz, run.channels}, run.samples});
  }
  return expected;
}

// Decodes each row once per chunk size and expects the same result, so nothing the decoder reports
// may depend on how many frames a caller asks for.
TEST_P(DecoderTable, DecodesAsExpected) {
  const Case& c = GetParam();
  const Decoded expected = expected_of(c);
  // Chunks of 1 make the decoder stop and resume after each frame, 7 cuts across bytes that hold
  // several codes, and 4096 takes any of the short rows in one read.
  for (const std::size_t chunk_frames : {1, 7, 4096}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk_frames) + " frames");
    DecodeSetup setup = c.setup;
    setup.chunk_frames = chunk_frames;
    Decoded actual = decode_all(c.file, setup);
    // Must be an ASSERT: the loop below indexes actual.runs by the row's count.
    ASSERT_EQ(actual.runs.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      // Samples are interleaved, so 3 stereo frames are 6 samples.
      EXPECT_EQ(actual.runs[i].samples.size(), c.runs[i].frames * c.runs[i].channels)
          << "run " << i;
      if (c.runs[i].samples.empty()) {
        // The expected run has no samples here, so clearing the decoded ones leaves the format as
        // the thing compared.
        actual.runs[i].samples.clear();  // only the count matters here
      }
    }
    EXPECT_EQ(actual.runs, expected.runs);
    // Code and value are compared one by one, not the whole Fault, because rows do not state where
    // the block lies. The messages tested in NameTheBlockAndTheValue cover the position.
    EXPECT_EQ(actual.error.code, expected.error.code);
    EXPECT_EQ(actual.error.value, expected.error.value);
    EXPECT_EQ(actual.warnings, expected.warnings);
    EXPECT_EQ(actual.texts, expected.texts);
    EXPECT_EQ(actual.markers, expected.markers);
  }
}

// Rows on the 26-byte header, most made by changing or cutting a good file. Faults that leave the
// blocks unreachable or the file unrecognised are errors with no runs, while a wrong check word or
// an unknown version is a warning and the sound still plays.
std::vector<Case> header_cases() {
  Bytes not_voice = pcm8_once();
  // Byte 3 lies inside the magic text and byte 19 is the end-of-file mark that closes it, so each
  // change breaks one part of the signature.
  not_voice[3] = 'x';
  Bytes no_eof_mark = pcm8_once();
  no_eof_mark[19] = 0;
  const Bytes whole = pcm8_once();
  Bytes offset_past_end = voc(header_with(0x010A, 40)).bytes();
  // Leaves 30 bytes, a whole header whose data offset of 40 points past the end.
  offset_past_end.resize(30);
  // Where a file is cut decides the fault: 10 bytes end inside the signature, so it is not a voice
  // file, while 24 bytes hold the signature but not the whole header, so the header is truncated.
  // Versions keep the major number in the high byte: 0x0114 is 1.20.
  return {
      {"data_offset_above_26_honoured",
       voc(header_with(0x010A, 40)).sound(kTc10kHz, 0, bytes({0x81})).bytes(),
       {{10000, 1, 1, {256}}}},
      {"data_offset_below_26_is_an_error",
       voc(header_with(0x010A, 20)).raw(bytes({1, 0, 0, 0})).bytes(),
       {},
       {FaultCode::bad_data_offset, 20}},
      {"data_offset_past_the_end_is_an_error",
       offset_past_end,
       {},
       {FaultCode::bad_data_offset, 40}},
      {"wrong_magic_is_not_a_voice_file", not_voice, {}, {FaultCode::not_voice_file}},
      {"missing_eof_mark_is_not_a_voice_file", no_eof_mark, {}, {FaultCode::not_voice_file}},
      {"short_file_is_not_a_voice_file",
       Bytes(whole.begin(), whole.begin() + 10),
       {},
       {FaultCode::not_voice_file}},
      {"cut_header_is_truncated",
       Bytes(whole.begin(), whole.begin() + 24),
       {},
       {FaultCode::truncated_header}},
      {"wrong_check_word_is_a_warning",
       voc(header_with(0x010A, 26, 0x1234)).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::bad_check_word}},
      {"version_1_20_is_known",
       voc(header_with(0x0114, 26)).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}}},
      {"unknown_version_is_a_warning",
       voc(header_with(0x0130, 26)).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::unknown_version}},
  };
}

// Rows on fields a block may not have, with the offending number as the fault's value. An error
// ends decoding but keeps the frames that came before it.
std::vector<Case> error_cases() {
  // 1000001 is the first rate above the limit, and an extended constant of 65535 gives 256000000 /
  // 1 Hz. Extended mode 2 is reported as 3 channels because the mode is one less than the count.
  // In the bits row the codec wins over the stated width, and the three blocks, all 8000 Hz mono,
  // join into one run of 2 + 1 + 1 frames with a warning for each.
  return {
      {"new_format_rate_0_is_an_error",
       voc().sound_new(0, 8, 1, 0, bytes({0x80})).bytes(),
       {},
       {FaultCode::invalid_sample_rate}},
      {"new_format_three_channels_is_an_error",
       voc().sound_new(8000, 8, 3, 0, bytes({0x80})).bytes(),
       {},
       {FaultCode::invalid_channel_count, 3}},
      {"new_format_unknown_codec",
       voc().sound_new(8000, 8, 1, 5, bytes({0x80})).bytes(),
       {},
       {FaultCode::unknown_codec, 5}},
      {"sound_block_unknown_codec_after_what_played",
       voc().sound(0, 0, bytes({0x80})).sound(0, 9, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {FaultCode::unknown_codec, 9}},
      {"new_format_rate_above_1_MHz_is_an_error",
       voc().sound_new(1000001, 8, 1, 0, bytes({0x80})).bytes(),
       {},
       {FaultCode::sample_rate_out_of_range, 1000001}},
      {"extended_rate_above_1_MHz_is_an_error",
       voc().extended(65535, 0, 0).sound(0, 0, bytes({0x80})).bytes(),
       {},
       {FaultCode::sample_rate_out_of_range, 256000000}},
      {"new_format_bits_that_do_not_fit_the_codec_warn_and_play_at_its_width",
       voc()
           .sound_new(8000, 7, 1, 4, bytes({0x01, 0x00, 0x02, 0x00}))
           .sound_new(8000, 0, 1, 0, bytes({0x81}))
           .sound_new(8000, 255, 1, 1, bytes({0x80}))
           .bytes(),
       {{8000, 1, 4, {1, 2, 256, 0}}},
       {},
       {FaultCode::bits_mismatch, FaultCode::bits_mismatch, FaultCode::bits_mismatch}},
      {"extended_mode_2_is_an_error",
       voc().extended(0, 0, 2).sound(0, 0, bytes({0x80})).bytes(),
       {},
       {FaultCode::invalid_channel_count, 3}},
      {"no_sound_at_all",
       voc().text("only words").terminator().bytes(),
       {},
       {FaultCode::no_sound_data},
       {},
       {"only words"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Headers, DecoderTable, ::testing::ValuesIn(header_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Errors, DecoderTable, ::testing::ValuesIn(error_cases()), case_name);

// Gives the first `good_bytes` of a file, then reports a read fault.
class FailingReader final : public voc::ByteReader {
 public:
  // Keeps a reference, so the file must outlive the reader, and good_bytes must not exceed its
  // size, as read() copies up to that point.
  FailingReader(const Bytes& file, std::size_t good_bytes) : file_(file), good_bytes_(good_bytes) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override {
    // Hands out what is left before the limit, so the read that meets the limit is short but not
    // yet a fault.
    const std::size_t count = std::min(n, good_bytes_ - position_);
    std::copy_n(file_.begin() + position_, count, dst);
    position_ += count;
    // The fault shows on the read that gives nothing, which is how the decoder can tell it from a
    // plain end of file.
    failed_ = count == 0;
    return count;
  }
  // With no seeking and no known size, the decoder can learn of the limit by reading alone.
  bool seekable() const override { return false; }
  bool seek(std::uint64_t) override { return false; }
  std::optional<std::uint64_t> size() const override { return std::nullopt; }
  bool failed() const override { return failed_; }

 private:
  const Bytes& file_;
  std::size_t good_bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

TEST(DecoderFaults, NameTheBlockAndTheValue) {
  // Positions count from the start of the file. The first sound block takes 4 bytes of header, 2
  // of format and 1 of data from byte 26, so the second begins at 33. A repeat start and a marker
  // take 4 + 2 bytes each, so the nested start is at 38.
  const std::vector<std::pair<Bytes, std::string>> rows = {
      {voc().sound(0, 0, bytes({0x80})).sound(0, 9, bytes({0x80})).bytes(),
       "unknown codec 9 in the block at byte 33"},
      {voc().sound_new(0, 8, 1, 0, bytes({0x80})).bytes(),
       "invalid sample rate in the block at byte 26"},
      {voc().sound_new(4000000, 8, 1, 0, bytes({0x80})).bytes(),
       "sample rate 4000000 Hz out of range (1 to 1000000) in the block at byte 26"},
      {voc().sound_new(8000, 8, 3, 0, bytes({0x80})).bytes(),
       "invalid channel count 3 in the block at byte 26"},
      {voc().repeat_start(1).marker(1).repeat_start(1).bytes(),
       "nested repeat in the block at byte 38"},
  };
  for (const auto& [file, message] : rows) {
    EXPECT_EQ(voc::describe(decode_all(file).error), message);
  }
}

TEST(DecoderReadFault, EndsWithAReadErrorAfterWhatWasRead) {
  const Bytes file =
      voc().sound(kTc10kHz, 0, Bytes(100, 0x81)).sound(kTc10kHz, 0, Bytes(100, 0x81)).bytes();
  // The header, the whole first block and 2 of the 4 header bytes of the second, 134 bytes in all:
  // the fault falls inside a block header.
  FailingReader reader(file, 26 + 4 + 2 + 100 + 2);
  voc::Decoder decoder(reader);
  ASSERT_FALSE(decoder.open());
  std::vector<std::int16_t> frames(512);
  // Asks for more than the first block holds, so the read returns its 100 frames, and the fault
  // must not cost any of them. The next read gives 0, and then the error is set.
  EXPECT_EQ(decoder.read(frames.data(), 256), 100u);
  EXPECT_EQ(decoder.read(frames.data(), 256), 0u);
  EXPECT_EQ(decoder.error().code, FaultCode::read_failed);
  EXPECT_EQ(voc::describe(decoder.error()), "read error at byte 134");
}

TEST(DecoderStop, EndsBetweenBlocksWhenTheReaderAsksWithoutAnError) {
  // A finite loop of text alone is walked pass after pass: the stop request ends it.
  const Bytes file =
      voc().repeat_start(65534).text("hi").repeat_end().sound(0, 0, bytes({0x80})).bytes();
  FakeReader reader(file);
  // Without the stop the loop would report its text 65535 times, since decode_all() shows text by
  // default.
  reader.stop_after(5);
  const Decoded decoded = decode_all(reader);
  // The sound comes after the loop, so a stop inside the loop leaves no runs.
  EXPECT_TRUE(decoded.runs.empty());
  EXPECT_LE(decoded.texts.size(), 5u);  // asked before each block
  EXPECT_FALSE(decoded.error) << voc::describe(decoded.error);
}

TEST(DecoderShrink, AFileCutWhileReadIsTruncatedAndAnErrorWithoutPadding) {
  // Larger than the decoder's buffer, so the cut comes between two reads.
  const Bytes file = voc().sound(kTc10kHz, 0, Bytes(200000, 0x81)).bytes();
  FakeReader reader(file);
  // Once a read has reached byte 65536, the file of 200032 bytes becomes 100000 bytes long.
  reader.shrink(65536, 100000);
  const Decoded decoded = decode_all(reader);
  ASSERT_EQ(decoded.runs.size(), 1u);
  // What remains after the file header, the block header and the two format bytes is 99968
  // samples; the 100032 that were cut off are not made up with silence.
  EXPECT_EQ(decoded.runs[0].samples.size(), 100000u - 26 - 4 - 2);
  // Both are expected: the warning for the block that ends early, and the error that tells a file
  // cut during the read from one that was short from the start.
  EXPECT_EQ(decoded.warnings, std::vector{FaultCode::truncated_block});
  EXPECT_EQ(voc::describe(decoded.error), "file got shorter while it was read");
}

}  // namespace
}  // namespace vplay::testing
