// Writes the files that once made the scan cost far more than their size, each beside a plain
// file of the same blocks and size without repeats: repeats.voc (repeat loops over alternating
// rates, about BYTES long), overflow.voc (frames times rate beyond 64 bits), repeats-plain.voc
// and overflow-plain.voc. The benchmark and a fuzzer's seeds use them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "voc_builder.h"

namespace {

bool save(const vplay::samples::VocBuilder& voc, const std::string& path) {
  if (!voc.save(path)) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_scan_files DIR BYTES\n");
    return 1;
  }
  using namespace vplay::samples;
  const std::string dir = argv[1];
  const std::size_t bytes = std::strtoull(argv[2], nullptr, 10);
  const bool ok = save(repeat_loops_voice_file(bytes), dir + "/repeats.voc") &&
                  save(repeat_loops_voice_file(bytes, false), dir + "/repeats-plain.voc") &&
                  save(overflow_voice_file(), dir + "/overflow.voc") &&
                  save(overflow_voice_file(false), dir + "/overflow-plain.voc");
  return ok ? 0 : 1;
}
