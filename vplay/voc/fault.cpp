// Messages for the decoder's faults, in one table.
#include "voc/fault.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "voc/stream_format.h"

namespace vplay::voc {
namespace {

// Turns a fault's code and numbers into a one-line message and tells warnings from errors, both
// from one constant table. text_of finds the entry for a code; is_warning reads its severity,
// while describe joins its text, the number in the form the entry asks for, any closing words and
// the block's offset. No state is kept between calls.
enum class Value { none, decimal, version, rate };
enum class Severity { error, warning };

// The table fills these members by position, so a new one belongs at the end with a default, as
// `after` has.
struct FaultText {
  FaultCode code;
  Severity severity;
  std::string_view text;  // the value follows it where `value` says so
  Value value;
  std::string_view after = {};  // follows the value
};

constexpr auto kError = Severity::error;
constexpr auto kWarning = Severity::warning;

// Entries are looked up by code, so their order is free, except that `none` stays first as the
// fallback of text_of. A text that takes a number ends in a space, since describe adds none.
constexpr std::array kFaultTexts{
    FaultText{FaultCode::none, kError, "no fault", Value::none},
    FaultText{FaultCode::not_voice_file, kError, "not a voice file", Value::none},
    FaultText{FaultCode::truncated_header, kError, "truncated header", Value::none},
    FaultText{FaultCode::bad_data_offset, kError, "invalid data offset ", Value::decimal},
    FaultText{FaultCode::invalid_sample_rate, kError, "invalid sample rate", Value::none},
    FaultText{FaultCode::invalid_channel_count, kError, "invalid channel count ", Value::decimal},
    FaultText{FaultCode::unknown_codec, kError, "unknown codec ", Value::decimal},
    FaultText{FaultCode::sample_rate_out_of_range, kError, "sample rate ", Value::rate},
    FaultText{FaultCode::nested_repeat, kError, "nested repeat", Value::none},
    FaultText{FaultCode::read_failed, kError, "read error at byte ", Value::decimal},
    FaultText{FaultCode::input_shrank, kError, "file got shorter while it was read", Value::none},
    FaultText{FaultCode::no_sound_data, kError, "no sound data", Value::none},
    FaultText{FaultCode::bad_check_word, kWarning, "wrong check word", Value::none},
    FaultText{FaultCode::unknown_version, kWarning, "unknown version ", Value::version},
    FaultText{FaultCode::truncated_block, kWarning, "truncated block at byte ", Value::decimal},
    FaultText{FaultCode::short_block, kWarning, "block too short for its fields at byte ",
              Value::decimal},
    FaultText{FaultCode::continuation_without_sound, kWarning, "continuation without sound data",
              Value::none},
    FaultText{FaultCode::repeat_not_seekable, kWarning,
              "repeat needs a seekable input: played once", Value::none},
    FaultText{FaultCode::bits_mismatch, kWarning, "bits per sample ", Value::decimal,
              " do not fit the codec (decoded at its own width)"},
};

const FaultText& text_of(FaultCode code) {
  for (const FaultText& entry : kFaultTexts) {
    if (entry.code == code) {
      return entry;
    }
  }
  // A code without an entry reads as "no fault" and counts as an error.
  return kFaultTexts[0];
}

}  // namespace

bool is_warning(FaultCode code) {
  return text_of(code).severity == Severity::warning;
}

std::string describe(const Fault& fault) {
  const FaultText& entry = text_of(fault.code);
  std::string message(entry.text);
  switch (entry.value) {
    case Value::none:
      break;
    case Value::decimal:
      message += std::to_string(fault.value);
      break;
    // The high byte goes before the point and the low byte after it in at least two digits: 0x010A
    // gives "1.10".
    case Value::version: {
      // Both parts are masked to a byte, so the longest text, "255.255", fits.
      char version[16];
      std::snprintf(version, sizeof version, "%u.%02u", unsigned(fault.value >> 8 & 0xFF),
                    unsigned(fault.value & 0xFF));
      message += version;
      break;
    }
    // A value of 2000000 gives "sample rate 2000000 Hz out of range (1 to 1000000)".
    case Value::rate:
      message += std::to_string(fault.value) + " Hz out of range (1 to " +
                 std::to_string(kMaxRateHz) + ")";
      break;
  }
  message += entry.after;
  if (fault.block != 0) {
    message += " in the block at byte " + std::to_string(fault.block);
  }
  return message;
}

}  // namespace vplay::voc
