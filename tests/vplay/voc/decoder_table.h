// The decoder's table: a row is a voice file built in code and what decoding it gives (runs of
// frames per format, the error, warnings, text and markers); every row is decoded in chunks of
// 1, 7 and 4096 frames. The rows are instantiated by subject, each in a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "decode_helpers.h"
#include "voc/decoder.h"
#include "voc_builder.h"

namespace vplay::testing {

inline constexpr std::uint8_t kTc10kHz = 156;  // 1000000 / (256 - 156)

struct ExpectedRun {
  std::uint32_t rate_hz;
  unsigned channels;
  std::size_t frames;
  std::vector<std::int16_t> samples = {};  // checked when given
};

struct Case {
  std::string name;
  samples::Bytes file;
  std::vector<ExpectedRun> runs;
  voc::Fault error = {};
  std::vector<voc::FaultCode> warnings = {};
  std::vector<std::string> texts = {};
  std::vector<std::uint16_t> markers = {};
  DecodeSetup setup = {};
};

inline void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

inline std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class DecoderTable : public ::testing::TestWithParam<Case> {};

inline samples::Bytes bytes(std::initializer_list<int> values) {
  return samples::Bytes(values.begin(), values.end());
}

inline samples::VocBuilder voc(samples::HeaderFields header = {}) {
  return samples::VocBuilder(header);
}

inline samples::HeaderFields header_with(std::uint16_t version, std::uint16_t data_offset,
                                         std::optional<std::uint16_t> check = std::nullopt) {
  return samples::HeaderFields{version, data_offset, check};
}

inline samples::Bytes pcm8_once() {
  return voc().sound(kTc10kHz, 0, bytes({0x80, 0x81})).bytes();
}

}  // namespace vplay::testing
