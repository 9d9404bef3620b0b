// The text screen's own cost for a command's output: 1 MiB of 80-column lines (every eighth in
// colour) written in the pieces a pseudo-terminal read delivers, with and without drawing the
// changed cells after each piece. A line feed at the bottom scrolls the screen, so this is what
// a long listing costs in dulm beside the pseudo-terminal and the window.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/text/text_screen.h"

namespace {

constexpr std::size_t kBytes = 1 << 20;
constexpr std::size_t kPiece = 4096;  // what one read of the pseudo-terminal brings at most

const std::string& output() {
  static const std::string text = [] {
    std::string line;
    for (int i = 0; i < 79; ++i) {
      line += static_cast<char>(33 + i % 90);
    }
    std::string all;
    for (int n = 0; all.size() < kBytes; ++n) {
      all += (n % 8 == 0 ? "\x1b[1;33m" + line + "\x1b[0m" : line) + "\r\n";
    }
    all.resize(kBytes);
    return all;
  }();
  return text;
}

void write_in_pieces(platform::text::TextScreen& screen, bool draw) {
  const std::string_view all = output();
  for (std::size_t at = 0; at < all.size(); at += kPiece) {
    screen.write(all.substr(at, kPiece));
    if (draw) {
      screen.render(true);
    }
  }
}

// Argument 0: writing alone; 1: drawing the changed cells after each piece as well.
void BM_WriteMiB(benchmark::State& state) {
  platform::text::TextScreen screen(platform::text::TextFont::builtin());
  for (auto _ : state) {
    write_in_pieces(screen, state.range(0) != 0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_WriteMiB)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
