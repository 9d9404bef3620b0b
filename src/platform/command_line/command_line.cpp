// dulm's command line. The program's own main takes no arguments, so the platform reads them
// before main runs: `dulm DIR` stands for VOC=DIR/, --help and --version print and end, and
// anything else is a usage error (status 1). Without arguments nothing changes.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void print_help() {
  std::fputs(
      "Usage: dulm [DIR]\n"
      "Pick a voice file (*.voc) with the mouse or the keys and play it with vplay.\n"
      "\n"
      "Lists the voice files of DIR, or without DIR of the directory named by the\n"
      "environment variable VOC (a value that is not a directory is a prefix of the\n"
      "names). Click the box beside a name to select it, Play to hear it, Quit to end.\n"
      "\n"
      "Keys:\n"
      "  Down, Up             the next, previous name\n"
      "  Right, Left          the name one column over\n"
      "  Home, End            the first, last name of the page\n"
      "  a letter or digit    the next name starting with it\n"
      "  Enter, Space         Play\n"
      "  Escape               Quit\n"
      "  Page Down, Page Up   the next, previous page of names (also the mouse wheel)\n"
      "  Alt+Enter, F11       full screen on and off\n"
      "While a file plays, any key stops it.\n"
      "\n"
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

// DIR becomes the prefix the catalogue reads from VOC, with the final separator it needs.
void use_as_voice_directory(std::string dir) {
  if (dir.empty()) {
    usage_error("the directory name is empty");
  }
  if (dir.back() != '/') {
    dir += '/';
  }
  setenv("VOC", dir.c_str(), 1);
}

void read_command_line(int argc, char** argv, char** /*envp*/) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {}};
  int option;
  while ((option = getopt_long(argc, argv, "hV", kOptions, nullptr)) != -1) {
    switch (option) {
      case 'h':
        print_help();
        std::exit(0);
      case 'V':
        std::printf("dulm %s\n", DULM_VERSION);
        std::exit(0);
      default:  // getopt_long has named the fault
        usage_error(nullptr);
    }
  }
  if (argc - optind > 1) {
    usage_error("too many arguments: give one directory");
  }
  if (argc - optind == 1) {
    use_as_voice_directory(argv[optind]);
  }
  optind = 1;
}

// glibc calls the functions listed in .init_array with the program's arguments, before main.
[[gnu::section(".init_array"),
  gnu::used]] void (*const kReadCommandLine)(int, char**, char**) = &read_command_line;

}  // namespace
