// The catalogue scan of a folder of 10,000 voice files against the directory search alone:
// Read_Files, a page turn and finding the page of a name should each cost little more than
// reading the directory does (finding a name's page reads it twice). With DULM_SCAN_FOLDER set
// it scans that folder instead (bench/catalogue/scan_against_ls.sh gives it 100,000 files).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "platform/dos.h"
#include "platform/fakes/fakes.h"

namespace {

constexpr int kFiles = 10'000;

// The folder DULM_SCAN_FOLDER names, or else a folder of empty voice files made once and
// removed at the end of the run.
class VoiceFolder {
 public:
  VoiceFolder() {
    if (const char* given = std::getenv("DULM_SCAN_FOLDER")) {
      path_ = given;
    } else {
      made_ = true;
      path_ = std::filesystem::temp_directory_path() / "dulm-scan-bench";
      std::filesystem::remove_all(path_);
      std::filesystem::create_directories(path_);
      for (int i = 0; i < kFiles; i++) {
        std::ofstream(path_ / ("S" + std::to_string(i * 7919 % kFiles) + ".VOC"));
      }
    }
    prefix_ = path_.string() + "/";
    setenv("VOC", prefix_.c_str(), 1);
  }
  ~VoiceFolder() {
    if (made_) {
      std::filesystem::remove_all(path_);
    }
  }
  const std::string& prefix() const { return prefix_; }

 private:
  bool made_ = false;
  std::filesystem::path path_;
  std::string prefix_;
};

const VoiceFolder& folder() {
  static VoiceFolder made;
  return made;
}

void BM_DirectorySearch(benchmark::State& state) {
  const std::string pattern = folder().prefix() + "*.voc";
  for (auto _ : state) {
    dos::ffblk f;
    int found = 0;
    for (int done = dos::findfirst(pattern.c_str(), &f, dos::FA_NORMAL); done == 0;
         done = dos::findnext(&f)) {
      found++;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DirectorySearch)->Unit(benchmark::kMillisecond);

void BM_ReadFiles(benchmark::State& state) {
  folder();
  const platform::fakes::FakeHost fakes;
  for (auto _ : state) {
    num_recs = 0;
    Read_Files();
    benchmark::DoNotOptimize(hold[0][0]);
  }
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

void BM_NextPage(benchmark::State& state) {
  folder();
  const platform::fakes::FakeHost fakes;
  for (auto _ : state) {
    state.PauseTiming();
    num_recs = 0;
    Read_Files();
    state.ResumeTiming();
    Read_Adjacent_Page(+1);
    benchmark::DoNotOptimize(hold[0][0]);
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond);

void BM_PageHoldingName(benchmark::State& state) {
  folder();
  const platform::fakes::FakeHost fakes;
  num_recs = 0;
  Read_Files();
  for (auto _ : state) {
    Read_Page_Holding("S5000.VOC");
    benchmark::DoNotOptimize(hold[0][0]);
  }
}
BENCHMARK(BM_PageHoldingName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
