// One run of source sound (a voice file's sound block with its continuations, or a whole sound
// file) written as a voice file's sound block: the target format the choices make of it, the
// block form it takes, and the samples converted (libsoxr) and encoded on their way to the
// writer. Bytes that need no change (the same codec, rate and channels) are copied as they are.
// A marker or text at a position inside the sound goes to the writer between two samples()
// calls of a run begun without a frame count (its block is then gathered, not streamed): exact
// where the run neither resamples nor encodes ADPCM, which hold samples back; else end() the run
// there and begin another.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "output/resampler.h"
#include "output/voc_form.h"
#include "output/voc_writer.h"
#include "voc/sample_encoder.h"

namespace vplay::app {

// What a run of `source` becomes under `choices`: its format and block form, or the reason
// the choices cannot hold it.
struct RunTarget {
  voc::SoundFormat format;
  output::FormChoice form;
};
RunTarget run_target(const voc::SoundFormat& source, const VocChoices& choices);

class SoundRun {
 public:
  // `note`: told once of each rate that --classic moved to the grid.
  SoundRun(output::VocWriter& writer, const VocChoices& choices,
           std::function<void(const std::string&)> note);

  // Starts a block for `frames` (where known) of sound of `source`, given as bytes in its own
  // codec where `raw_source` offers them, else as decoded samples; false with the reason.
  // Sound whose length in the block follows from its frames streams straight through.
  bool begin(const voc::SoundFormat& source, bool raw_source, std::optional<std::uint64_t> frames,
             std::string& error);
  // True when the run takes the source's bytes as they are (raw()), else samples().
  bool copies_bytes() const { return copies_bytes_; }
  bool raw(std::span<const std::uint8_t> bytes, std::string& error);
  bool samples(std::span<const std::int16_t> samples, std::string& error);
  // Ends the run: what the resampler and the encoder still hold goes into the block. Nothing
  // when no run is open.
  bool end(std::string& error);
  bool open() const { return open_; }
  // Opens the ended run again where its bytes were copied, so that a continuation goes on in
  // it after the blocks between; false when it cannot.
  bool resume();

 private:
  bool encode(std::span<const std::int16_t> samples, std::string& error);
  bool write_bytes(std::string& error);

  output::VocWriter& writer_;
  VocChoices choices_;
  std::function<void(const std::string&)> note_;
  std::vector<std::uint32_t> noted_rates_;
  bool open_ = false;
  bool copies_bytes_ = false;
  unsigned source_channels_ = 1;
  std::optional<std::int16_t> half_frame_;  // a stereo frame's left sample, waiting for its right
  std::optional<output::Resampler> resampler_;
  std::optional<voc::SampleEncoder> encoder_;
  std::vector<std::int16_t> converted_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vplay::app
