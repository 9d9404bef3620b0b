// The decoder against fixtures built in code: every block type and codec, repeats, format
// changes, header and block faults. Each row is decoded in chunks of 1, 7 and 4096 frames.
#include <gtest/gtest.h>

#include "decode_helpers.h"
#include "voc/decoder.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using samples::HeaderFields;
using samples::VocBuilder;
using voc::FaultCode;

constexpr std::uint8_t kTc10kHz = 156;  // 1000000 / (256 - 156)

struct ExpectedRun {
  std::uint32_t rate_hz;
  unsigned channels;
  std::size_t frames;
  std::vector<std::int16_t> samples = {};  // checked when given
};

struct Case {
  std::string name;
  Bytes file;
  std::vector<ExpectedRun> runs;
  voc::Fault error = {};
  std::vector<FaultCode> warnings = {};
  std::vector<std::string> texts = {};
  std::vector<std::uint16_t> markers = {};
  DecodeSetup setup = {};
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

Bytes bytes(std::initializer_list<int> values) {
  return Bytes(values.begin(), values.end());
}

VocBuilder voc(HeaderFields header = {}) {
  return VocBuilder(header);
}

HeaderFields header_with(std::uint16_t version, std::uint16_t data_offset,
                         std::optional<std::uint16_t> check = std::nullopt) {
  return HeaderFields{version, data_offset, check};
}

Bytes pcm8_once() {
  return voc().sound(kTc10kHz, 0, bytes({0x80, 0x81})).bytes();
}

std::vector<Case> block_cases() {
  return {
      {"pcm8_samples_become_signed_16_bit",
       voc().sound(kTc10kHz, 0, bytes({0x00, 0x80, 0xFF})).terminator().bytes(),
       {{10000, 1, 3, {-32768, 0, 32512}}}},
      {"time_constant_0_is_3906_hz", voc().sound(0, 0, bytes({0x80})).bytes(), {{3906, 1, 1}}},
      {"pcm16_in_new_format_block_stereo_odd_byte_dropped",
       voc()
           .sound_new(44100, 16, 2, 4,
                      bytes({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0x77}))
           .bytes(),
       {{44100, 2, 2, {1, -1, -32768, 0x1234}}}},
      {"pcm16_accepted_in_sound_block",
       voc().sound(kTc10kHz, 4, bytes({0x00, 0x01})).bytes(),
       {{10000, 1, 1, {256}}}},
      {"alaw_expands_by_g711",
       voc().sound_new(8000, 8, 1, 6, bytes({0xD5, 0x55, 0xAA})).bytes(),
       {{8000, 1, 3, {8, -8, 32256}}}},
      {"mulaw_expands_by_g711",
       voc().sound_new(8000, 8, 1, 7, bytes({0xFF, 0x00, 0x80})).bytes(),
       {{8000, 1, 3, {0, -32124, 32124}}}},
      {"silence_has_p_plus_1_periods_at_its_own_rate",
       voc().sound(kTc10kHz, 0, bytes({0x90})).silence(4, 206).bytes(),
       {{10000, 1, 1, {0x10 * 256}}, {20000, 1, 5, {0, 0, 0, 0, 0}}}},
      {"silence_takes_channels_of_latest_sound",
       voc().sound_new(8000, 8, 2, 0, bytes({0x81, 0x81})).silence(1, 131).bytes(),
       {{8000, 2, 3, {256, 256, 0, 0, 0, 0}}}},
      {"silence_before_any_sound_is_mono", voc().silence(2, kTc10kHz).bytes(), {{10000, 1, 3}}},
      {"marker_and_text_reported_in_order",
       voc().marker(7).text("hello").sound(kTc10kHz, 0, bytes({0x80})).marker(0xFFFE).bytes(),
       {{10000, 1, 1}},
       {},
       {},
       {"hello"},
       {7, 0xFFFE}},
      {"text_without_nul_and_text_longer_than_a_piece",
       voc()
           .block(5, Bytes(600, 'x'))
           .block(5, bytes({'a', 'b'}))
           .sound(0, 0, bytes({0x80}))
           .bytes(),
       {{3906, 1, 1}},
       {},
       {},
       {std::string(600, 'x'), "ab"}},
      {"text_stops_at_its_nul",
       voc().block(5, bytes({'h', 'i', 0, 'z', 'z'})).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {},
       {"hi"}},
      {"extended_block_sets_stereo_rate_and_codec_of_next_sound",
       voc()
           .extended(65536 - 1000, 0, 1)
           .sound(0x12, 0x55, bytes({0x80, 0x81, 0x82, 0x83}))
           .bytes(),
       {{128000, 2, 2, {0, 256, 512, 768}}}},
      {"extended_block_applies_to_one_sound_block_only",
       voc()
           .extended(65536 - 1000, 0, 0)
           .sound(0, 0, bytes({0x80}))
           .sound(kTc10kHz, 0, bytes({0x80}))
           .bytes(),
       {{256000, 1, 1}, {10000, 1, 1}}},
      {"rate_and_channel_changes_start_new_runs",
       voc()
           .sound(kTc10kHz, 0, bytes({0x80, 0x80}))
           .sound_new(22050, 8, 2, 0, bytes({0x80, 0x80}))
           .sound(kTc10kHz, 0, bytes({0x80}))
           .bytes(),
       {{10000, 1, 2}, {22050, 2, 1}, {10000, 1, 1}}},
      {"continuation_uses_format_of_last_sound_block",
       voc()
           .sound_new(8000, 8, 2, 0, bytes({0x80, 0x80}))
           .marker(1)
           .continuation(bytes({0x81, 0x82}))
           .bytes(),
       {{8000, 2, 2, {0, 0, 256, 512}}},
       {},
       {},
       {},
       {1}},
      {"empty_sound_block_still_sets_format",
       voc().sound_new(8000, 8, 2, 0, {}).continuation(bytes({0x80, 0x81})).bytes(),
       {{8000, 2, 1, {0, 256}}}},
      {"continuation_before_sound_skipped_with_warning",
       voc().continuation(bytes({0x10})).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::continuation_without_sound}},
      {"stereo_odd_sample_count_drops_last_half_frame",
       voc().sound_new(8000, 8, 2, 0, bytes({0x80, 0x81, 0x82, 0x83, 0x84})).bytes(),
       {{8000, 2, 2, {0, 256, 512, 768}}}},
      {"unknown_block_type_skipped_by_length",
       voc().block(0x42, bytes({1, 2, 3})).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}}},
      {"bytes_after_terminator_ignored",
       voc().sound(0, 0, bytes({0x80})).terminator().raw(bytes({1, 0xFF, 0xFF, 0xFF, 9})).bytes(),
       {{3906, 1, 1}}},
      {"zero_length_sound_block_skipped_with_warning",
       voc().block(1, {}).sound(0, 0, bytes({0x80})).block(7, {}).block(5, {}).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::short_block},
       {""}},
      {"truncated_block_plays_what_is_there",
       voc().block(1, bytes({kTc10kHz, 0, 0x81, 0x82}), 100).bytes(),
       {{10000, 1, 2, {256, 512}}},
       {},
       {FaultCode::truncated_block}},
      {"truncated_block_header_ends_the_file",
       voc().sound(0, 0, bytes({0x80})).raw(bytes({1, 5})).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::truncated_block}},
      {"truncated_text_block_still_reported",
       voc().sound(0, 0, bytes({0x80})).block(5, bytes({'a', 'b'}), 10).bytes(),
       {{3906, 1, 1}},
       {},
       {FaultCode::truncated_block},
       {"ab"}},
  };
}

std::vector<Case> codec_cases() {
  return {
      // S = 128, T = 1; 0x3B: +3 (S 131), -3 (S 128); 0x77: +7 (T 2), +15 (T 4); 0x70: +30
      // (T 8), +4 (M 0: T 4); 0xF0: -30 (T 8), +4 (T 4).
      {"adpcm4_by_the_rules",
       voc().sound(kTc10kHz, 1, bytes({0x80, 0x3B, 0x77, 0x70, 0xF0})).bytes(),
       {{10000, 1, 9, {0, 768, 0, 1792, 5632, 13312, 14336, 6656, 7680}}}},
      {"adpcm4_clamps_at_255",
       voc().sound(kTc10kHz, 1, bytes({0xF0, 0x77})).bytes(),
       {{10000, 1, 3, {28672, 30464, 32512}}}},
      // 0x6D: +3 (T 2), +7 (T 4), third code +6 (T stays); 0x9E: -2 (M 0: T 2), -7 (T 4), -2 (T 2).
      {"adpcm3_by_the_rules",
       voc().sound(kTc10kHz, 2, bytes({0x80, 0x6D, 0x9E})).bytes(),
       {{10000, 1, 7, {0, 768, 2560, 4096, 3584, 1792, 1280}}}},
      // From S 0: steps 1, 2, 4, 8, 16, 32 (the top), then M = 0 halves them back to 1, and a
      // step of 1 halved stays 1 with a delta of 0.
      {"adpcm2_by_the_rules",
       voc().sound(kTc10kHz, 3, bytes({0x00, 0x55, 0x55, 0x00, 0xAA})).bytes(),
       {{10000,
         1,
         17,
         {-32768, -32512, -31744, -30208, -27136, -20992, -8704, 3584, 15872, 19968, 22016, 23040,
          23552, 23296, 23296, 23296, 23296}}}},
      {"adpcm_continuation_carries_sample_and_step",
       voc().sound(kTc10kHz, 1, bytes({0x80, 0x77})).continuation(bytes({0x70})).bytes(),
       {{10000, 1, 5, {0, 1792, 5632, 13312, 14336}}}},
      {"adpcm_new_sound_block_starts_from_its_reference",
       voc()
           .sound(kTc10kHz, 1, bytes({0x80, 0x77}))
           .sound(kTc10kHz, 1, bytes({0x80, 0x3B}))
           .bytes(),
       {{10000, 1, 6, {0, 1792, 5632, 0, 768, 0}}}},
      {"adpcm_in_new_format_block_has_reference",
       voc().sound_new(8000, 4, 1, 1, bytes({0x80, 0x3B})).bytes(),
       {{8000, 1, 3, {0, 768, 0}}}},
      {"adpcm_stereo_alternates_from_one_decoder",
       voc().sound_new(8000, 4, 2, 1, bytes({0x80, 0x3B, 0x77})).bytes(),
       {{8000, 2, 2, {0, 768, 0, 1792}}}},
      // P 0, Q 511: nibble 7 gives 958 (Q 1225), 0 gives 1103 (Q 1100), F gives -968 (Q 2638),
      // 8 gives -1290 (the decay of a negative sample shifts arithmetically).
      {"adpcm16_by_the_rules",
       voc().sound_new(22050, 4, 1, 0x0200, bytes({0x70, 0xF8})).bytes(),
       {{22050, 1, 4, {958, 1103, -968, -1290}}}},
      {"adpcm16_stereo_keeps_a_state_per_channel",
       voc().sound_new(22050, 4, 2, 0x0200, bytes({0x7F, 0x08})).bytes(),
       {{22050, 2, 2, {958, -958, 1103, -1104}}}},
      {"adpcm16_continuation_carries_state",
       voc().sound_new(22050, 4, 1, 0x0200, bytes({0x70})).continuation(bytes({0xF8})).bytes(),
       {{22050, 1, 4, {958, 1103, -968, -1290}}}},
  };
}

std::vector<Case> repeat_cases() {
  const Bytes looped_twice = voc()
                                 .repeat_start(2)
                                 .sound(kTc10kHz, 0, bytes({0x81}))
                                 .repeat_end()
                                 .sound(kTc10kHz, 0, bytes({0x82}))
                                 .bytes();
  const Bytes endless =
      voc().repeat_start(0xFFFF).sound(kTc10kHz, 0, bytes({0x81})).repeat_end().bytes();
  return {
      {"repeat_plays_body_count_plus_one_times",
       looped_twice,
       {{10000, 1, 4, {256, 256, 256, 512}}}},
      {"repeat_with_rate_change_inside",
       voc()
           .repeat_start(1)
           .sound(kTc10kHz, 0, bytes({0x80}))
           .sound(0, 0, bytes({0x80}))
           .repeat_end()
           .bytes(),
       {{10000, 1, 1}, {3906, 1, 1}, {10000, 1, 1}, {3906, 1, 1}}},
      {"endless_repeat_once_when_nothing_can_stop_it", endless, {{10000, 1, 1}}},
      {"endless_repeat_loops_until_the_reader_stops",
       endless,
       {{10000, 1, 1000}},
       {},
       {},
       {},
       {},
       {.loop_endless = true, .max_frames = 1000}},
      {"endless_repeat_of_nothing_ends",
       voc().repeat_start(0xFFFF).marker(3).repeat_end().sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {},
       {},
       {3},
       {.loop_endless = true}},
      {"finite_repeat_of_text_alone_repeats_as_its_count_says",
       voc().repeat_start(2).text("hi").repeat_end().sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {},
       {"hi", "hi", "hi"}},
      {"finite_repeat_of_text_not_shown_ends_after_one_pass",
       voc().repeat_start(65534).text("hi").repeat_end().sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}},
       {},
       {},
       {"hi"},
       {},
       {.shows_blocks = false}},
      {"repeat_end_without_start_ignored",
       voc().repeat_end().sound(0, 0, bytes({0x80})).repeat_end().bytes(),
       {{3906, 1, 1}}},
      {"repeat_left_open_ends_at_end_of_file",
       voc().repeat_start(5).sound(0, 0, bytes({0x80})).bytes(),
       {{3906, 1, 1}}},
      {"nested_repeat_is_an_error_after_what_came_before",
       voc()
           .repeat_start(1)
           .sound(0, 0, bytes({0x80}))
           .repeat_start(1)
           .sound(0, 0, bytes({0x80}))
           .bytes(),
       {{3906, 1, 1}},
       {FaultCode::nested_repeat}},
      {"repeat_on_unseekable_input_plays_once",
       looped_twice,
       {{10000, 1, 2, {256, 512}}},
       {},
       {FaultCode::repeat_not_seekable},
       {},
       {},
       {.seekable = false}},
  };
}

std::vector<Case> header_cases() {
  Bytes not_voice = pcm8_once();
  not_voice[3] = 'x';
  Bytes no_eof_mark = pcm8_once();
  no_eof_mark[19] = 0;
  const Bytes whole = pcm8_once();
  Bytes offset_past_end = voc(header_with(0x010A, 40)).bytes();
  offset_past_end.resize(30);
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

std::vector<Case> error_cases() {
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

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (auto group : {block_cases(), codec_cases(), repeat_cases(), header_cases(), error_cases()}) {
    cases.insert(cases.end(), group.begin(), group.end());
  }
  return cases;
}

Decoded expected_of(const Case& c) {
  Decoded expected{c.error, {}, c.warnings, c.texts, c.markers};
  for (const ExpectedRun& run : c.runs) {
    expected.runs.push_back({{run.rate_hz, run.channels}, run.samples});
  }
  return expected;
}

class DecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderTable, DecodesAsExpected) {
  const Case& c = GetParam();
  const Decoded expected = expected_of(c);
  for (const std::size_t chunk_frames : {1, 7, 4096}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk_frames) + " frames");
    DecodeSetup setup = c.setup;
    setup.chunk_frames = chunk_frames;
    Decoded actual = decode_all(c.file, setup);
    ASSERT_EQ(actual.runs.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(actual.runs[i].samples.size(), c.runs[i].frames * c.runs[i].channels)
          << "run " << i;
      if (c.runs[i].samples.empty()) {
        actual.runs[i].samples.clear();  // only the count matters here
      }
    }
    EXPECT_EQ(actual.runs, expected.runs);
    EXPECT_EQ(actual.error.code, expected.error.code);
    EXPECT_EQ(actual.error.value, expected.error.value);
    EXPECT_EQ(actual.warnings, expected.warnings);
    EXPECT_EQ(actual.texts, expected.texts);
    EXPECT_EQ(actual.markers, expected.markers);
  }
}

INSTANTIATE_TEST_SUITE_P(Voc, DecoderTable, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vplay::testing

namespace vplay::testing {
namespace {

// Gives the first `good_bytes` of a file, then reports a read fault.
class FailingReader final : public voc::ByteReader {
 public:
  FailingReader(const Bytes& file, std::size_t good_bytes) : file_(file), good_bytes_(good_bytes) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override {
    const std::size_t count = std::min(n, good_bytes_ - position_);
    std::copy_n(file_.begin() + position_, count, dst);
    position_ += count;
    failed_ = count == 0;
    return count;
  }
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
  FailingReader reader(file, 26 + 4 + 2 + 100 + 2);
  voc::Decoder decoder(reader);
  ASSERT_FALSE(decoder.open());
  std::vector<std::int16_t> frames(512);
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
  reader.stop_after(5);
  const Decoded decoded = decode_all(reader);
  EXPECT_TRUE(decoded.runs.empty());
  EXPECT_LE(decoded.texts.size(), 5u);  // asked before each block
  EXPECT_FALSE(decoded.error) << voc::describe(decoded.error);
}

TEST(DecoderShrink, AFileCutWhileReadIsTruncatedAndAnErrorWithoutPadding) {
  // Larger than the decoder's buffer, so the cut comes between two reads.
  const Bytes file = voc().sound(kTc10kHz, 0, Bytes(200000, 0x81)).bytes();
  FakeReader reader(file);
  reader.shrink(65536, 100000);
  const Decoded decoded = decode_all(reader);
  ASSERT_EQ(decoded.runs.size(), 1u);
  EXPECT_EQ(decoded.runs[0].samples.size(), 100000u - 26 - 4 - 2);
  EXPECT_EQ(decoded.warnings, std::vector{FaultCode::truncated_block});
  EXPECT_EQ(voc::describe(decoded.error), "file got shorter while it was read");
}

}  // namespace
}  // namespace vplay::testing

namespace vplay::testing {
namespace {

// The 8-bit ADPCM rule written out plainly, code by code: the oracle for long runs of noise,
// which reach both bounds of the sample and every step.
std::vector<std::int16_t> adpcm8_by_the_rule(const Bytes& data, unsigned magnitude_bits_first,
                                             std::size_t codes_per_byte, int step_max) {
  std::vector<std::int16_t> out{static_cast<std::int16_t>((data[0] - 128) * 256)};
  int sample = data[0];
  int step = 1;
  for (std::size_t i = 1; i < data.size(); ++i) {
    int shift = 8;
    for (std::size_t k = 0; k < codes_per_byte; ++k) {
      // 2.6-bit: two codes of 2 magnitude bits, then one of 1 that never grows the step.
      const bool third = codes_per_byte == 3 && k == 2;
      const unsigned bits = third ? 1 : magnitude_bits_first;
      shift -= static_cast<int>(bits) + 1;
      const unsigned code = data[i] >> shift;
      const int magnitude = static_cast<int>(code & ((1u << bits) - 1));
      const int delta = magnitude * step + step / 2;
      sample = (code >> bits) & 1 ? std::max(0, sample - delta) : std::min(255, sample + delta);
      const int top = codes_per_byte == 2 ? 5 : (1 << bits) - 1;
      if (magnitude == 0) {
        step = std::max(1, step / 2);
      } else if (!third && magnitude >= top) {
        step = std::min(2 * step, step_max);
      }
      out.push_back(static_cast<std::int16_t>((sample - 128) * 256));
    }
  }
  return out;
}

// The 16-bit ADPCM rule, nibble by nibble, one state per channel.
std::vector<std::int16_t> adpcm16_by_the_rule(const Bytes& data, unsigned channels) {
  constexpr int kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
  int sample[2] = {0, 0};
  int step[2] = {511, 511};
  std::vector<std::int16_t> out;
  for (const std::uint8_t byte : data) {
    for (const unsigned nibble : {unsigned(byte) >> 4, byte & 0x0Fu}) {
      const unsigned channel = channels == 2 ? out.size() % 2 : 0;
      const int magnitude = static_cast<int>(nibble & 7);
      const int diff = ((2 * magnitude + 1) * step[channel]) >> 3;
      const int decayed = (sample[channel] * 254) >> 8;
      sample[channel] = std::clamp(nibble & 8 ? decayed - diff : decayed + diff, -32768, 32767);
      step[channel] = std::clamp((kFactor[magnitude] * step[channel]) >> 8, 511, 32767);
      out.push_back(static_cast<std::int16_t>(sample[channel]));
    }
  }
  return out;
}

Bytes noise_bytes(std::size_t count) {
  Bytes noise(count);
  std::uint32_t state = 7;
  for (std::uint8_t& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return noise;
}

TEST(DecoderAdpcm, LongNoiseFollowsTheRuleInAnyChunks) {
  const Bytes noise = noise_bytes(3001);
  struct Row {
    std::uint8_t codec;
    unsigned magnitude_bits;
    std::size_t codes_per_byte;
    int step_max;
  };
  for (const Row& row : {Row{1, 3, 2, 8}, Row{2, 2, 3, 16}, Row{3, 1, 4, 32}}) {
    SCOPED_TRACE("codec " + std::to_string(row.codec));
    const auto expected =
        adpcm8_by_the_rule(noise, row.magnitude_bits, row.codes_per_byte, row.step_max);
    // Split by a continuation at an odd byte, so the state also carries across blocks.
    const Bytes first(noise.begin(), noise.begin() + 1237);
    const Bytes rest(noise.begin() + 1237, noise.end());
    const Bytes file = voc().sound(kTc10kHz, row.codec, first).continuation(rest).bytes();
    // In stereo the same samples alternate left and right; the last half frame is dropped.
    const auto bits = static_cast<std::uint8_t>(row.magnitude_bits + 1);
    const Bytes stereo = voc().sound_new(8000, bits, 2, row.codec, noise).bytes();
    const std::vector<std::int16_t> stereo_expected(expected.begin(),
                                                    expected.end() - expected.size() % 2);
    for (const std::size_t chunk_frames : {1, 7, 4096}) {
      const Decoded decoded = decode_all(file, {.chunk_frames = chunk_frames});
      ASSERT_EQ(decoded.runs.size(), 1u);
      EXPECT_EQ(decoded.runs[0].samples, expected) << "chunks of " << chunk_frames;
      const Decoded in_stereo = decode_all(stereo, {.chunk_frames = chunk_frames});
      ASSERT_EQ(in_stereo.runs.size(), 1u);
      EXPECT_EQ(in_stereo.runs[0].samples, stereo_expected) << "stereo in " << chunk_frames;
    }
  }
}

// Unsigned 8-bit reads give 8-bit PCM and silence unchanged, in any chunks, and stop before
// frames of another codec, which read() then gives.
TEST(DecoderEightBit, ReadsBytesAsTheyAreUntilAnotherCodec) {
  const Bytes pcm = noise_bytes(1001);
  const Bytes file = voc()
                         .sound_new(8000, 8, 2, 0, pcm)
                         .silence(2, 131)  // 8000 Hz, stereo as the sound before it
                         .sound_new(8000, 8, 2, 1, bytes({0x80, 0x3B}))
                         .bytes();
  Bytes expected(pcm.begin(), pcm.end() - 1);
  expected.insert(expected.end(), 6, 0x80);
  for (const std::size_t chunk_frames : {1, 7, 4096}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk_frames));
    voc::MemoryReader reader(file);
    voc::Decoder decoder(reader);
    ASSERT_FALSE(decoder.open());
    Bytes got;
    Bytes chunk(2 * chunk_frames);
    while (decoder.next_format() && decoder.next_is_8bit()) {
      const std::size_t frames = decoder.read_u8(chunk.data(), chunk_frames);
      got.insert(got.end(), chunk.begin(), chunk.begin() + 2 * frames);
    }
    EXPECT_EQ(got, expected);
    std::int16_t adpcm[4];
    EXPECT_EQ(decoder.read_u8(chunk.data(), 2), 0u);
    ASSERT_EQ(decoder.read(adpcm, 2), 1u);
    EXPECT_EQ(adpcm[0], 0);
    EXPECT_EQ(adpcm[1], 768);
  }
}

TEST(DecoderAdpcm, Long16BitNoiseFollowsTheRuleInMonoAndStereo) {
  // Runs of the top magnitudes drive the step and the sample to their bounds.
  Bytes noise = noise_bytes(4000);
  std::fill(noise.begin() + 1000, noise.begin() + 1100, 0x77);
  std::fill(noise.begin() + 2000, noise.begin() + 2100, 0xFF);
  for (const unsigned channels : {1u, 2u}) {
    const Bytes file = voc().sound_new(22050, 4, channels, 0x0200, noise).bytes();
    const Decoded decoded = decode_all(file, {.chunk_frames = 7});
    ASSERT_EQ(decoded.runs.size(), 1u);
    EXPECT_EQ(decoded.runs[0].samples, adpcm16_by_the_rule(noise, channels))
        << channels << " channels";
  }
}

}  // namespace
}  // namespace vplay::testing
