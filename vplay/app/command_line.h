// The command line: `vplay [-q] FILE... [/Q]`, `vplay -w OUT FILE`, `vplay --voc OUT FILE`,
// `vplay -i FILE...`, `--help`, `--version`, parsed as its peers parse theirs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "voc/codecs.h"

namespace vplay::app {

// What `--voc` makes of the sound: each unset choice keeps the source's own.
struct VocChoices {
  std::optional<voc::Codec> codec;
  std::optional<std::uint32_t> rate_hz;
  std::optional<unsigned> channels;
  bool classic = false;  // version 1.10 blocks only
  bool dither = true;    // 16-bit sound made 8-bit gets triangular dither
  bool operator==(const VocChoices&) const = default;
};

struct Command {
  enum class Action { play, write_wav, write_voc, info, help, version };
  Action action = Action::play;
  std::vector<std::string> files;  // "-": standard input
  std::string wav_path;            // "-": standard output
  std::string voc_path;            // "-": standard output
  VocChoices voc;
  bool quiet = false;
};

// Parses the arguments after the program name; nullopt with the reason for a usage error.
std::optional<Command> parse_command_line(std::span<const std::string_view> args,
                                          std::string& error);
std::string_view usage_text();
// The codec `--codec` names ("pcm8", "adpcm4" …), and the name of one.
std::optional<voc::Codec> codec_by_option_name(std::string_view name);
std::string_view option_name(voc::Codec codec);

}  // namespace vplay::app
