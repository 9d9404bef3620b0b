// The decoder's table, blocks and codecs: every block type, every codec with its state carried
// across continuations, format changes between blocks.
#include "decoder_table.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using voc::FaultCode;

// Rows fill the fields of Case by position, so an empty {} stands in for an error or a list of
// warnings or texts that must be given before a later field. Two {} after the runs, for example,
// skip the error and the warnings to reach the texts. A run without samples has its frame count
// checked but not its values. Neighbouring blocks of one format are expected as a single run: one
// stereo frame at 8000 Hz followed by silence(1, 131), which has 1 + 1 periods at 1000000 / (256 -
// 131) = 8000 Hz, makes one run of 3 frames.
std::vector<Case> block_cases() {
  // Expected values follow from a few sums. An 8-bit byte b becomes (b - 128) * 256, so 0xFF gives
  // 127 * 256 = 32512. A time constant t gives 1000000 / (256 - t) Hz, rounded down: 0 gives 3906
  // and 206 gives 20000. An extended block divides 256000000 by 65536 minus its constant and then
  // by the channels: 65536 - 1000 gives 256000 Hz in mono and 128000 Hz in stereo. It also
  // overrides the next sound block's own fields, which is why that row puts 0x12 and 0x55 there:
  // neither may show in the result.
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

// For the 8-bit ADPCM codecs the first byte of a sound block is the reference, and it is itself
// the first sample, so n bytes give 1 + (n - 1) * k samples with k codes to a byte. Five bytes of
// codec 1 give 1 + 4 * 2 = 9, three of codec 2 give 1 + 2 * 3 = 7 and five of codec 3 give 1 + 4 *
// 4 = 17. A continuation has no reference: its single byte 0x70 adds two samples to the three
// before it. Codec 0x0200 has none either, so two bytes give four samples.
std::vector<Case> codec_cases() {
  // S and T in the row notes are the sample and the step, and the output is (S - 128) * 256, so S
  // 131 appears as 768. In the clamp row 0xF0 is S 240, the first 7 gives 247 (T 2), and the
  // second adds 7 * 2 + 1 = 15, which would be 262 and stays at 255, or 32512. Stereo differs by
  // codec: codec 1 runs one state over both channels and drops the odd fifth sample, while 0x0200
  // keeps two states, so mirrored nibbles end at 1103 and -1104, as the negative decay rounds
  // down.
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

// The test body is the TEST_P in decoder_test.cpp. GoogleTest joins it to these rows by the
// fixture, so DecoderTable must stay one class shared through the header and not move into an
// unnamed namespace. Row names become part of the test names: they must be unique within an
// instantiation and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, DecoderTable, ::testing::ValuesIn(block_cases()), case_name);
// The prefix has to differ from that of the other DecoderTable instantiations, as it begins the
// full test name and can be used to filter a run by subject.
INSTANTIATE_TEST_SUITE_P(Codecs, DecoderTable, ::testing::ValuesIn(codec_cases()), case_name);

}  // namespace
}  // namespace vplay::testing
