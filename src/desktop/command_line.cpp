// dulm's command line. The program's own main takes no arguments, so they are read before main
// runs (src/pre_main.cpp): `dulm DIR` stands for VOC=DIR/, `dulm FILE` for VOC set to FILE's folder
// with FILE played at start, --last for the folder last listed; --help and --version print and
// end; a path that is neither a folder nor a voice file is an error, anything else a usage error
// (status 1 both). Without arguments nothing changes.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "desktop/command_line.h"
#include "desktop/folder_memory.h"
#include "desktop/start.h"
#include "platform/files/data_files.h"

namespace {

void print_help() {
  std::fputs(
      "Usage: dulm [--last] [DIR | FILE]\n"
      "Pick a voice file (*.voc) with the mouse or the keys and play it with vplay.\n"
      "\n"
      "Lists the voice files of DIR, or of FILE's folder and plays FILE at once, or\n"
      "without either the directory named by the environment variable VOC (a value\n"
      "that is not a directory is a prefix of the names). Click the box beside a name\n"
      "to select it, Play to hear it, Quit to end.\n"
      "\n"
      "Keys (each acts at once; none is lost):\n"
      "  Down, Up             the next, previous name (on across pages)\n"
      "  Right, Left          the name one column over (on across pages)\n"
      "  Home, End            the first, last name of the page\n"
      "  a letter or digit    the next name starting with it, in the whole folder\n"
      "  Enter, Space         Play\n"
      "  Escape               leave full screen, else Quit\n"
      "  Ctrl+Q, Ctrl+W       Quit\n"
      "  Page Down, Page Up   the next, previous page of names (also the mouse wheel)\n"
      "  Ctrl+O               open another folder\n"
      "  Alt+Enter, F11       full screen on and off\n"
      "  F1                   show these keys\n"
      "While a file plays, Space pauses and resumes it, Left / Right seek 5 s, any other\n"
      "key stops it.\n"
      "\n"
      "      --last     list the folder listed last time (the samples the first time)\n"
      "  -h, --help     show this help and exit\n"
      "  -V, --version  show the version and exit\n",
      stdout);
}

[[noreturn]] void usage_error(const char* message) {
  if (message != nullptr) {
    std::fprintf(stderr, "dulm: %s\n", message);
  }
  std::fputs("Try 'dulm --help' for more information.\n", stderr);
  std::exit(1);
}

// Where to start becomes the prefix the catalogue reads from VOC, and the file to play at once.
void start_with(const std::optional<std::string>& path, bool last) {
  if (path && path->empty()) {
    usage_error("the path is empty");
  }
  std::optional<std::string> remembered;
  if (last && !path) {
    remembered = desktop::StateFileMemory(desktop::state_directory()).recall();
  }
  const auto plan =
      desktop::plan_start(path, last, remembered, platform::files::data_file_paths("samples"));
  if (!plan.error.empty()) {
    std::fprintf(stderr, "dulm: %s\n", plan.error.c_str());
    std::exit(1);
  }
  if (plan.voc) {
    setenv("VOC", plan.voc->c_str(), 1);
  }
  desktop::set_start_file(plan.play_at_start);
}

}  // namespace

void desktop::read_command_line(int argc, char** argv) {
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {"last", no_argument, nullptr, 'L'},
                                    {}};
  bool last = false;
  int option;
  while ((option = getopt_long(argc, argv, "hV", kOptions, nullptr)) != -1) {
    switch (option) {
      case 'h':
        print_help();
        std::exit(0);
      case 'L':
        last = true;
        break;
      case 'V':
        std::printf("dulm %s\n", DULM_VERSION);
        std::exit(0);
      default:  // getopt_long has named the fault
        usage_error(nullptr);
    }
  }
  if (argc - optind > 1) {
    usage_error("too many arguments: give one folder or voice file");
  }
  start_with(argc - optind == 1 ? std::optional<std::string>(argv[optind]) : std::nullopt, last);
  optind = 1;
}
