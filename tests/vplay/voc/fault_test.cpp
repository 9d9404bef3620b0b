// The one table of fault messages.
#include <gtest/gtest.h>

#include "voc/fault.h"

namespace vplay::testing {
namespace {

using voc::Fault;
using voc::FaultCode;

// A Fault takes a code, then a number, then the byte where its block starts; a row with the third
// value expects "in the block at byte N" at the end. The number is not shown for every code:
// continuation_without_sound carries 40, yet its text has none. A version is packed as major byte
// and minor byte, so 0x0114 reads 1 and 20, and 0x0205 pads its minor to "05".
TEST(FaultMessages, NameTheFaultAndItsNumber) {
  const std::vector<std::pair<Fault, std::string>> rows = {
      {{FaultCode::not_voice_file}, "not a voice file"},
      {{FaultCode::truncated_block, 1234}, "truncated block at byte 1234"},
      {{FaultCode::unknown_codec, 5}, "unknown codec 5"},
      {{FaultCode::invalid_sample_rate}, "invalid sample rate"},
      {{FaultCode::nested_repeat}, "nested repeat"},
      {{FaultCode::no_sound_data}, "no sound data"},
      {{FaultCode::continuation_without_sound, 40}, "continuation without sound data"},
      {{FaultCode::unknown_version, 0x0114}, "unknown version 1.20"},
      {{FaultCode::unknown_version, 0x0205}, "unknown version 2.05"},
      {{FaultCode::bad_data_offset, 12}, "invalid data offset 12"},
      {{FaultCode::unknown_codec, 5, 26}, "unknown codec 5 in the block at byte 26"},
      {{FaultCode::bits_mismatch, 7, 40},
       "bits per sample 7 do not fit the codec (decoded at its own width) in the block at byte 40"},
  };
  for (const auto& [fault, message] : rows) {
    EXPECT_EQ(voc::describe(fault), message);
  }
}

TEST(FaultMessages, EveryCodeHasItsOwnMessage) {
  std::set<std::string> messages;
  // The loop casts every integer from none to bits_mismatch, so the enum has to stay without gaps.
  // insert().second is false when a text is already in the set.
  for (int code = int(FaultCode::none); code <= int(FaultCode::bits_mismatch); ++code) {
    EXPECT_TRUE(messages.insert(voc::describe({FaultCode(code)})).second) << code;
  }
  for (const FaultCode error : {FaultCode::no_sound_data, FaultCode::sample_rate_out_of_range}) {
    EXPECT_FALSE(voc::is_warning(error));
  }
  for (const FaultCode warning : {FaultCode::truncated_block, FaultCode::bits_mismatch}) {
    EXPECT_TRUE(voc::is_warning(warning));
  }
}

}  // namespace
}  // namespace vplay::testing
