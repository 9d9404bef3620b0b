// Benchmarks: a flood fill of the whole screen and of one item box, and a full file list of 96
// twelve-character names in the small stroke font at size 4, drawn through the graphics calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/fonts/fonts.h"
#include "platform/framebuffer/framebuffer.h"
#include "platform/graphics.h"

namespace {

void BM_WholeScreenFloodFill(benchmark::State& state) {
  platform::Framebuffer frame;
  for (auto _ : state) {
    platform::flood_fill(frame, 320, 240, WHITE, GREEN);
    benchmark::DoNotOptimize(frame.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * platform::kScreenWidthPx *
                          platform::kScreenHeightPx);
}
BENCHMARK(BM_WholeScreenFloodFill)->Unit(benchmark::kMicrosecond);

// The common case on the main screen: the inside of one item box.
void BM_ItemBoxFloodFill(benchmark::State& state) {
  platform::Framebuffer frame;
  platform::draw_rectangle(frame, 48, 43, 63, 49, WHITE);
  for (auto _ : state) {
    platform::flood_fill(frame, 50, 46, WHITE, GREEN);
    benchmark::DoNotOptimize(frame.pixels().data());
  }
}
BENCHMARK(BM_ItemBoxFloodFill)->Unit(benchmark::kMicrosecond);

// Names as wide as 8.3 names get, placed as the main screen lists them: four columns of 24.
std::vector<std::string> twelve_character_names() {
  std::vector<std::string> names;
  for (int i = 0; i < 96; ++i) {
    std::string name = "WMQBKDXA.VOC";
    name[0] = static_cast<char>('A' + i % 26);
    name[1] = static_cast<char>('A' + i / 26);
    names.push_back(name);
  }
  return names;
}

void BM_FileListInSmallFontSize4(benchmark::State& state) {
  if (!platform::fonts::load_font_file("LITT.CHR")) {
    state.SkipWithError("LITT.CHR not found: run from the build folder");
    return;
  }
  platform::fakes::FakeHost host;
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(WHITE);
  const auto names = twelve_character_names();
  for (auto _ : state) {
    for (int k = 0; k < 96; ++k) {
      outtextxy(80 + 140 * (k / 24), 40 + 15 * (k % 24),
                names[static_cast<std::size_t>(k)].c_str());
    }
    benchmark::DoNotOptimize(platform::framebuffer().pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_FileListInSmallFontSize4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
