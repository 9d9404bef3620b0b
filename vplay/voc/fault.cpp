// Messages for the decoder's faults, in one table.
#include "voc/fault.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace vplay::voc {
namespace {

enum class Value { none, decimal, version };

struct FaultText {
  FaultCode code;
  std::string_view text;  // the value follows it where `value` says so
  Value value;
};

constexpr std::array kFaultTexts{
    FaultText{FaultCode::none, "no fault", Value::none},
    FaultText{FaultCode::not_voice_file, "not a voice file", Value::none},
    FaultText{FaultCode::truncated_header, "truncated header", Value::none},
    FaultText{FaultCode::bad_data_offset, "invalid data offset ", Value::decimal},
    FaultText{FaultCode::invalid_sample_rate, "invalid sample rate", Value::none},
    FaultText{FaultCode::invalid_channel_count, "invalid channel count ", Value::decimal},
    FaultText{FaultCode::unknown_codec, "unknown codec ", Value::decimal},
    FaultText{FaultCode::nested_repeat, "nested repeat", Value::none},
    FaultText{FaultCode::read_failed, "read error at byte ", Value::decimal},
    FaultText{FaultCode::no_sound_data, "no sound data", Value::none},
    FaultText{FaultCode::bad_check_word, "wrong check word", Value::none},
    FaultText{FaultCode::unknown_version, "unknown version ", Value::version},
    FaultText{FaultCode::truncated_block, "truncated block at byte ", Value::decimal},
    FaultText{FaultCode::short_block, "block too short for its fields at byte ", Value::decimal},
    FaultText{FaultCode::continuation_without_sound, "continuation without sound data",
              Value::none},
    FaultText{FaultCode::repeat_not_seekable, "repeat needs a seekable input: played once",
              Value::none},
};

const FaultText& text_of(FaultCode code) {
  for (const FaultText& entry : kFaultTexts) {
    if (entry.code == code) {
      return entry;
    }
  }
  return kFaultTexts[0];
}

}  // namespace

bool is_warning(FaultCode code) {
  return code >= FaultCode::bad_check_word;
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
    case Value::version: {
      char version[16];
      std::snprintf(version, sizeof version, "%u.%02u", unsigned(fault.value >> 8 & 0xFF),
                    unsigned(fault.value & 0xFF));
      message += version;
      break;
    }
  }
  return message;
}

}  // namespace vplay::voc
