// The decoder's faults and warnings: one enum, one table of messages.
#pragma once

#include <cstdint>
#include <string>

namespace vplay::voc {

enum class FaultCode {
  none,
  // Errors: decoding stops (what came before still plays).
  not_voice_file,
  truncated_header,
  bad_data_offset,
  invalid_sample_rate,
  invalid_channel_count,
  unknown_codec,
  sample_rate_out_of_range,
  nested_repeat,
  read_failed,
  input_shrank,
  no_sound_data,
  // Warnings: decoding goes on.
  bad_check_word,
  unknown_version,
  truncated_block,
  short_block,
  continuation_without_sound,
  repeat_not_seekable,
  bits_mismatch,
};

struct Fault {
  FaultCode code = FaultCode::none;
  std::uint64_t value = 0;  // the number the message names (a byte offset, a codec, a version)
  std::uint64_t block = 0;  // offset of the block it concerns; 0 for none (blocks start at 26)

  explicit operator bool() const { return code != FaultCode::none; }
  bool operator==(const Fault&) const = default;
};

// Warnings let decoding go on; errors end it.
bool is_warning(FaultCode code);
// The message for a fault, e.g. "truncated block at byte 1234", "unknown codec 5 in the block
// at byte 26".
std::string describe(const Fault& fault);

}  // namespace vplay::voc
