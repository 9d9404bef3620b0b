// libFuzzer entry: random bytes read as a WAV's cue points, turned into markers and texts, and
// written back as the chunks after a WAV's data: reading those again must give the same
// markers and texts, in the same order at the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/wav_cues.h"
#include "output/wav_writer.h"
#include "voc/byte_reader.h"

namespace {

using vplay::output::VoiceMark;

std::vector<VoiceMark> marks_in(std::span<const std::uint8_t> file) {
  vplay::voc::MemoryReader reader(file);
  return vplay::output::voice_marks(vplay::output::read_cue_points(reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<VoiceMark> marks = marks_in({data, size});
  // An empty WAV with those marks as cue points after its data.
  std::string file = vplay::output::wav_header({8000, 1}, 0);
  file += vplay::output::cue_chunks(vplay::output::cue_points(marks));
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  if (marks_in(bytes) != marks) {
    std::abort();
  }
  return 0;
}
