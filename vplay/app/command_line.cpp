// Parsing of vplay's arguments with getopt_long, in order, so that "/Q" (any case) among the
// files is the quiet switch and everything after "--" is a file; and the one fixed form that
// dulm runs.
#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>

namespace vplay::app {
namespace {

constexpr int kNonOption = 1;  // what getopt_long returns for a file with "-" in optstring

bool is_slash_q(std::string_view arg) {
  return arg.size() == 2 && arg[0] == '/' &&
         std::tolower(static_cast<unsigned char>(arg[1])) == 'q';
}

// "-h", "--help", "-V", "--version", or the start of a long one that getopt_long takes for it:
// a request no voice file's path can look like.
bool asks_for_help_or_version(std::string_view arg) {
  const auto long_form = [arg](std::string_view name) {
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
    for (std::string& s : strings_) {
      pointers_.push_back(s.data());
    }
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
  static const option kLongOptions[] = {
      {"quiet", no_argument, nullptr, 'q'},   {"wav", required_argument, nullptr, 'w'},
      {"info", no_argument, nullptr, 'i'},    {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'}, {nullptr, 0, nullptr, 0},
  };
  Command command;
  // The form dulm runs, "vplay FILE /Q": FILE is a file whatever it starts with, since the
  // directory and name it is made of may start with "-", unless it asks for the help or the
  // version (what dulm runs always ends in ".voc").
  if (args.size() == 2 && is_slash_q(args[1]) && !asks_for_help_or_version(args[0])) {
    command.files.emplace_back(args[0]);
    command.quiet = true;
    return command;
  }
  Arguments arguments(args);
  bool wav = false;
  bool info = false;
  optind = 0;  // a fresh scan on every call
  opterr = 0;  // our own messages
  for (;;) {
    const int option =
        getopt_long(arguments.count(), arguments.argv(), "-:qQw:ihV", kLongOptions, nullptr);
    if (option == -1) {
      break;
    }
    const std::string given = arguments.argv()[optind - 1];
    switch (option) {
      case kNonOption:
        if (is_slash_q(optarg)) {
          command.quiet = true;
        } else {
          command.files.emplace_back(optarg);
        }
        break;
      case 'q':
      case 'Q':
        command.quiet = true;
        break;
      case 'w':
        wav = true;
        command.wav_path = optarg;
        break;
      case 'i':
        info = true;
        break;
      case 'h':
        command.action = Command::Action::help;
        return command;
      case 'V':
        command.action = Command::Action::version;
        return command;
      case ':':
        error = "option " + given + " needs an output file";
        return std::nullopt;
      default:
        error = "unknown option " + (optopt ? std::string("-") + char(optopt) : given);
        return std::nullopt;
    }
  }
  for (int i = optind; i < arguments.count(); ++i) {
    command.files.emplace_back(arguments.argv()[i]);  // after "--"
  }
  if (command.files.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  if (wav && info) {
    error = "--wav and --info cannot be combined";
    return std::nullopt;
  }
  command.action = wav    ? Command::Action::write_wav
                   : info ? Command::Action::info
                          : Command::Action::play;
  return command;
}

std::string_view usage_text() {
  return "usage: vplay [-q] FILE... [/Q]   play voice files one after another\n"
         "       vplay -w OUT FILE         write a voice file as WAV, 8-bit PCM kept, else\n"
         "                                 16-bit (OUT - : standard output)\n"
         "       vplay -i FILE...          list the blocks of voice files\n"
         "       vplay -h | -V             this help, the version\n"
         "  -q, --quiet, /Q   print nothing but errors\n"
         "  -w, --wav OUT     write WAV instead of playing\n"
         "  -i, --info        list the header and every block, play nothing\n"
         "  FILE - is standard input; -- ends the options\n"
         "exit status: 0 played, 1 usage, 2 bad or unreadable file, 3 no audio device,\n"
         "             4 output file not written\n";
}

}  // namespace vplay::app
