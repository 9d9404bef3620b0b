// Parsing of vplay's arguments with getopt_long, in order, so that "/Q" (any case) among the
// files is the quiet switch and everything after "--" is a file; and the one fixed form that
// dulm runs.
#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "voc/stream_format.h"

namespace vplay::app {
namespace {

constexpr int kNonOption = 1;  // what getopt_long returns for a file with "-" in optstring
// The ceiling of command.quiet: each -q adds one and stops here, and --really-quiet jumps straight
// to it.
constexpr unsigned kQuietest = 2;

// The long options without a short form.
enum LongOnly : int { kVoc = 256, kCodec, kRate, kChannels, kClassic, kNoDither, kReallyQuiet };

struct CodecName {
  std::string_view name;
  voc::Codec codec;
};
// Searched from both sides, by name for --codec and by codec for option_name. The names are
// written out again in the error text of take_voc_choice and in usage_text, so a new codec has to
// be added there too. The size is explicit: raising it without adding an entry would leave one
// with an empty name.
constexpr std::array<CodecName, 8> kCodecNames{{
    {"pcm8", voc::Codec::pcm_u8},
    {"pcm16", voc::Codec::pcm_s16},
    {"alaw", voc::Codec::alaw},
    {"mulaw", voc::Codec::mulaw},
    {"adpcm4", voc::Codec::adpcm4},
    {"adpcm3", voc::Codec::adpcm3},
    {"adpcm2", voc::Codec::adpcm2},
    {"adpcm16", voc::Codec::adpcm16},
}};

// A whole decimal number in [low, high], or nullopt.
std::optional<std::uint32_t> number_in(std::string_view text, std::uint32_t low,
                                       std::uint32_t high) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no spaces and takes no plus sign, and it reports empty text and overflow as
  // errors. The test on end refuses trailing characters: "44100Hz" stops at the H, so it is no
  // number here.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Takes the value of --codec, --rate or --channels; false with the reason.
bool take_voc_choice(int option, std::string_view value, VocChoices& choices, std::string& error) {
  // error is written only for a refused value. A refused codec or rate also leaves its choice
  // empty, which does no harm because the caller then gives up the whole command.
  switch (option) {
    case kCodec:
      choices.codec = codec_by_option_name(value);
      if (!choices.codec) {
        error = "unknown codec " + std::string(value) +
                " (pcm8, pcm16, alaw, mulaw, adpcm4, adpcm3, adpcm2, adpcm16)";
      }
      return choices.codec.has_value();
    case kRate:
      choices.rate_hz = number_in(value, 1, voc::kMaxRateHz);
      if (!choices.rate_hz) {
        error = "--rate takes a rate in Hz from 1 to " + std::to_string(voc::kMaxRateHz);
      }
      return choices.rate_hz.has_value();
    case kChannels:
      // Parsed into a local first, so a refused value leaves choices.channels as it was.
      if (const auto channels = number_in(value, 1, 2)) {
        choices.channels = *channels;
        return true;
      }
      error = "--channels takes 1 or 2";
      return false;
    default:
      return false;
  }
}

bool is_slash_q(std::string_view arg) {
  // Exactly two characters, so a path such as "/q/a.voc" stays a file. The cast is needed because
  // tolower is undefined for a negative char, which a byte of a UTF-8 name can be.
  return arg.size() == 2 && arg[0] == '/' &&
         std::tolower(static_cast<unsigned char>(arg[1])) == 'q';
}

// "-h", "--help", "-V", "--version", or the start of a long one that getopt_long takes for it:
// a request no voice file's path can look like.
bool asks_for_help_or_version(std::string_view arg) {
  const auto long_form = [arg](std::string_view name) {
    // The argument must be a prefix of the full name, not the reverse: "--he" matches "--help" but
    // "--helpme" does not. The length test keeps a bare "--" from matching.
    return arg.size() > 2 && name.starts_with(arg);
  };
  return arg == "-h" || arg == "-V" || long_form("--help") || long_form("--version");
}

// Gathers the arguments as getopt_long wants them: argv[0], then mutable C strings.
class Arguments {
 public:
  explicit Arguments(std::span<const std::string_view> args) {
    strings_.emplace_back("vplay");
    strings_.insert(strings_.end(), args.begin(), args.end());
    // Pointers are taken only once strings_ is complete, since growing the vector could move the
    // strings and leave earlier pointers dangling. For the same reason strings_ must not change
    // afterwards, and a copied Arguments would still point into the first one's strings.
    for (std::string& s : strings_) {
      pointers_.push_back(s.data());
    }
    // The null that ends a C argv; count() leaves it out.
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

}  // namespace

std::optional<Command> parse_command_line(std::span<const std::string_view> args,
                                          std::string& error) {
  // With a null flag field getopt_long returns the last field. The long-only codes start at 256,
  // above the letters and kNonOption, so one switch can tell them all apart. The all-zero entry
  // ends the table.
  static const option kLongOptions[] = {
      {"quiet", no_argument, nullptr, 'q'},
      {"wav", required_argument, nullptr, 'w'},
      {"info", no_argument, nullptr, 'i'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"really-quiet", no_argument, nullptr, kReallyQuiet},
      {"voc", required_argument, nullptr, kVoc},
      {"codec", required_argument, nullptr, kCodec},
      {"rate", required_argument, nullptr, kRate},
      {"channels", required_argument, nullptr, kChannels},
      {"classic", no_argument, nullptr, kClassic},
      {"no-dither", no_argument, nullptr, kNoDither},
      {nullptr, 0, nullptr, 0},
  };
  Command command;
  // The form dulm runs, "vplay FILE /Q": FILE is a file whatever it starts with, since the
  // directory and name it is made of may start with "-", unless it asks for the help or the
  // version (what dulm runs always ends in ".voc").
  if (args.size() == 2 && is_slash_q(args[1]) && !asks_for_help_or_version(args[0])) {
    // Here "-i /Q" means a file called "-i", while "-h /Q" goes on to the full scan and gives the
    // help.
    command.files.emplace_back(args[0]);
    command.quiet = 1;
    return command;
  }
  Arguments arguments(args);
  bool wav = false;
  bool voc = false;
  bool info = false;
  bool voc_choices = false;  // an option that only --voc takes
  // getopt_long keeps its state in globals, so two parses must not run at the same time. An
  // earlier call may have returned in the middle of a scan; zero makes it start over.
  optind = 0;                // a fresh scan on every call
  opterr = 0;                // our own messages
  for (;;) {
    // In the option string the leading "-" hands over files in their place among the options, as
    // kNonOption, and the ":" after it makes a missing value return ':' instead of '?'.
    const int option =
        getopt_long(arguments.count(), arguments.argv(), "-:qQw:ihV", kLongOptions, nullptr);
    if (option == -1) {
      break;
    }
    const std::string given = arguments.argv()[optind - 1];
    switch (option) {
      case kNonOption:
        if (is_slash_q(optarg)) {
          // Raises the level to 1 at least and never lowers it: "/Q" twice is still 1, and after
          // -qq it stays 2.
          command.quiet = std::max(command.quiet, 1u);
        } else {
          command.files.emplace_back(optarg);
        }
        break;
      case 'q':
      case 'Q':
        command.quiet = std::min(command.quiet + 1, kQuietest);
        break;
      case kReallyQuiet:
        command.quiet = kQuietest;
        break;
      case 'w':
        wav = true;
        command.wav_path = optarg;
        break;
      case kVoc:
        voc = true;
        command.voc_path = optarg;
        break;
      case kCodec:
      case kRate:
      case kChannels:
        // Only noted here and checked after the loop, so --rate may stand before or after --voc.
        voc_choices = true;
        if (!take_voc_choice(option, optarg, command.voc, error)) {
          return std::nullopt;
        }
        break;
      case kClassic:
        voc_choices = true;
        command.voc.classic = true;
        break;
      case kNoDither:
        voc_choices = true;
        command.voc.dither = false;
        break;
      case 'i':
        info = true;
        break;
      case 'h':
        // Returns at once, so no file is needed and later arguments go unchecked; a bad option
        // earlier on the line has already failed.
        command.action = Command::Action::help;
        return command;
      case 'V':
        command.action = Command::Action::version;
        return command;
      case ':':
        // optopt holds the code of the option that lacks its value: a final "-w" needs an output
        // file, a final "--rate" a value.
        error = "option " + given +
                (optopt == 'w' || optopt == kVoc ? " needs an output file" : " needs a value");
        return std::nullopt;
      default:
        // For an unknown short option optopt is its letter, which matters in a bundle: in "-qx" it
        // names the x. For an unknown long option it is 0, and the whole argument is shown.
        error = "unknown option " + (optopt ? std::string("-") + char(optopt) : given);
        return std::nullopt;
    }
  }
  // Without "--" the scan has used up every argument and this loop does nothing. After it, even
  // "/Q" is a file name.
  for (int i = optind; i < arguments.count(); ++i) {
    command.files.emplace_back(arguments.argv()[i]);  // after "--"
  }
  if (command.files.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  // Counts kinds, not uses: -w given twice passes, and the last path wins.
  if (int(wav) + int(voc) + int(info) > 1) {
    error = "--wav, --voc and --info cannot be combined";
    return std::nullopt;
  }
  if (voc_choices && !voc) {
    error = "--codec, --rate, --channels, --classic and --no-dither go with --voc";
    return std::nullopt;
  }
  // At most one of the three is set by now, so the order of the tests does not matter.
  command.action = wav    ? Command::Action::write_wav
                   : voc  ? Command::Action::write_voc
                   : info ? Command::Action::info
                          : Command::Action::play;
  return command;
}

std::optional<voc::Codec> codec_by_option_name(std::string_view name) {
  // The match is exact, so "PCM8" is not found.
  for (const CodecName& entry : kCodecNames) {
    if (entry.name == name) {
      return entry.codec;
    }
  }
  return std::nullopt;
}

std::string_view option_name(voc::Codec codec) {
  for (const CodecName& entry : kCodecNames) {
    if (entry.codec == codec) {
      return entry.name;
    }
  }
  // A codec without a table entry gives an empty name, not an error.
  return "";
}

std::string_view usage_text() {
  // Adjacent literals join into one string, so each line needs its own \n. The options, codec
  // names and quiet levels are repeated here by hand and must follow changes to the parser.
  return "usage: vplay [-q] FILE... [/Q]   play voice files one after another, on one\n"
         "                                 device, joined without a gap\n"
         "       vplay -w OUT FILE         write a voice file as WAV, 8-bit PCM kept, else\n"
         "                                 16-bit (OUT - : standard output)\n"
         "       vplay --voc OUT FILE      write a voice file from a voice file, WAV,\n"
         "                                 AIFF, FLAC, Ogg … (OUT - : standard output)\n"
         "       vplay -i FILE...          list the blocks of voice files\n"
         "       vplay -h | -V             this help, the version\n"
         "  -q, --quiet, /Q   no header lines: one status line on a terminal\n"
         "  -qq, --really-quiet\n"
         "                    print nothing but errors\n"
         "  -w, --wav OUT     write WAV instead of playing\n"
         "  --voc OUT         write a voice file instead of playing (a voice file keeps\n"
         "                    its markers, texts, silences and repeats)\n"
         "    --codec NAME    pcm8, pcm16, alaw, mulaw, adpcm4, adpcm3 (2.6-bit), adpcm2,\n"
         "                    adpcm16 (4-bit from 16-bit); default: the source's own\n"
         "    --rate HZ       resample to HZ;  --channels 1|2   mix down or up\n"
         "    --classic       version 1.10 blocks only (the nearest rate they hold)\n"
         "    --no-dither     16-bit sound made 8-bit is rounded without dither\n"
         "  -i, --info        list the header and every block, play nothing\n"
         "  OUT a folder (ending in / or existing): each FILE... becomes OUT/NAME.wav or\n"
         "  .voc; markers and texts go into a WAV as cue points and come back from one\n"
         "  FILE - is standard input; -- ends the options\n"
         "keys while playing: Space pauses and resumes, Left / Right seek 5 s back and\n"
         "  forth, any other key stops\n"
         "exit status: 0 done, 1 usage, 2 bad or unreadable file, 3 no audio device,\n"
         "             4 output file not written\n";
}

}  // namespace vplay::app
