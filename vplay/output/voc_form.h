// The block form a voice file's sound takes, a pure choice: version 1.10 blocks (type 1 with
// its time constant, type 8 before stereo) where the codec and the time-constant grid allow,
// else version 1.20 type 9 blocks at the exact rate; `--classic` allows only 1.10.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "voc/block_walker.h"

namespace vplay::output {

inline constexpr std::uint16_t kVersion110 = 0x010A;
inline constexpr std::uint16_t kVersion120 = 0x0114;
// The most bytes a block's length field counts.
inline constexpr std::uint32_t kMaxBlockBytes = 0xFFFFFF;

// The time constant of a type 1 or 3 block whose rate is exactly `rate_hz`, where one is.
std::optional<std::uint8_t> time_constant_for(std::uint32_t rate_hz);
// The 16-bit time constant of a type 8 block of `channels` at exactly `rate_hz`, where one is.
std::optional<std::uint16_t> extended_time_constant_for(std::uint32_t rate_hz, unsigned channels);
// The rate of version 1.10's grid nearest `rate_hz`: of type 1 for mono, type 8 for stereo.
std::uint32_t nearest_grid_rate(std::uint32_t rate_hz, unsigned channels);

enum class SoundBlockKind {
  plain,       // type 1
  extended,    // type 8, then type 1
  new_format,  // type 9
};

struct SoundForm {
  SoundBlockKind kind = SoundBlockKind::new_format;
  std::uint8_t time_constant = 0;            // of type 1 (the nearest, beside a type 8)
  std::uint16_t extended_time_constant = 0;  // of type 8
  bool operator==(const SoundForm&) const = default;
};

// The header version a file of such blocks needs.
std::uint16_t version_for(SoundBlockKind kind);

// The form of sound blocks of `format`, or why `classic` (version 1.10 only) cannot hold it.
struct FormChoice {
  std::optional<SoundForm> form;
  std::string refusal;
};
FormChoice choose_sound_form(const voc::SoundFormat& format, bool classic);

}  // namespace vplay::output
