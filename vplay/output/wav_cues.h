// A voice file's markers and texts as a WAV's cue points: the `cue ` chunk with its
// `LIST`/`adtl` labels (`labl`) and notes (`note`), written after the data; and the reader of
// those chunks in any WAV, bytes in and cue points out, bounded on hostile input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "voc/byte_reader.h"

namespace vplay::output {

// A marker or a text of a voice file, at its frame in the converted audio.
struct VoiceMark {
  std::uint64_t frame = 0;
  bool is_text = false;
  std::uint16_t marker = 0;  // when not a text
  std::string text;          // when a text
  bool operator==(const VoiceMark&) const = default;
};

struct CuePoint {
  std::uint32_t id = 0;
  std::uint32_t frame = 0;
  std::string label;  // of a `labl`; "" when none
  std::string note;   // of a `note`; "" when none
  bool operator==(const CuePoint&) const = default;
};

// A marker becomes a cue point whose id is its value (the first time that value comes) and
// whose label is "marker N"; a text a cue point with that note and no label. Other ids lie
// above every marker value, so no two cue points share one. Frames past 32 bits are clamped.
std::vector<CuePoint> cue_points(std::span<const VoiceMark> marks);

// The reverse, in the order of the frames: a cue point with a note and no label is a text;
// any other is a marker, its id kept where it fits 1 … 0xFFFE, else the number of a label
// "marker N" that fits, else the lowest value no other cue point's id takes. Any note is a
// text too.
std::vector<VoiceMark> voice_marks(std::span<const CuePoint> cues);

// Collects marks as a conversion reaches them, within bounds: a loop repeated thousands of
// times over a long text must not fill the memory.
class MarkList {
 public:
  static constexpr std::size_t kMaxMarks = 65536;
  static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 24;

  // False once the bounds are reached: the mark is left out.
  bool add(VoiceMark mark);
  const std::vector<VoiceMark>& marks() const { return marks_; }

 private:
  std::vector<VoiceMark> marks_;
  std::size_t text_bytes_ = 0;
};

// The `cue ` and `LIST` chunks of these cue points (padded to even sizes); "" when none.
std::string cue_chunks(std::span<const CuePoint> cues);

// Reads up to `count` bytes at `offset` of a file; returns how many it read.
using ReadAt =
    std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

// The cue points of a RIFF WAVE file of `size` bytes, in the order of their frames: those of
// the first `cue ` chunk, with the labels and notes of every `LIST`/`adtl` chunk that name
// them. Chunks are walked by their sizes to the end of the file; a chunk too large to be a
// list of cues is skipped, and what does not parse gives no cue point.
std::vector<CuePoint> read_cue_points(const ReadAt& read_at, std::uint64_t size);
// The same from a seekable reader, which is left at its start; none from a stream, whose
// chunks after the data come only after its samples.
std::vector<CuePoint> read_cue_points(voc::ByteReader& reader);

}  // namespace vplay::output
