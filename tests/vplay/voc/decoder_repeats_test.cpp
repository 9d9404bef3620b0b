// The decoder's table, repeats: loops played count + 1 times, endless ones, loops left open or
// closed without an opening, and inputs that cannot seek.
#include "decoder_table.h"

namespace vplay::testing {
namespace {

using samples::Bytes;
using voc::FaultCode;

// The two files built first are shared by several rows, so the same bytes are decoded under
// different setups and the setup alone accounts for the different results.
std::vector<Case> repeat_cases() {
  // A count of 2 means three passes: 0x81 gives 256 three times, then 0x82 after the loop gives
  // 512 once. The unseekable row expects 256 and 512, one pass and a warning.
  const Bytes looped_twice = voc()
                                 .repeat_start(2)
                                 .sound(kTc10kHz, 0, bytes({0x81}))
                                 .repeat_end()
                                 .sound(kTc10kHz, 0, bytes({0x82}))
                                 .bytes();
  // 0xFFFF marks an endless loop, so 65534 in the rows below is still a finite count.
  const Bytes endless =
      voc().repeat_start(0xFFFF).sound(kTc10kHz, 0, bytes({0x81})).repeat_end().bytes();
  // A loop that gives no frames must not keep the decoder busy. The endless loop around a marker
  // ends after one pass even with loop_endless set, and so does the finite loop of 65534 when text
  // is not shown. With text shown, a count of 2 reports it three times. The endless loop of one
  // frame is cut by max_frames at exactly 1000 frames, whatever the chunk size.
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

// A new row needs just an entry in repeat_cases(); the shared test body then decodes it in each
// chunk size.
INSTANTIATE_TEST_SUITE_P(Repeats, DecoderTable, ::testing::ValuesIn(repeat_cases()), case_name);

}  // namespace
}  // namespace vplay::testing
